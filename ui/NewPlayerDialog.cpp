#include "ui/NewPlayerDialog.h"

#include "data/Cp1251.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "session/GameHost.h"
#include "ui/DialogKeys.h"
#include "session/GameTexts.h"
#include "ui/Mnemonics.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <exception>

namespace Text = tarvelo::Text;

namespace {

bool HasCp1251Form(const QString& text) {
    return tarvelo::Utf8ToCp1251(text.toStdString()).has_value();
}

} // namespace

NewPlayerDialog::NewPlayerDialog(NewPlayerHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("newPlayerDialog"));
    InstallContextMenuKey();
    setFixedSize(282, 169);

    panel_ = new QFrame(this);
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    panel_->setGeometry(8, 8, 266, 153);

    const auto makeLabel = [this](const char* name, int y) {
        auto* label = new QLabel(panel_);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(12, y, 110, 21);
        return label;
    };
    const auto makeEdit = [this](const char* name, int y, bool secret) {
        auto* edit = new QLineEdit(panel_);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(126, y, 128, 21);
        edit->setMaxLength(static_cast<int>(tarvelo::MaxNameBytes));
        if (secret)
            SetStarEcho(edit);
        return edit;
    };
    nameLabel_ = makeLabel("nameLabel", 14);
    nameEdit_ = makeEdit("nameEdit", 14, false);
    passwordLabel_ = makeLabel("passwordLabel", 44);
    passwordEdit_ = makeEdit("passwordEdit", 44, true);
    repeatLabel_ = makeLabel("repeatLabel", 74);
    repeatEdit_ = makeEdit("repeatEdit", 74, true);
    // A label's underlined letter takes the focus to its field.
    nameLabel_->setBuddy(nameEdit_);
    passwordLabel_->setBuddy(passwordEdit_);
    repeatLabel_->setBuddy(repeatEdit_);

    // The confirm button is the default one: Enter in any field confirms. Enter on Cancel, once it
    // has the focus, presses Cancel.
    const auto makeButton = [this](const char* name, int x) {
        auto* button = new QPushButton(panel_);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(x, 112, 90, 27);
        button->setAutoDefault(false);
        EnterPressesButton(button);
        return button;
    };
    okButton_ = makeButton("okButton", 12);
    cancelButton_ = makeButton("cancelButton", 164);
    okButton_->setDefault(true);

    connect(okButton_, &QPushButton::clicked, this, &NewPlayerDialog::Confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void NewPlayerDialog::FitTexts() {
    // The labels' column is as wide as the longest label of the language shown (at least its usual
    // 110 pixels), the fields follow it, and the panel and the dialog grow with them.
    int labelWidth = 110;
    for (const QLabel* label : {nameLabel_, passwordLabel_, repeatLabel_})
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    const int editX = 12 + labelWidth + 4;
    for (QLabel* label : {nameLabel_, passwordLabel_, repeatLabel_})
        label->resize(labelWidth, label->height());
    for (QLineEdit* edit : {nameEdit_, passwordEdit_, repeatEdit_})
        edit->move(editX, edit->y());
    const int panelWidth = editX + 128 + 12;
    int buttonWidth = 90;
    for (const QPushButton* button : {okButton_, cancelButton_})
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    okButton_->resize(buttonWidth, okButton_->height());
    cancelButton_->setGeometry(panelWidth - 12 - buttonWidth, cancelButton_->y(), buttonWidth,
                               cancelButton_->height());
    panel_->resize(panelWidth, panel_->height());
    setFixedSize(std::max(panelWidth + 16, MinimumWidthForTitle(this)), 169);
}

void NewPlayerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Prepare();
    // Centred on the desktop rather than over the main window, at the size its texts need.
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

void NewPlayerDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Every way of closing ends here: nothing typed survives to the next showing.
    if (!event->spontaneous()) {
        nameEdit_->clear();
        passwordEdit_->clear();
        repeatEdit_->clear();
    }
}

void NewPlayerDialog::Prepare() {
    setWindowTitle(host_.LanguageText(Text::NewPlayer));
    SetCaptionsWithMnemonics({{nameLabel_, host_.LanguageText(Text::Name)},
                              {passwordLabel_, host_.LanguageText(Text::Password)},
                              {repeatLabel_, host_.LanguageText(Text::RepeatPassword)},
                              {okButton_, host_.LanguageText(Text::Ok)},
                              {cancelButton_, host_.LanguageText(Text::Cancel)}});
    FitTexts();
    nameEdit_->setFocus();
}

void NewPlayerDialog::Confirm() {
    const QString name = nameEdit_->text();
    const QString password = passwordEdit_->text();
    const QString repeat = repeatEdit_->text();
    const gametext::Language language = host_.TextLanguage();

    // Every refusal keeps the name and empties both password fields. The focus goes where the
    // player types again: the name when it is the name that was refused, else the password, from
    // the field the Enter that confirmed was typed in.
    const auto refuse = [this](const QString& message, QLineEdit* retype) {
        if (!message.isEmpty())
            host_.Messages().info(message);
        passwordEdit_->clear();
        repeatEdit_->clear();
        retype->setFocus();
        retype->selectAll();
    };

    // The registry stores Windows-1251 bytes only; a character without that form could be neither
    // stored nor typed back, so such a name or password is refused before anything else.
    const tarvelo::NewNameProblem problem = host_.Players().CheckNewName(name.toStdString());
    if (problem == tarvelo::NewNameProblem::NoCp1251Form) {
        refuse(gametext::NameNotStorable(language), nameEdit_);
        return;
    }
    if (!HasCp1251Form(password) || !HasCp1251Form(repeat)) {
        refuse(gametext::PasswordNotStorable(language), passwordEdit_);
        return;
    }

    // A name in use, or the empty name: the registry finds it among its free slots, and when all 50
    // are taken it is refused all the same rather than dropping the oldest player for a nameless one.
    const bool taken = problem != tarvelo::NewNameProblem::None;
    if (taken)
        host_.Messages().info(host_.LanguageText(Text::NameTaken));

    if (!taken && !password.isEmpty() && password == repeat) {
        try {
            host_.AddPlayer(name.toStdString(), password.toStdString());
        } catch (const std::exception& e) {
            // No salt could be drawn from the system's random source: nothing was stored.
            host_.Messages().error(QString::fromStdString(e.what()));
            refuse({}, passwordEdit_);
            return;
        }
        accept();
        return;
    }
    if (taken)
        refuse({}, nameEdit_);
    else
        refuse(host_.LanguageText(Text::PasswordsDiffer), passwordEdit_);
}
