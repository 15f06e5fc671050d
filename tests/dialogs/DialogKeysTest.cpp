// The player dialogs as a keyboard player and a reader of either language meet them: a default
// button that Enter presses, a first key that works on the first opening, an underlined letter of its
// own for every field and button, Shift+F10 for the context menu, and room for every text.

#include "tests/support/Hosts.h"
#include "ui/ChoosePlayerDialog.h"
#include "ui/NewPlayerDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/TwoPlayerDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using support::WithoutMnemonic;

class DialogKeys : public ::testing::Test {
protected:
    DialogKeys() {
        support::EnsureApplication();
        for (const char* name : {"Zed", "Amy", "Bob"})
            host.registry.AddPlayer(name, std::string(name) + "-pw");
    }
    // Shown and made the active window, as a window manager does with a dialog that opens.
    void open(QDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(support::ActivateAndWait(&dialog));
    }
    support::FakeHost host;
};

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(support::FakeHost&)> make;
};

const DialogCase Dialogs[] = {
    {"new player", [](support::FakeHost& h) { return std::make_unique<NewPlayerDialog>(h); }},
    {"single game", [](support::FakeHost& h) { return std::make_unique<ChoosePlayerDialog>(h); }},
    {"two players", [](support::FakeHost& h) { return std::make_unique<TwoPlayerDialog>(h); }},
    {"records", [](support::FakeHost& h) { return std::make_unique<RecordsDialog>(h); }},
};

// The letter after the single "&" of a caption; a null character when there is none, '?' when
// there are more.
QChar Mnemonic(const QString& caption) {
    QChar found;
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (!found.isNull())
            return QLatin1Char('?');
        found = caption[i + 1];
        ++i;
    }
    return found;
}

// Every label that names a field, and every button, has a letter of its own, in both languages;
// Alt with a label's letter takes the focus to its field, as a player presses it.
TEST_F(DialogKeys, EveryFieldAndButtonHasAnUnderlinedLetterOfItsOwnInBothLanguages) {
    for (const DialogCase& c : Dialogs) {
        for (const int language : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (language == 2 ? ", Russian" : ", English"));
            host.settings.SetLanguageIndex(language);
            const auto dialog = c.make(host);
            open(*dialog);
            QList<QChar> letters;
            QList<std::pair<QChar, QWidget*>> fields;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->buddy() == nullptr)
                    continue;
                const QChar letter = Mnemonic(label->text());
                ASSERT_TRUE(letter.isLetterOrNumber()) << label->text().toStdString();
                letters << letter.toLower();
                fields.push_back({letter, label->buddy()});
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                const QChar letter = Mnemonic(button->text());
                ASSERT_TRUE(letter.isLetterOrNumber()) << button->text().toStdString();
                letters << letter.toLower();
            }
            for (const QChar letter : letters)
                EXPECT_EQ(letters.count(letter), 1) << QString(letter).toStdString();
            for (const auto& [letter, field] : fields) {
                // Sent with its text, as a keyboard of the language gives it (Qt's key codes of
                // letters are their capitals).
                QWidget* target = QApplication::focusWidget();
                const auto key = Qt::Key(letter.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Press, target, key, QString(letter.toLower()), Qt::AltModifier);
                QTest::sendKeyEvent(QTest::Release, target, key, QString(letter.toLower()), Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), field) << QString(letter).toStdString();
            }
            dialog->hide();
        }
    }
}

// Every label's text fits its width, measured with the font it is drawn in, every button's text
// fits the button, and the dialog is wide enough for the window manager to show its whole title.
TEST_F(DialogKeys, EveryTextHasTheRoomItsLongestLanguageNeeds) {
    for (const DialogCase& c : Dialogs) {
        for (const int language : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (language == 2 ? ", Russian" : ", English"));
            host.settings.SetLanguageIndex(language);
            const auto dialog = c.make(host);
            open(*dialog);
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                const QString text = WithoutMnemonic(label->text());
                const int needed = QFontMetrics(label->font()).horizontalAdvance(text);
                EXPECT_LE(needed, label->contentsRect().width()) << text.toStdString();
                const QRect onDialog(label->mapTo(dialog.get(), QPoint(0, 0)), label->size());
                EXPECT_TRUE(dialog->rect().contains(onDialog)) << text.toStdString();
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                const QString text = WithoutMnemonic(button->text());
                EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(text) + 8, button->width())
                    << text.toStdString();
            }
            // A title bar shows the title in a bold font beside an icon and three buttons.
            QFont bold = QApplication::font();
            bold.setBold(true);
            EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 110)
                << dialog->windowTitle().toStdString();
            dialog->hide();
        }
    }
}

// The first key of the first opening reaches the first list; Enter then starts the match.
TEST_F(DialogKeys, TwoPlayersPlayedByKeysFromTheFirstOpening) {
    TwoPlayerDialog dialog(host);
    open(dialog);
    auto* first = dialog.findChild<QComboBox*>(QStringLiteral("firstList"));
    auto* second = dialog.findChild<QComboBox*>(QStringLiteral("secondList"));
    support::KeyOn(&dialog, Qt::Key_Down);
    EXPECT_EQ(first->currentText(), "Zed");
    support::KeyOn(&dialog, Qt::Key_Down);
    EXPECT_EQ(first->currentText(), "Amy");
    support::KeyOn(&dialog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    support::KeyOn(&dialog, Qt::Key_Down);
    EXPECT_EQ(second->currentText(), "Zed");
    support::KeyOn(&dialog, Qt::Key_Return);
    ASSERT_EQ(host.twoChoices.size(), 1u);
    EXPECT_EQ(host.twoChoices[0], std::make_pair(QStringLiteral("Amy"), QStringLiteral("Zed")));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogKeys, SingleGamePlayedByKeysFromTheFirstOpening) {
    ChoosePlayerDialog dialog(host);
    open(dialog);
    support::KeyOn(&dialog, Qt::Key_Down);
    support::KeyOn(&dialog, Qt::Key_Down); // Amy, the second name
    support::KeyOn(&dialog, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "Amy-pw");
    support::KeyOn(&dialog, Qt::Key_Return);
    ASSERT_EQ(host.singleChoices.size(), 1u);
    EXPECT_EQ(host.singleChoices[0].second, "Amy");
    EXPECT_TRUE(host.prompt.infos.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogKeys, RecordsCloseWithEnter) {
    RecordsDialog dialog(host);
    open(dialog);
    support::KeyOn(&dialog, Qt::Key_Down);
    support::KeyOn(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
}

// Shift+F10 opens the context menu of the field that has the focus, the one the Menu key opens (the
// window system turns the Menu key into that menu; Qt alone knows no other key).
TEST_F(DialogKeys, ShiftF10OpensTheContextMenuOfTheFieldWithTheFocus) {
    NewPlayerDialog dialog(host);
    open(dialog);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    ASSERT_EQ(QApplication::focusWidget(), name);
    {
        QStringList items;
        bool looked = false;
        // The menu runs its own loop until it is closed; it is read and closed from inside it.
        QTimer::singleShot(100, [&] {
            looked = true;
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions())
                    if (!action->isSeparator())
                        items << WithoutMnemonic(action->text()).section(QLatin1Char('\t'), 0, 0);
                menu->close();
            }
        });
        support::KeyOn(&dialog, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(support::WaitFor([&] { return looked; }));
        EXPECT_TRUE(items.contains(QStringLiteral("Paste"))) << items.join(", ").toStdString();
    }
}

} // namespace
