/*
 * Lets the user choose two different registered players and hands their names to the host. Each
 * showing from code refills both combo boxes from the registry with nothing chosen and Start
 * disabled; a user choice in one list goes through ListChanged, which clears the other list when
 * the names clash; navigation keys in either list are taken by eventFilter and passed to
 * MoveByKey, which steps over the other list's name. The lists' current texts are the only record
 * of the choice, and StartMatch reads them, closes the dialog and calls the host.
 */
#include "ui/TwoPlayerDialog.h"

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "session/GameHost.h"
#include "ui/DialogKeys.h"
#include "ui/Mnemonics.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace Text = tarvelo::Text;

TwoPlayerDialog::TwoPlayerDialog(TwoPlayerHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("twoPlayerDialog"));
    // The size is fixed and every control below is placed by absolute geometry, with no layout.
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

    // The dialog sees each key press in a list before the combo box handles it.
    firstList_->installEventFilter(this);
    secondList_->installEventFilter(this);
    // activated comes only from a user's choice, even an unchanged one, never from setCurrentIndex
    // in code, so the resets in Prepare do not reach ListChanged; each list passes the other as
    // the one to clear.
    connect(firstList_, &QComboBox::activated, this, [this] { ListChanged(secondList_); });
    connect(secondList_, &QComboBox::activated, this, [this] { ListChanged(firstList_); });
    connect(startButton_, &QPushButton::clicked, this, &TwoPlayerDialog::StartMatch);
}

void TwoPlayerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when the window is restored, so only
    // a show() from code rebuilds the lists and restoring keeps the choice.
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
    // Empty names mark unused slots and are skipped, so list positions do not equal slot numbers;
    // both lists get the same names in the same order, and the names are matched by text
    // afterwards.
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const QString name = QString::fromStdString(registry.PlayerName(slot));
        if (!name.isEmpty()) {
            firstList_->addItem(name);
            secondList_->addItem(name);
        }
    }
    // Index -1 shows no choice and makes currentText empty, so TwoDifferentPlayers stays false
    // until both lists are chosen.
    firstList_->setCurrentIndex(-1);
    secondList_->setCurrentIndex(-1);
    // Every showing starts at the first list, not where the focus was when it last closed.
    firstList_->setFocus();
}

bool TwoPlayerDialog::TwoDifferentPlayers() const {
    const QString first = firstList_->currentText();
    const QString second = secondList_->currentText();
    // The comparison is by text: two slots holding the same name count as one player.
    return !first.isEmpty() && !second.isEmpty() && first != second;
}

void TwoPlayerDialog::ListChanged(QComboBox* other) {
    const bool ok = TwoDifferentPlayers();
    // Example: first shows Anna and the user picks Anna in the second list, so the first is
    // cleared and Start disabled; clearing an already empty list changes nothing.
    if (!ok)
        other->setCurrentIndex(-1);
    startButton_->setEnabled(ok);
}

bool TwoPlayerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == firstList_ || watched == secondList_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so keypad arrows, Home and End count as unmodified keys.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Alt+Down and Alt+Up open and close the list, as ever.
        if (modifiers == Qt::NoModifier) {
            // Only unmodified keys get here; keys with Alt or Ctrl keep the combo box's own
            // handling.
            QComboBox* list = static_cast<QComboBox*>(watched);
            if (MoveByKey(list, list == firstList_ ? secondList_ : firstList_, key->key()))
                return true;
        }
    }
    // Other events, and keys MoveByKey does not take, go on to the default handling.
    return QDialog::eventFilter(watched, event);
}

bool TwoPlayerDialog::MoveByKey(QComboBox* list, const QComboBox* other, int key) {
    const int count = list->count();
    const int current = list->currentIndex();
    int from = 0;
    int step = 1;
    switch (key) {
    // Page Down moves by a single name, like Down, not by a page.
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        // With nothing chosen, current is -1, so Down starts at the first name.
        from = current + 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        // Nothing chosen yet: Up, as Down, begins at the top.
        from = current < 0 ? 0 : current - 1;
        step = current < 0 ? 1 : -1;
        break;
    case Qt::Key_Home:
        from = 0;
        break;
    case Qt::Key_End:
        // End searches backwards from the last name.
        from = count - 1;
        step = -1;
        break;
    default:
        return false;
    }
    // An empty text means the other list has no choice, so no name is skipped.
    const QString taken = other->currentText();
    // Example: names Anna, Ben, Cleo, this list on Anna, the other on Ben: Down starts at 1, skips
    // Ben and lands on Cleo; Down again starts at 3, past the end, so the loop ends.
    for (int index = from; index >= 0 && index < count; index += step) {
        if (!taken.isEmpty() && list->itemText(index) == taken)
            continue;
        // Landing on the name already chosen, as Home on the first name, changes nothing but still
        // consumes the key.
        if (index != current) {
            list->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, so ListChanged is called here to update
            // Start.
            ListChanged(list == firstList_ ? secondList_ : firstList_);
        }
        return true;
    }
    return true; // no other name that way: the choice stays
}

void TwoPlayerDialog::StartMatch() {
    // Checked again so that Start never goes ahead with missing or matching names.
    if (!TwoDifferentPlayers())
        return;
    const QString first = firstList_->currentText();
    const QString second = secondList_->currentText();
    // The names are copied before accept(), and the host is called only after the dialog has been
    // closed.
    accept();
    host_.TwoPlayersChosen(first, second);
}
