#include "ui/ChoosePlayerDialog.h"

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "session/GameHost.h"
#include "session/GameTexts.h"
#include "ui/DialogKeys.h"
#include "ui/Mnemonics.h"
#include "ui/Prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <exception>

namespace Text = tarvelo::Text;

ChoosePlayerDialog::ChoosePlayerDialog(ChoosePlayerHost& host, QWidget* parent)
    : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("choosePlayerDialog"));
    setFixedSize(211, 172);
    InstallContextMenuKey();

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setGeometry(16, 10, 180, 18);

    playerList_ = new QComboBox(this);
    playerList_->setObjectName(QStringLiteral("playerList"));
    playerList_->setEditable(false);
    playerList_->setGeometry(16, 30, 180, 24);

    passwordLabel_ = new QLabel(this);
    passwordLabel_->setObjectName(QStringLiteral("passwordLabel"));
    passwordLabel_->setGeometry(16, 64, 180, 18);

    // No length limit here: a longer text simply never matches a stored password.
    passwordEdit_ = new QLineEdit(this);
    passwordEdit_->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit_->setGeometry(16, 84, 180, 22);
    SetStarEcho(passwordEdit_);
    // The labels' underlined letters take the focus to the list and to the password.
    titleLabel_->setBuddy(playerList_);
    passwordLabel_->setBuddy(passwordEdit_);

    startButton_ = new QPushButton(this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    startButton_->setGeometry(60, 126, 90, 28);
    // The default button: Enter in the list or the password signs in once a player is chosen.
    startButton_->setAutoDefault(false);
    startButton_->setDefault(true);
    EnterPressesButton(startButton_);

    connect(playerList_, &QComboBox::activated, this, &ChoosePlayerDialog::PlayerPicked);
    connect(startButton_, &QPushButton::clicked, this, &ChoosePlayerDialog::SignIn);
}

void ChoosePlayerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Prepare();
}

void ChoosePlayerDialog::Prepare() {
    setWindowTitle(host_.LanguageText(Text::SingleGame));
    SetCaptionsWithMnemonics({{titleLabel_, host_.LanguageText(Text::ChoosePlayer)},
                              {passwordLabel_, host_.LanguageText(Text::Password)},
                              {startButton_, host_.LanguageText(Text::Start)}});
    FitDialogTexts(*this, {}, {titleLabel_, passwordLabel_});
    playerList_->clear();
    passwordEdit_->clear();
    startButton_->setEnabled(false);
    chosenSlot_ = 0;

    const tarvelo::PlayerRegistry& registry = host_.Players();
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const std::string name = registry.PlayerName(slot);
        // The slot travels with its name, so a choice never depends on the names being contiguous.
        if (!name.empty())
            playerList_->addItem(QString::fromStdString(name), slot);
    }
    playerList_->setCurrentIndex(-1);
    // Signed in earlier in this run: that player is chosen, and Enter starts.
    const int signedIn = playerList_->findData(host_.SignedInPlayer());
    if (host_.SignedInPlayer() >= 1 && signedIn >= 0) {
        playerList_->setCurrentIndex(signedIn);
        PlayerPicked();
    }
    PasswordFollowsChoice();
    // Every showing starts at the list, not in the field that had the focus when it last closed.
    playerList_->setFocus();
}

void ChoosePlayerDialog::PasswordFollowsChoice() {
    const bool known = chosenSlot_ >= 1 && chosenSlot_ == host_.SignedInPlayer();
    passwordEdit_->setEnabled(!known);
    passwordEdit_->setPlaceholderText(
        known ? gametext::SignedIn(host_.TextLanguage()) : QString());
    if (known)
        passwordEdit_->clear();
}

void ChoosePlayerDialog::PlayerPicked() {
    const int index = playerList_->currentIndex();
    if (index < 0)
        return;
    chosenSlot_ = playerList_->itemData(index).toInt();
    startButton_->setEnabled(true);
    PasswordFollowsChoice();
}

void ChoosePlayerDialog::SignIn() {
    if (chosenSlot_ < 1)
        return;
    bool accepted = chosenSlot_ == host_.SignedInPlayer();
    try {
        if (!accepted)
            accepted = host_.CheckPassword(chosenSlot_, passwordEdit_->text().toStdString());
    } catch (const std::exception& e) {
        // The digest could not be made (libcrypto missing or failing): nobody is signed in.
        host_.Messages().error(QString::fromStdString(e.what()));
        return;
    }
    if (!accepted) {
        host_.Messages().info(host_.LanguageText(Text::WrongPassword));
        return;
    }
    const int slot = chosenSlot_;
    const QString name = QString::fromStdString(host_.Players().PlayerName(slot));
    accept();
    host_.SinglePlayerChosen(slot, name);
}
