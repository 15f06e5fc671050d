// The keyboard shortcuts window, the new-player dialog's refusals with the game's real message
// boxes, the two-player dialog driven by its keys, and the menus' underlined letters in both
// languages: all driven with real keys.

#include "tests/window/WindowTestFixture.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>

namespace windowtest {
namespace {

class HelpAndDialogKeysTest : public GameWindowTest {
protected:
    // The windows with the game's real message boxes, over the main window as the program shows them.
    void StartWithRealBoxes() {
        windows =
            std::make_unique<GameWindows>(GameFolders{dir.path(), dir.path()}, realBoxes, &audio, &random);
        realBoxes.ShowBoxesOver(&Main());
        windows->StartAndShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    }
    // Every text of the shortcuts window's table, row by row, "keys | action".
    static QStringList TableLines(QWidget* window) {
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("shortcutsTable"));
        QStringList lines;
        if (table == nullptr)
            return lines;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* keys = table->item(row, 0);
            const QTableWidgetItem* action = table->item(row, 1);
            lines << (keys ? keys->text() : QString()) + QStringLiteral(" | ") +
                         (action ? action->text() : QString());
        }
        return lines;
    }
    // The one button of a message box, as it reads.
    static QString ButtonText(QMessageBox* box) {
        const QList<QAbstractButton*> buttons = box->buttons();
        return buttons.size() == 1 ? WithoutMnemonic(buttons.front()->text())
                                   : QStringLiteral("<%1 buttons>").arg(buttons.size());
    }
    static bool Lists(const QStringList& lines, const QString& keys, const QString& action) {
        return lines.contains(keys + QStringLiteral(" | ") + action);
    }
    // Ctrl+? as X11's keyboard map offers it to the shortcuts: the "?" with Ctrl, the Shift that
    // made the "?" taken by it (the offscreen platform has no keyboard map; the end-to-end run
    // presses Ctrl+Shift+/ on a real X server).
    void PressCtrlQuestion() { QTest::keyClick(&Main(), Qt::Key_Question, Qt::ControlModifier); }

    QtPrompt realBoxes;
};

TEST_F(HelpAndDialogKeysTest, CtrlQuestionListsEveryKeyInTheGamesLanguageAndEscapeClosesIt) {
    WriteRuntimeFolder(dir.path());
    Start();
    ASSERT_TRUE(ActivateAndWait(&Main()));
    EXPECT_EQ(WithoutMnemonic(Action("shortcutsAction")->text()), "Keyboard shortcuts");
    // F1 stays the rules.
    EXPECT_EQ(Action("rulesAction")->shortcut(), QKeySequence(Qt::Key_F1));

    QStringList english;
    QString title;
    bool closedByEscape = false;
    AnswerNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        english = TableLines(modal);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
        closedByEscape = !modal->isVisible();
    });
    PressCtrlQuestion();
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(title, "Keyboard shortcuts");
    EXPECT_TRUE(Lists(english, "F2", "Single game")) << english.join('\n').toStdString();
    EXPECT_TRUE(Lists(english, "F1", "Game rules"));
    EXPECT_TRUE(Lists(english, "Ctrl+Q", "Leave the game"));
    EXPECT_TRUE(Lists(english, "F11", "Full screen and back"));
    EXPECT_TRUE(Lists(english, "Arrows", "Move the cursor along the mover's row or column"));
    EXPECT_TRUE(Lists(english, "Enter, Space", "Take the cell under the cursor"));

    // In Russian, chosen from the menus with keys: the window's texts follow at its next showing.
    Trigger("russianAction");
    EXPECT_EQ(WithoutMnemonic(Action("shortcutsAction")->text()), "Сочетания клавиш");
    QStringList russian;
    AnswerNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        russian = TableLines(modal);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
    });
    ASSERT_TRUE(ActivateAndWait(&Main()));
    PressCtrlQuestion();
    EXPECT_EQ(title, "Сочетания клавиш");
    EXPECT_TRUE(Lists(russian, "F2", "Одиночная игра")) << russian.join('\n').toStdString();
    EXPECT_TRUE(Lists(russian, "F1", "Правила игры"));
    EXPECT_TRUE(Lists(russian, "Ctrl+Q", "Выйти из игры"));
    EXPECT_TRUE(Lists(russian, "F11", "Во весь экран и обратно"));
    EXPECT_TRUE(Lists(russian, "Стрелки", "Двигать курсор вдоль строки или столбца хода"));
    EXPECT_TRUE(Lists(russian, "Enter, пробел", "Взять клетку под курсором"));
    EXPECT_EQ(russian.size(), english.size());
    // The Help menu reaches it too, by its letters.
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) { shown = modal->objectName() == "shortcutsWindow"; });
    Trigger("shortcutsAction");
    EXPECT_TRUE(shown);
}

TEST_F(HelpAndDialogKeysTest, MismatchedPasswordsAreSaidOverTheDialogAndThePasswordIsTypedAgain) {
    WriteRuntimeFolder(dir.path());
    StartWithRealBoxes();
    QWidget* boxParent = nullptr;
    QRect boxRect, dialogRect;
    QString boxText, boxButton;
    QWidget* focusAfter = nullptr;
    QString nameAfter;
    AnswerNextModal([&](QWidget* dialog) {
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Mira"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("one"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("two"));
        AnswerNextModal([&](QWidget* box) {
            boxParent = box->parentWidget();
            boxRect = box->frameGeometry();
            dialogRect = dialog->frameGeometry();
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                boxText = message->text();
                boxButton = ButtonText(message);
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); // Enter in "Repeat password"
        QApplication::processEvents();
        focusAfter = dialog->focusWidget();
        nameAfter = dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text();
        // The password typed again, and its repeat, create the player.
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("two"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("two"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    Trigger("newPlayerAction");
    EXPECT_EQ(boxText, "Passwords does not coincide. Repeat.");
    // Its button says what the dialog's confirm button says, in English and in Russian.
    EXPECT_EQ(boxButton, "Ok");
    ASSERT_NE(boxParent, nullptr);
    EXPECT_EQ(boxParent->objectName(), "newPlayerDialog");
    // Centred over the dialog (itself centred on the desktop), not over the main window.
    const QPoint off = boxRect.center() - dialogRect.center();
    EXPECT_LE(off.manhattanLength(), 20) << off.x() << "," << off.y();
    EXPECT_GT((Main().frameGeometry().center() - dialogRect.center()).manhattanLength(), 60);
    ASSERT_NE(focusAfter, nullptr);
    EXPECT_EQ(focusAfter->objectName(), "passwordEdit");
    EXPECT_EQ(nameAfter, "Mira");
    EXPECT_EQ(Game().Registry().PlayerName(2), "Mira");

    Trigger("russianAction");
    AnswerNextModal([&](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box))
            boxButton = ButtonText(message);
        QTest::keyClick(box, Qt::Key_Return);
    });
    realBoxes.info(QStringLiteral("Неверный пароль!"));
    EXPECT_EQ(boxButton, "Да");
}

TEST_F(HelpAndDialogKeysTest, TheSecondListsArrowsStepOverTheFirstPlayerAndNeverClearIt) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris", "Clara"});
    Start();
    QString firstShown, secondShown, secondAfterUp, firstAfterUp;
    bool startEnabled = false;
    AnswerNextModal([&](QWidget* modal) {
        // Down in the first list: Anna. Tab, Down in the second list: not Anna again but Boris.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Down);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Down);
        auto* first = modal->findChild<QComboBox*>(QStringLiteral("firstList"));
        auto* second = modal->findChild<QComboBox*>(QStringLiteral("secondList"));
        firstShown = first->currentText();
        secondShown = second->currentText();
        startEnabled = modal->findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled();
        // Up from Boris has only Anna above, who is taken: the choice stays.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Up);
        secondAfterUp = second->currentText();
        firstAfterUp = first->currentText();
        // Down twice more: Clara, then nothing further.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Down);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Down);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    Trigger("twoPlayersAction");
    EXPECT_EQ(firstShown, "Anna");
    EXPECT_EQ(secondShown, "Boris");
    EXPECT_TRUE(startEnabled);
    EXPECT_EQ(secondAfterUp, "Boris");
    EXPECT_EQ(firstAfterUp, "Anna");
    // Enter started the match of Anna and Clara.
    EXPECT_EQ(Label("firstNameLabel")->text(), "Anna");
    EXPECT_EQ(Label("secondNameLabel")->text(), "Clara");
}

// A desktop style that shows underlined letters only once Alt is pressed.
class LettersAfterAltStyle : public QProxyStyle {
public:
    LettersAfterAltStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_UnderlineShortcut)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST_F(HelpAndDialogKeysTest, TheMenusShowTheirLettersAtOnceInBothLanguages) {
    QApplication::setStyle(new LettersAfterAltStyle);
    const auto restore =
        qScopeGuard([] { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); });
    WriteRuntimeFolder(dir.path());
    Start();
    QMenuBar* bar = Main().menuBar();
    for (const int language : {1, 2}) {
        Game().ChooseLanguage(language);
        SCOPED_TRACE(language);
        // Before any Alt: every menu title has its letter, and the bar and each menu draw it.
        for (const char* name :
             {"gameMenu", "optionsMenu", "languageMenu", "skinsMenu", "soundMenu", "helpMenu"}) {
            QMenu* menu = Main().findChild<QMenu*>(QLatin1String(name));
            ASSERT_NE(menu, nullptr) << name;
            EXPECT_TRUE(menu->title().contains(QLatin1Char('&'))) << menu->objectName().toStdString();
            EXPECT_TRUE(menu->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, menu))
                << menu->objectName().toStdString();
        }
        EXPECT_TRUE(bar->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, bar));
    }
    // The Russian letters open their menus as the Latin ones do.
    EXPECT_EQ(Main().findChild<QMenu*>(QStringLiteral("helpMenu"))->title(), "&Помощь");
    bool shown = false;
    AnswerNextModal([&](QWidget* modal) { shown = modal->objectName() == "shortcutsWindow"; });
    Trigger("shortcutsAction");
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace windowtest

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
