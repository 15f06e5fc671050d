// The whole game from the keyboard: the cursor on the board and the focus frame of the gallery, the
// menus with their mnemonics and shortcuts, and the dialogs. Every step is a key press on the widget
// that has the focus; the mouse is never used (a filter counts its presses to make sure).

#include "tests/window/WindowTestFixture.h"

#include "match/BestPlay.h"
#include "ui/ReviewWindow.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

using namespace windowtest;
using tarvelo::testing::DigitsOf;

// Counts the mouse presses the application sees.
class MouseCounter : public QObject {
public:
    MouseCounter() { qApp->installEventFilter(this); }
    ~MouseCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return false;
    }
};

class KeyboardTest : public GameWindowTest {
protected:
    // A key pressed and released on the widget that has the keyboard focus in the active window
    // (the main window, or the dialog open over it).
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &Main();
        // A closed dialog hands the keyboard back to the window under it, as a window manager
        // does; the offscreen platform leaves that to us.
        EXPECT_TRUE(ActivateAndWait(window));
        KeyOn(window, key, modifiers);
        EXPECT_TRUE(Settle());
    }
    // The keys' mark on the board area, and the rectangle of cell (c, r) there.
    QRect Mark() { return Area()->KeyboardMark(); }
    QRect CellRect(int c, int r) {
        const int w = Images().CellWidth, h = Images().CellHeight;
        return {(c - 1) * w, 50 + (r - 1) * h, w, h};
    }
    bool MarksCell(int c, int r) { return Mark() == CellRect(c, r); }
    bool MarksThumbnail(int picture) { return Mark().contains(Thumbnail(picture)->geometry()); }
    // Pixels of the mark's light line down its left side that are yellow, and that are grey.
    std::pair<int, int> MarkLineColours() {
        const QImage shown = Area()->grab().toImage();
        const QRect outline = Mark().adjusted(4, 4, -5, -5);
        int yellow = 0, grey = 0;
        for (int y = outline.top(); y <= outline.bottom(); ++y) {
            const QColor c = shown.pixelColor(outline.left(), y);
            yellow += Near(c, QColor(255, 225, 0)) ? 1 : 0;
            grey += Near(c, QColor(170, 170, 170)) ? 1 : 0;
        }
        return {yellow, grey};
    }
    // Game > Single game from its shortcut, the dialog answered with keys: Anna and her password.
    void SignInWithKeys() {
        AnswerNextModal([this](QWidget*) {
            Key(Qt::Key_Down); // the first name of the list
            Key(Qt::Key_Tab);
            QTest::keyClicks(QApplication::activeModalWidget()->focusWidget(), QStringLiteral("secret"));
            Key(Qt::Key_Return);
        });
        Key(Qt::Key_F2);
    }
    void ShowAndFocus() {
        ASSERT_TRUE(ActivateAndWait(&Main()));
        ASSERT_EQ(QApplication::focusWidget(), Area())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
    }

    MouseCounter mouse;
};

TEST_F(KeyboardTest, ASingleGameIsWonFromTheFirstKeyPressToTheClosingEnter) {
    WriteRuntimeFolder(dir.path());
    Start();
    ShowAndFocus();
    SignInWithKeys();
    ASSERT_TRUE(Thumbnail(1)->isVisible());
    EXPECT_TRUE(Mark().isEmpty()) << "no frame before the first key press";
    random.Script(DigitsOf({"x11", "311", "x11"}));
    Key(Qt::Key_Down); // shows the frame on Anna's newest picture, the first
    EXPECT_TRUE(MarksThumbnail(1));
    Key(Qt::Key_Return);
    ASSERT_TRUE(State().SingleGameActive);
    EXPECT_TRUE(Mark().isEmpty()) << "the cursor waits for the first key press of the match";
    // Column 1 holds nothing but the player's 3: that move wins at once.
    Key(Qt::Key_Right);
    EXPECT_TRUE(MarksCell(2, 2)) << "the centre at the start";
    Key(Qt::Key_Left);
    EXPECT_TRUE(MarksCell(1, 2));
    QRect markUnderResult(0, 0, 1, 1);
    prompt.duringInfo = [this, &markUnderResult] { markUnderResult = Mark(); };
    Key(Qt::Key_Space);
    EXPECT_TRUE(markUnderResult.isEmpty()) << "the result is seen without the keys' mark";
    EXPECT_EQ(audio.effects, 1); // as a click does
    ASSERT_EQ(prompt.infos, QStringList{"Anna. You are the winner! We congratulate you!"});
    ASSERT_TRUE(State().PendingWin);
    EXPECT_TRUE(Mark().isEmpty());
    Key(Qt::Key_Return); // the closing click
    EXPECT_FALSE(State().PendingWin);
    EXPECT_TRUE(Game().Registry().PictureOpened(1, 2));
    EXPECT_TRUE(Thumbnail(2)->isVisible());
    Key(Qt::Key_Up);
    EXPECT_TRUE(MarksThumbnail(2)) << "the frame starts on the newest picture, now the second";
    EXPECT_EQ(mouse.presses, 0);
}

TEST_F(KeyboardTest, InATwoPlayerMatchTheCursorFollowsTheRowAndThenTheColumn) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    StartTwoPlayers();
    ShowAndFocus();
    Key(Qt::Key_Up); // the first side moves along row 3: Up and Down have nothing to do but show it
    EXPECT_TRUE(MarksCell(3, 3));
    Key(Qt::Key_Up);
    EXPECT_TRUE(MarksCell(3, 3));
    Key(Qt::Key_Right);
    EXPECT_TRUE(MarksCell(4, 3));
    Key(Qt::Key_Enter);
    ASSERT_EQ(Board()[4][3], tarvelo::CellTaken);
    // The second side moves along column 4: the nearest free cell to the one just taken.
    EXPECT_TRUE(MarksCell(4, 2));
    Key(Qt::Key_Right);
    EXPECT_TRUE(MarksCell(4, 2));
    Key(Qt::Key_Down);
    EXPECT_TRUE(MarksCell(4, 4)) << "the taken cell is skipped";
    Key(Qt::Key_Return);
    ASSERT_EQ(Board()[4][4], tarvelo::CellTaken);
    EXPECT_TRUE(MarksCell(3, 4));
    EXPECT_EQ(audio.effects, 2);
    // A mouse click hides the cursor; the next key press shows it where the keys are.
    ClickCell(1, 1);
    EXPECT_TRUE(Mark().isEmpty());
    Key(Qt::Key_Left);
    EXPECT_TRUE(MarksCell(3, 4));
}

TEST_F(KeyboardTest, TheCursorSkipsTakenCellsAndStopsAtTheEnds) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    random.Script(DigitsOf({"11111", "11111", "1xxx1", "11111", "11111"}));
    StartTwoPlayers();
    ShowAndFocus();
    Key(Qt::Key_Left); // the centre is taken: the nearest free cell, the lower on a tie
    EXPECT_TRUE(MarksCell(1, 3));
    Key(Qt::Key_Left);
    EXPECT_TRUE(MarksCell(1, 3));
    Key(Qt::Key_Right);
    EXPECT_TRUE(MarksCell(5, 3));
    Key(Qt::Key_Right);
    EXPECT_TRUE(MarksCell(5, 3));
    // Keys never make a move that a click could not: a taken cell is never under the cursor, and
    // no key moves it off the mover's line.
    Key(Qt::Key_Down);
    EXPECT_TRUE(MarksCell(5, 3));
    EXPECT_TRUE(State().FirstSideToMove);
    EXPECT_EQ(audio.effects, 0);
}

// The keys' cursor walks exactly the cells the match calls legal, and the animation frames exactly
// those, at every position of a two-player match played with the keys.
TEST_F(KeyboardTest, TheCursorAndTheFramesFollowTheMatchsLegalCells) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    random.Script(DigitsOf({"1x3x5", "x2x4x", "13x57", "2x4x6", "x9x8x"}));
    StartTwoPlayers();
    ShowAndFocus();
    const tarvelo::Match& match = Game().CurrentMatch();
    for (int move = 0; move < 6 && match.TakesMoves(); ++move) {
        SCOPED_TRACE(move);
        const std::vector<tarvelo::Cell> legal = match.LegalCells();
        ASSERT_FALSE(legal.empty());
        // From the first legal cell along the line to the last one.
        const bool row = match.MoverLine().isRow;
        const int back = row ? Qt::Key_Left : Qt::Key_Up;
        const int forward = row ? Qt::Key_Right : Qt::Key_Down;
        Key(back); // shows the cursor, or moves it
        for (int i = 0; i < 8; ++i)
            Key(back);
        std::vector<tarvelo::Cell> walked;
        for (int i = 0; i < 8; ++i) {
            for (const tarvelo::Cell cell : legal)
                if (MarksCell(cell.column, cell.row) &&
                    std::find(walked.begin(), walked.end(), cell) == walked.end())
                    walked.push_back(cell);
            Key(forward);
        }
        EXPECT_EQ(walked, legal);

        // The next animation tick frames the free cells of the mover's line and nothing else.
        const int phase = Images().AnimationPhase;
        ASSERT_TRUE(WaitFor([&] { return Images().AnimationPhase != phase; }, 2000));
        const QImage framed = Images().AnimationImage;
        const QImage bare = Images().BoardImage;
        const int w = Images().CellWidth, h = Images().CellHeight;
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 5; ++r) {
                bool differs = false;
                for (int x = (c - 1) * w; x < c * w && !differs; ++x)
                    for (int y = (r - 1) * h; y < r * h && !differs; ++y)
                        differs = framed.pixel(x, y) != bare.pixel(x, y);
                const bool isLegal = std::find(legal.begin(), legal.end(), tarvelo::Cell{c, r}) != legal.end();
                EXPECT_EQ(differs, isLegal) << "cell " << c << "," << r;
            }
        Key(Qt::Key_Return); // takes the last legal cell of the line
    }
    EXPECT_GE(match.History().size(), 3u);
}

// Ctrl+Z takes back a two-player move, and in a single game the player's move with the computer's
// answer: the board's tiles, the totals and the turn are as they were.
TEST_F(KeyboardTest, UndoRestoresTheBoardAndTotalsInBothModes) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    random.Script(DigitsOf({"11111", "11111", "12345", "11111", "11111"}));
    StartTwoPlayers();
    ShowAndFocus();
    EXPECT_FALSE(Action("undoAction")->isEnabled());
    const QImage before = Images().BoardImage;
    Key(Qt::Key_Right); // the cursor, on the centre
    Key(Qt::Key_Right);
    Key(Qt::Key_Return); // takes the 4 of column 4
    ASSERT_EQ(State().FirstTotal, 4);
    EXPECT_NE(Images().BoardImage, before); // the 4 is gone from the board
    EXPECT_TRUE(Action("undoAction")->isEnabled());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State().FirstTotal, 0);
    EXPECT_TRUE(State().FirstSideToMove);
    EXPECT_EQ(Label("firstTotalLabel")->text(), "0");
    EXPECT_EQ(Label("differenceLabel")->text(), "0");
    EXPECT_TRUE(Near(ShownAt(4, 3), TileColor(4)));
    EXPECT_EQ(Images().BoardImage, before);
    EXPECT_FALSE(Action("undoAction")->isEnabled());

    // A single game on picture 1: the player's 1 and the computer's answer go back together.
    SignInWithKeys();
    random.Script(DigitsOf({"111", "111", "111"}));
    Key(Qt::Key_Down); // the gallery's frame
    Key(Qt::Key_Return);
    ASSERT_TRUE(State().SingleGameActive);
    const QImage start = Images().BoardImage;
    Key(Qt::Key_Left);
    Key(Qt::Key_Return);
    ASSERT_EQ(State().SecondTotal, 1) << "the computer answered";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State().FirstTotal, 0);
    EXPECT_EQ(State().SecondTotal, 0);
    EXPECT_EQ(Label("secondTotalLabel")->text(), "0");
    EXPECT_EQ(Images().BoardImage, start);
    EXPECT_TRUE(Game().CurrentMatch().History().empty());
}

// H marks an optimal cell for the side to move, as the engine names them, and says what best play
// leads to; the mark goes with the next move. In a two-player match it hints for the side to move.
TEST_F(KeyboardTest, HintMarksAnOptimalCellForTheSideToMove) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    random.Script(DigitsOf({"93172", "48265", "71934", "26849", "58317"}));
    StartTwoPlayers();
    ShowAndFocus();
    tarvelo::BestPlayEngine engine(16);
    const auto expectHint = [&] {
        const tarvelo::Match& match = Game().CurrentMatch();
        const tarvelo::Line line = match.MoverLine();
        const tarvelo::PlaySide side = line.side == tarvelo::Side::First ? tarvelo::PlaySide::First
                                                                           : tarvelo::PlaySide::Second;
        const int lead = side == tarvelo::PlaySide::First ? State().Difference : -State().Difference;
        const tarvelo::PlayPosition position = tarvelo::PlayPosition::FromBoard(Board(), 5, side, line.index, lead);
        const tarvelo::BestPlay best = engine.Solve(position);
        Key(Qt::Key_H);
        ASSERT_TRUE(WaitFor([&] { return !Area()->HintMark().isEmpty(); }));
        bool optimal = false;
        for (int choice = 1; choice <= 5; ++choice)
            if (best.optimal & (1u << (choice - 1))) {
                const tarvelo::Cell cell = position.CellOf(choice);
                optimal = optimal || Area()->HintMark() == CellRect(cell.column, cell.row);
            }
        EXPECT_TRUE(optimal);
        QLabel* line2 = Label("statusLine");
        EXPECT_TRUE(line2->isVisible());
        const QString expected = best.value > 0   ? QStringLiteral("Best play: you win by %1").arg(best.value)
                                 : best.value < 0 ? QStringLiteral("Best play: you lose by %1").arg(-best.value)
                                                  : QStringLiteral("Best play: ends level");
        EXPECT_EQ(line2->text(), expected);
    };
    expectHint();
    Key(Qt::Key_Right); // the cursor
    Key(Qt::Key_Return); // a move: the hint is gone
    EXPECT_TRUE(Area()->HintMark().isEmpty());
    EXPECT_FALSE(Label("statusLine")->isVisible());
    ASSERT_FALSE(State().FirstSideToMove);
    expectHint(); // now for the second player
}

// After a match, R opens its review: a row for every move, costs that add up to what the opening
// promised less what came, and the arrows step through the match.
TEST_F(KeyboardTest, TheReviewOfAFinishedMatchStepsThroughItsMoves) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    random.Script(DigitsOf({"93172", "48265", "71934", "26849", "58317"}));
    StartTwoPlayers();
    ShowAndFocus();
    EXPECT_FALSE(Action("reviewAction")->isEnabled());
    for (int move = 0; move < 25 && Game().CurrentMatch().TakesMoves(); ++move) {
        Key(Qt::Key_Down); // the cursor, where it is
        Key(Qt::Key_Return);
    }
    ASSERT_FALSE(State().TwoPlayerActive) << "the match has ended";
    EXPECT_EQ(Label("statusLine")->text(), "R: review the match");
    const std::size_t moves = Game().CurrentMatch().History().size();

    bool checked = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* window = qobject_cast<ReviewWindow*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Review of the match");
        const tarvelo::MatchReview* review = window->Review();
        ASSERT_NE(review, nullptr);
        ASSERT_EQ(review->moves.size(), moves);
        EXPECT_EQ(modal->findChild<QTableWidget*>(QStringLiteral("reviewTable"))->rowCount(), int(moves));
        ASSERT_TRUE(review->AllExact());
        int first = 0, second = 0;
        for (const tarvelo::ReviewedMove& m : review->moves)
            (m.move.side == tarvelo::Side::First ? first : second) += m.cost;
        EXPECT_EQ(first - second, review->values.front() - State().Difference);
        EXPECT_EQ(window->Step(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(window->Step(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        EXPECT_EQ(window->Step(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        EXPECT_EQ(window->Step(), int(moves));
        checked = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Key(Qt::Key_R);
    ASSERT_TRUE(WaitFor([&] { return checked; }, 10000));
}

TEST_F(KeyboardTest, ThumbnailsAreChosenWithTheArrowsLockedOnesIncluded) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({2, 14});
    Start();
    ShowAndFocus();
    SignInWithKeys();
    Key(Qt::Key_Left);
    EXPECT_TRUE(MarksThumbnail(2)) << "the newest open picture: the second of Cars (tie with Nature's)";
    EXPECT_GT(MarkLineColours().first, 0) << "yellow round an open picture";
    Key(Qt::Key_Right);
    EXPECT_TRUE(MarksThumbnail(8));
    EXPECT_EQ(MarkLineColours().first, 0) << "the frame shows that picture 8 is locked";
    EXPECT_GT(MarkLineColours().second, 0);
    Key(Qt::Key_Return); // locked: as a click on it, nothing starts
    EXPECT_EQ(Game().Values().CurrentPicture, 8);
    EXPECT_FALSE(State().SingleGameActive);
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Right);
    EXPECT_TRUE(MarksThumbnail(20)) << "stops at the last column";
    for (int i = 0; i < 9; ++i)
        Key(Qt::Key_Down);
    EXPECT_TRUE(MarksThumbnail(24)) << "stops at the last row";
    Key(Qt::Key_Left);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Up);
    EXPECT_TRUE(MarksThumbnail(14));
    random.Script({1});
    Key(Qt::Key_Space);
    EXPECT_TRUE(State().SingleGameActive);
    EXPECT_EQ(State().ColCount, 4);
    EXPECT_EQ(mouse.presses, 0);
}

TEST_F(KeyboardTest, ShortcutsAndMenusWorkFromTheKeyboard) {
    WriteRuntimeFolder(dir.path());
    Start();
    ShowAndFocus();
    QString opened;
    AnswerNextModal([&opened](QWidget* modal) {
        opened = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Key(Qt::Key_F1);
    EXPECT_EQ(opened, "rulesViewer");
    AnswerNextModal([&opened](QWidget* modal) {
        opened = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Key(Qt::Key_F2);
    EXPECT_EQ(opened, "choosePlayerDialog");
    EXPECT_EQ(Action("rulesAction")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(Action("exitAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // F10 opens the menu bar on the Game menu; the arrows walk it.
    Key(Qt::Key_F10);
    auto* gameMenu = Main().findChild<QMenu*>(QStringLiteral("gameMenu"));
    ASSERT_TRUE(WaitFor([gameMenu] { return QApplication::activePopupWidget() == gameMenu; }));
    QTest::keyClick(gameMenu, Qt::Key_Escape);         // closes the menu
    QTest::keyClick(Main().menuBar(), Qt::Key_Escape); // leaves the menu bar: the board has the keys again

    // Alt and the mnemonic letter open a menu; the item's letter runs it.
    ShowAndFocus();
    opened.clear();
    AnswerNextModal([&opened](QWidget* modal) {
        opened = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::keyClick(&Main(), Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([gameMenu] { return QApplication::activePopupWidget() == gameMenu; }));
    QTest::keyClick(gameMenu, Qt::Key_S);
    EXPECT_TRUE(WaitFor([&opened] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, "choosePlayerDialog");
    Trigger("russianAction");
    ShowAndFocus();

    // Ctrl+Q leaves the game, saving as Exit does.
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Main().isVisible());
    tarvelo::SettingsRecord settings;
    tarvelo::LoadSettings(settings, Path("Opt.dat").toStdString());
    EXPECT_EQ(settings.LanguageIndex(), 2);
}

// Every level of the menus has a letter for each caption, no letter twice, in both languages.
TEST_F(KeyboardTest, EveryMenuCaptionHasItsOwnMnemonicInBothLanguages) {
    WriteRuntimeFolder(dir.path());
    Start();
    for (const char* language : {"russianAction", "englishAction"}) {
        Trigger(language);
        QList<QList<QString>> levels;
        QList<QString> bar;
        for (QAction* top : Main().menuBar()->actions())
            bar << top->text();
        levels << bar;
        for (QMenu* menu : Main().findChildren<QMenu*>()) {
            QList<QString> items;
            for (QAction* item : menu->actions())
                if (!item->isSeparator())
                    items << (item->menu() ? item->menu()->title() : item->text());
            levels << items;
        }
        for (const QList<QString>& level : levels) {
            QList<QChar> letters;
            for (const QString& caption : level) {
                const qsizetype at = caption.indexOf(QLatin1Char('&'));
                ASSERT_GE(at, 0) << caption.toStdString();
                ASSERT_LT(at + 1, caption.size());
                const QChar letter = caption[at + 1].toLower();
                EXPECT_FALSE(letters.contains(letter)) << caption.toStdString() << " in " << language;
                letters << letter;
            }
        }
    }
    EXPECT_EQ(Action("exitAction")->text(), "&Exit");
    EXPECT_EQ(Main().findChild<QMenu*>(QStringLiteral("soundMenu"))->title(), "S&ound"); // S is Skins'
}

TEST_F(KeyboardTest, DialogsWorkWithTabEnterAndEscape) {
    WriteRuntimeFolder(dir.path());
    Start();
    ShowAndFocus();
    // New player: the fields and buttons in order; Enter on the focused Ok adds the player.
    AnswerNextModal([this](QWidget* modal) {
        QTest::keyClicks(QApplication::activeModalWidget()->focusWidget(), QStringLiteral("Boris"));
        for (int field = 0; field < 2; ++field) {
            Key(Qt::Key_Tab);
            QTest::keyClicks(QApplication::activeModalWidget()->focusWidget(), QStringLiteral("pw"));
        }
        Key(Qt::Key_Tab);
        EXPECT_EQ(modal->focusWidget(), modal->findChild<QPushButton*>(QStringLiteral("okButton")));
        Key(Qt::Key_Return);
    });
    Trigger("newPlayerAction");
    EXPECT_EQ(Game().Registry().PlayerName(2), "Boris");
    // Enter on the focused Cancel, then Escape: nobody is added.
    for (const bool escape : {false, true}) {
        AnswerNextModal([this, escape](QWidget*) {
            QTest::keyClicks(QApplication::activeModalWidget()->focusWidget(), QStringLiteral("Nobody"));
            if (escape) {
                Key(Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < 4; ++i)
                Key(Qt::Key_Tab);
            Key(Qt::Key_Return);
        });
        Trigger("newPlayerAction");
    }
    EXPECT_TRUE(Game().Registry().PlayerName(3).empty());
    // Two players: both lists, then Start, from the keyboard.
    AnswerNextModal([this](QWidget*) {
        Key(Qt::Key_Down); // Anna in the first list
        Key(Qt::Key_Tab);
        Key(Qt::Key_B); // Boris in the second, found by his first letter
        Key(Qt::Key_Tab);
        Key(Qt::Key_Return);
    });
    Trigger("twoPlayersAction");
    EXPECT_TRUE(State().TwoPlayerActive);
    EXPECT_EQ(Label("secondNameLabel")->text(), "Boris");
    // A dialog shown again starts at its first control, wherever the focus was when it closed.
    AnswerNextModal([this](QWidget*) {
        Key(Qt::Key_Tab);
        Key(Qt::Key_Escape);
    });
    Key(Qt::Key_F2);
    SignInWithKeys();
    EXPECT_TRUE(Thumbnail(1)->isVisible()) << "the second showing took the list and the password";
    // Records and About close with Escape.
    for (const char* action : {"recordsAction", "aboutAction"}) {
        bool closed = false;
        AnswerNextModal([&closed, this](QWidget* modal) {
            Key(Qt::Key_Escape);
            closed = !modal->isVisible();
        });
        Trigger(action);
        EXPECT_TRUE(closed) << action;
    }
    EXPECT_EQ(mouse.presses, 0);
}

} // namespace

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
