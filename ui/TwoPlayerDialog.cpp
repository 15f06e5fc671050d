#include "ui/TwoPlayerDialog.h"

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "session/GameHost.h"
#include "ui/DialogKeys.h"
#include "ui/Mnemonics.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace Text = tarvelo::Text;

TwoPlayerDialog::TwoPlayerDialog(TwoPlayerHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("twoPlayerDialog"));
    setFixedSize(273, 129);
    InstallContextMenuKey();

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setGeometry(8, 6, 257, 20);
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);

    const auto makeList = [this](const char* labelName, const char* listName, int x, QLabel*& label,
                                 QComboBox*& list) {
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        label->setGeometry(x, 32, 121, 18);
        list = new QComboBox(this);
        list->setObjectName(QLatin1String(listName));
        list->setEditable(false);
        list->setGeometry(x, 52, 121, 24);
        label->setBuddy(list); // the label's underlined letter takes the focus to its list
    };
    makeList("firstLabel", "firstList", 8, firstLabel_, firstList_);
    makeList("secondLabel", "secondList", 144, secondLabel_, secondList_);

    startButton_ = new QPushButton(this);
    startButton_->setObjectName(QStringLiteral("startButton"));
    startButton_->setGeometry(92, 90, 90, 28);
    // The default button: Enter in either list starts the match once two players are chosen.
    startButton_->setAutoDefault(false);
    startButton_->setDefault(true);
    EnterPressesButton(startButton_);

    connect(firstList_, &QComboBox::activated, this, [this] { ListChanged(secondList_); });
    connect(secondList_, &QComboBox::activated, this, [this] { ListChanged(firstList_); });
    connect(startButton_, &QPushButton::clicked, this, &TwoPlayerDialog::StartMatch);
}

void TwoPlayerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Prepare();
}

void TwoPlayerDialog::Prepare() {
    firstList_->clear();
    secondList_->clear();
    startButton_->setEnabled(false);
    setWindowTitle(host_.LanguageText(Text::TwoPlayers));
    titleLabel_->setText(host_.LanguageText(Text::ChoosePlayers));
    SetCaptionsWithMnemonics({{firstLabel_, host_.LanguageText(Text::FirstPlayer)},
                              {secondLabel_, host_.LanguageText(Text::SecondPlayer)},
                              {startButton_, host_.LanguageText(Text::Start)}});
    FitDialogTexts(*this, {titleLabel_}, {firstLabel_, secondLabel_});

    const tarvelo::PlayerRegistry& registry = host_.Players();
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const QString name = QString::fromStdString(registry.PlayerName(slot));
        if (!name.isEmpty()) {
            firstList_->addItem(name);
            secondList_->addItem(name);
        }
    }
    firstList_->setCurrentIndex(-1);
    secondList_->setCurrentIndex(-1);
    // Every showing starts at the first list, not where the focus was when it last closed.
    firstList_->setFocus();
}

bool TwoPlayerDialog::TwoDifferentPlayers() const {
    const QString first = firstList_->currentText();
    const QString second = secondList_->currentText();
    return !first.isEmpty() && !second.isEmpty() && first != second;
}

void TwoPlayerDialog::ListChanged(QComboBox* other) {
    const bool ok = TwoDifferentPlayers();
    if (!ok)
        other->setCurrentIndex(-1);
    startButton_->setEnabled(ok);
}

void TwoPlayerDialog::StartMatch() {
    if (!TwoDifferentPlayers())
        return;
    const QString first = firstList_->currentText();
    const QString second = secondList_->currentText();
    accept();
    host_.TwoPlayersChosen(first, second);
}
