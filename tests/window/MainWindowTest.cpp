// The main window on a small runtime folder made by the test: start-up and its failures, the
// board's pixels, single games from the gallery to their end, the animation, skins, language and
// shutdown. Every step is a player's: clicks on the window, menu commands, keys in the dialogs.

#include "tests/window/WindowTestFixture.h"
#include "tests/fixtures/FullRegistry.h"

#include "data/Settings.h"
#include "match/BestPlay.h"
#include "ui/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace windowtest;

TEST_F(GameWindowTest, StartsWithAnEmptyScorePanelAndEnabledGameCommands) {
    WriteRuntimeFolder(dir.path());
    Create();
    Main().Start();
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join("; ").toStdString();
    EXPECT_EQ(Label("firstTotalLabel")->text(), "0");
    EXPECT_EQ(Label("secondTotalLabel")->text(), "0");
    EXPECT_EQ(Label("differenceLabel")->text(), "0");
    EXPECT_EQ(Label("differenceLabel")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(Label("firstNameLabel")->text().isEmpty());
    EXPECT_TRUE(Label("secondNameLabel")->text().isEmpty());
    EXPECT_EQ(Label("differenceHeading")->text(), "Difference");
    EXPECT_EQ(Main().windowTitle(), "Tarvelo");
    EXPECT_TRUE(Action("singleGameAction")->isEnabled());
    EXPECT_EQ(State().MatchOver, 1);
    EXPECT_FALSE(AnimationTimer()->isActive());
    EXPECT_EQ(Area()->size(), QSize(560, 514));
    // The music starts once the window is on screen.
    EXPECT_TRUE(audio.starts.isEmpty());
    Main().show();
    EXPECT_TRUE(WaitFor([this] { return !audio.starts.isEmpty(); }));
    EXPECT_EQ(audio.starts, QList<bool>{true});
    // It opens at the default size, which is also the smallest it can be made; it can be made
    // larger and maximized.
    EXPECT_EQ(Area()->size(), QSize(560, 514));
    EXPECT_EQ(Main().minimumSizeHint().expandedTo(Main().minimumSize()), Main().size());
    EXPECT_GT(Main().maximumWidth(), 4000);
    EXPECT_TRUE(Main().windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(GameWindowTest, WithoutPlayersTheGameCommandsAreDisabled) {
    WriteRuntimeFolder(dir.path());
    tarvelo::SavePlayerRegistry(tarvelo::PlayerRegistry{}, Path("Rec.dat").toStdString());
    Start();
    for (const char* name : {"singleGameAction", "twoPlayersAction", "recordsAction"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("newPlayerAction")->isEnabled());
    EXPECT_TRUE(Action("rulesAction")->isEnabled());
    // Opening the Game menu keeps them disabled.
    auto* gameMenu = Main().findChild<QMenu*>(QStringLiteral("gameMenu"));
    gameMenu->popup(Main().mapToGlobal(QPoint(0, 0)));
    gameMenu->hide();
    EXPECT_FALSE(Action("singleGameAction")->isEnabled());
}

TEST_F(GameWindowTest, SkinTwoFromTheRegistryShowsItsHeader) {
    WriteRuntimeFolder(dir.path(), 2);
    Start();
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_EQ(Game().Registry().SkinNumber(), 2);
    const QImage header = Main().findChild<PictureControl*>(QStringLiteral("headerPicture"))->Picture();
    ASSERT_FALSE(header.isNull());
    EXPECT_TRUE(Near(header.pixelColor(100, 10), QColor(60, 10, 20)));
    // The key colour of the header is see-through.
    EXPECT_EQ(qAlpha(header.pixel(0, 45)), 0);
}

TEST_F(GameWindowTest, StartupFailuresNameTheirFileOnceEachAndTheWindowStillWorks) {
    WriteRuntimeFolder(dir.path());
    QFile::remove(Path("Opt.dat"));
    QFile::remove(Path("datas/cars/3.jpg"));
    QFile::remove(Path("datas/nature/nature2.jpg"));
    Start();
    ASSERT_EQ(prompt.errors.size(), 2) << prompt.errors.join("; ").toStdString();
    EXPECT_EQ(prompt.errors[0], Path("Opt.dat") + ": File not found");
    EXPECT_EQ(prompt.errors[1], "Cannot open file " + Path("datas/cars/3.jpg"));
    EXPECT_EQ(Label("differenceHeading")->text(), "Difference"); // built-in texts stand in for the file
    StartPicture(1);
    EXPECT_EQ(State().ColCount, 3);
    EXPECT_EQ(State().MatchOver, 0);
}

TEST_F(GameWindowTest, StartUpRemovesWhatCutShortSavesOfEarlierRunsLeft) {
    WriteRuntimeFolder(dir.path());
    // The id of a process that has ended, as a save killed part-way leaves it in the names.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const QString ended = QString::number(child);
    const QStringList leftovers = {".Opt.dat.tmp-" + ended + "-0", ".Rec.dat.tmp-" + ended + "-7",
                                   ".Rec.dat.tmp-" + QString::number(getpid()) + "-2"};
    // A save under way in another running copy of the game, and files that are no such leftovers.
    const QStringList kept = {".Rec.dat.tmp-" + QString::number(getppid()) + "-0", ".Opt.dat.tmp-notes",
                              ".Opt.dat.tmp-" + ended, "Opt.dat.tmp-" + ended + "-0"};
    for (const QString& name : leftovers + kept) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    Start();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFile::exists(Path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(Path(name))) << name.toStdString();
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(GameWindowTest, DamagedJpegGivesTheDecodersMessage) {
    WriteRuntimeFolder(dir.path());
    QFile file(Path("datas/girls/4.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 3);
    file.close();
    Start();
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains("JPEG", Qt::CaseInsensitive)) << prompt.errors[0].toStdString();
    EXPECT_TRUE(Images().FullPictures[22].isNull());
}

TEST_F(GameWindowTest, TakenCellsShowThePictureAndFreeCellsTheirTile) {
    WriteRuntimeFolder(dir.path());
    Start();
    SignIn();
    EXPECT_TRUE(Label("galleryHeading1")->isVisible());
    random.Script(tarvelo::testing::DigitsOf({"211", "333", "121"}));
    ClickThumbnail(1); // picture 1: 3 x 3, the player opens in row 2
    ASSERT_EQ(State().ColCount, 3);
    EXPECT_FALSE(Label("galleryHeading1")->isVisible());
    EXPECT_TRUE(Near(ShownAt(1, 1), TileColor(2))) << ShownAt(1, 1).name().toStdString();
    ClickCell(2, 2); // the player's 3; the computer answers in column 2
    EXPECT_TRUE(Near(ShownAt(2, 2), PictureColor(1))) << ShownAt(2, 2).name().toStdString();
    EXPECT_TRUE(Near(ShownAt(3, 3), TileColor(1)));
}

TEST_F(GameWindowTest, WonGameShowsThePictureThenOpensTheNextOne) {
    WriteRuntimeFolder(dir.path());
    Start();
    SignIn();
    EXPECT_FALSE(Game().Registry().PictureOpened(1, 2));
    random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    ClickThumbnail(1);
    EXPECT_EQ(Label("firstNameLabel")->text(), "Anna");
    EXPECT_EQ(Label("secondNameLabel")->text(), "Computer");
    EXPECT_TRUE(AnimationTimer()->isActive());
    // Column 1 holds nothing but the player's 3: after that move the computer has no reply.
    ClickCell(1, 2);
    EXPECT_EQ(audio.effects, 1);
    ASSERT_EQ(prompt.infos, QStringList{"Anna. You are the winner! We congratulate you!"});
    EXPECT_TRUE(State().PendingWin);
    EXPECT_FALSE(AnimationTimer()->isActive());
    // The win is the player's already, and on its way to disk, before the closing click.
    EXPECT_TRUE(Game().Registry().PictureOpened(1, 2));
    Game().FinishSaves();
    tarvelo::PlayerRegistry onDisk;
    tarvelo::LoadPlayerRegistry(onDisk, Path("Rec.dat").toStdString());
    EXPECT_TRUE(onDisk.PictureOpened(1, 2));
    // The whole picture is on show, without digits.
    EXPECT_TRUE(Near(ShownAt(3, 3), PictureColor(1)));
    QLabel* line = Label("statusLine");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "Click or press Enter to go on   ·   R: review the match");
    // The closing click only completes the game.
    ClickCell(2, 2);
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(State().PendingWin);
    EXPECT_TRUE(Game().Registry().PictureOpened(1, 2));
    EXPECT_TRUE(Thumbnail(2)->isVisible());
    EXPECT_TRUE(Near(Thumbnail(2)->Picture().pixelColor(1, 1), PictureColor(2)));  // lock gone
    EXPECT_FALSE(Near(Thumbnail(3)->Picture().pixelColor(6, 6), PictureColor(3))); // still locked
    EXPECT_EQ(audio.effects, 1);
}

// The result box is a real, blocking QMessageBox here: its own event loop runs while it is open. The
// game is closed from inside that loop, as a logout or Ctrl+C does, before the box is answered.
TEST_F(GameWindowTest, ALossIsCommittedBeforeItsRealBoxAndAQuitInsideTheBoxKeepsIt) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({2, 3});
    QtPrompt boxes;
    windows = std::make_unique<GameWindows>(GameFolders{dir.path(), dir.path()}, boxes, &audio, &random);
    boxes.ShowBoxesOver(&Main());
    windows->StartAndShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    StartPicture(3, tarvelo::testing::DigitsOf({"x1111", "x1111", "11111", "x1111", "7xxxx"}));
    ASSERT_EQ(State().ColCount, 5);

    QString boxText;
    bool closedInsideTheBox = false;
    tarvelo::PlayerRegistry onDiskAtTheQuit; // what a process ending with the quit leaves
    QTimer quitDuringTheBox;
    quitDuringTheBox.setInterval(20);
    QObject::connect(&quitDuringTheBox, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        quitDuringTheBox.stop();
        boxText = box->text();
        closedInsideTheBox = true;
        Main().close(); // the quit: both files written now
        tarvelo::LoadPlayerRegistry(onDiskAtTheQuit, Path("Rec.dat").toStdString());
        box->close();
    });
    quitDuringTheBox.start();
    ClickAt(&Main(), ClientPoint(CellCentre(1, 3)));
    ASSERT_TRUE(WaitFor([&] { return closedInsideTheBox; }, 5000));
    EXPECT_TRUE(Settle());
    EXPECT_EQ(boxText, "Anna. You lost.");
    EXPECT_EQ(Game().NestedRuleCommands(), 0);

    EXPECT_FALSE(onDiskAtTheQuit.PictureOpened(1, 3)) << "the relock was on disk when the game quit";
    EXPECT_TRUE(onDiskAtTheQuit.PictureOpened(1, 2));
    EXPECT_FALSE(Game().Registry().PictureOpened(1, 3));
}

TEST_F(GameWindowTest, LostGameRelocksTheNewestPicture) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({2, 3});
    Start();
    // 5 x 5, the player opens in row 3. Column 1 leaves the player a 1 and the computer a 7, after
    // which the player's row 5 is used up.
    StartPicture(3, tarvelo::testing::DigitsOf({"x1111", "x1111", "11111", "x1111", "7xxxx"}));
    ASSERT_EQ(State().ColCount, 5);
    // The result box stands over the board as it is: the computer's 7 taken, the picture there.
    QColor underTheBox;
    prompt.duringInfo = [&] { underTheBox = ShownAt(1, 5); };
    ClickCell(1, 3);
    ASSERT_EQ(prompt.infos, QStringList{"Anna. You lost."});
    EXPECT_TRUE(Near(underTheBox, PictureColor(3))) << underTheBox.name().toStdString();
    EXPECT_FALSE(State().SingleGameActive);
    EXPECT_FALSE(Game().Registry().PictureOpened(1, 3));
    EXPECT_TRUE(Game().Registry().PictureOpened(1, 2));
    EXPECT_TRUE(Thumbnail(1)->isVisible());
    EXPECT_EQ(Label("secondTotalLabel")->text(), "7");
    EXPECT_EQ(Label("differenceLabel")->palette().color(QPalette::WindowText), QColor(0, 255, 255));
}

TEST_F(GameWindowTest, ComputerOpensOnLevelFourAndLockedPicturesStartNothing) {
    WriteRuntimeFolder(dir.path());
    Start();
    SignIn();
    ClickThumbnail(4); // locked for a new player
    EXPECT_EQ(Game().Values().CurrentPicture, 4);
    EXPECT_FALSE(State().SingleGameActive);
    EXPECT_TRUE(Thumbnail(4)->isVisible());

    WriteRegistry({4});
    Restart();
    StartPicture(4, {3, 1, 4, 1, 5, 9, 2, 6});
    ASSERT_EQ(State().ColCount, 6);
    EXPECT_EQ(State().CursorCol, 4);
    EXPECT_GT(State().SecondTotal, 0);
    int taken = 0;
    for (int r = 1; r <= 6; ++r)
        taken += Board()[4][r] == tarvelo::CellTaken;
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(audio.effects, 0); // the computer's moves are silent
}

// None of the seven other windows is built at start-up, nor once the window is on screen and its
// music has started: each is built the first time it is needed, a dialog by the command that shows
// it (whether or not the main window was ever painted) and the analysis window by the computer's
// first search, and is the same one the next time.
TEST_F(GameWindowTest, EachOtherWindowIsBuiltOnlyWhenFirstNeeded) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({4});
    const auto analysisWindow = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("analysisWindow"))
                return window;
        return static_cast<QWidget*>(nullptr);
    };
    const auto dialog = [this](const char* name) { return Main().findChild<QDialog*>(QLatin1String(name)); };
    const char* const dialogs[] = {"newPlayerDialog",    "recordsDialog", "twoPlayerDialog",
                                   "choosePlayerDialog", "aboutBox",      "rulesViewer"};
    const auto built = [&] {
        QStringList names;
        for (const char* name : dialogs)
            if (dialog(name) != nullptr)
                names << QLatin1String(name);
        if (analysisWindow() != nullptr)
            names << QStringLiteral("analysisWindow");
        return names.join(QLatin1Char(' '));
    };

    Start();
    ASSERT_TRUE(WaitFor([&] { return !audio.starts.isEmpty(); })) << "the end of start-up";
    QTest::qWait(100); // whatever start-up still queued has run
    EXPECT_EQ(built(), "");

    QStringList opened;
    AnswerNextModal([&opened](QWidget* modal) { opened << modal->objectName(); });
    Trigger("aboutAction");
    EXPECT_EQ(built(), "aboutBox");
    QDialog* about = dialog("aboutBox");
    AnswerNextModal([&opened](QWidget* modal) { opened << modal->objectName(); });
    Trigger("aboutAction");
    EXPECT_EQ(opened, QStringList({"aboutBox", "aboutBox"}));
    EXPECT_EQ(dialog("aboutBox"), about) << "built again";

    // Signing in builds the choose-player dialog; the computer opens at level four, and its search
    // builds nothing: the analysis window comes only with its hidden key, and from then on takes
    // the account of every search.
    StartPicture(4);
    ASSERT_TRUE(State().SingleGameActive);
    EXPECT_GT(State().SecondTotal, 0);
    EXPECT_EQ(built(), "choosePlayerDialog aboutBox");
    EXPECT_EQ(analysisWindow(), nullptr);
    ASSERT_TRUE(ActivateAndWait(&Main()));
    QTest::keyClick(&Main(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(built(), "choosePlayerDialog aboutBox analysisWindow");
    ASSERT_NE(analysisWindow(), nullptr);
    EXPECT_TRUE(analysisWindow()->isVisible());
    auto* log = analysisWindow()->findChild<QPlainTextEdit*>(QStringLiteral("analysisLog"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->toPlainText(), "Memo1"); // the search before it was built wrote nothing for it
    StartPicture(4);
    EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral("Вариант хода=%1").arg(State().CursorRow)));

    // Never painted: the rules command still opens its viewer.
    windows.reset();
    Create();
    Main().Start();
    ASSERT_EQ(dialog("rulesViewer"), nullptr);
    QString shown;
    AnswerNextModal([&shown](QWidget* modal) { shown = modal->objectName(); });
    Action("rulesAction")->trigger(); // no key reaches a window that is not on screen
    EXPECT_EQ(shown, "rulesViewer");
}

// With nobody registered the board area says how to begin, and F2 creates the first player; from
// then on F2 starts a single game.
TEST_F(GameWindowTest, AFirstStartSaysHowToBeginAndF2CreatesThePlayer) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({}); // nobody yet
    Start();
    ASSERT_FALSE(Game().Registry().HasPlayers());
    QLabel* line = Label("statusLine");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "To begin, create a player: Game > New player (F2)");
    Trigger("russianAction");
    EXPECT_EQ(line->text(), QString::fromUtf8("Чтобы начать, создайте игрока: Игра > Новый игрок (F2)"));
    Trigger("englishAction");

    QString opened;
    AnswerNextModal([&opened](QWidget* modal) {
        opened = modal->objectName();
        QTest::keyClicks(modal->focusWidget(), QStringLiteral("Anna"));
        QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(modal->focusWidget(), QStringLiteral("secret"));
        QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(modal->focusWidget(), QStringLiteral("secret"));
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(ActivateAndWait(&Main()));
    QTest::keyClick(&Main(), Qt::Key_F2);
    EXPECT_EQ(opened, "newPlayerDialog");
    ASSERT_TRUE(Game().Registry().HasPlayers());
    EXPECT_FALSE(line->isVisible());

    AnswerNextModal([&opened](QWidget* modal) {
        opened = modal->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ASSERT_TRUE(ActivateAndWait(&Main()));
    QTest::keyClick(&Main(), Qt::Key_F2);
    EXPECT_EQ(opened, "choosePlayerDialog");
}

// Options > Computer > Strong: the computer plays best play (an optimal cell by the engine), and the
// choice is there again after a restart.
TEST_F(GameWindowTest, TheStrongComputerPlaysBestAndTheChoiceSurvivesARestart) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({3});
    Start();
    EXPECT_TRUE(Action("pictureStrengthAction")->isChecked());
    EXPECT_FALSE(Game().StrongComputer());
    Trigger("strongAction");
    EXPECT_TRUE(Action("strongAction")->isChecked());
    EXPECT_TRUE(Game().StrongComputer());
    Restart();
    EXPECT_TRUE(Action("strongAction")->isChecked());
    ASSERT_TRUE(Game().StrongComputer());

    StartPicture(3, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4, 3});
    ASSERT_EQ(State().ColCount, 5);
    tarvelo::BestPlayEngine engine(16);
    for (int move = 0; move < 3 && Game().CurrentMatch().TakesMoves(); ++move) {
        const tarvelo::Cell cell = Game().CurrentMatch().LegalCells().front();
        // The position the computer answers: the player's cell taken, the computer in its column.
        tarvelo::Board after = Board();
        after[cell.column][cell.row] = tarvelo::CellTaken;
        const int lead = State().SecondTotal - (State().FirstTotal + Board()[cell.column][cell.row]);
        const tarvelo::BestPlay best = engine.Solve(
            tarvelo::PlayPosition::FromBoard(after, 5, tarvelo::PlaySide::Second, cell.column, lead));
        ClickCell(cell.column, cell.row);
        if (best.optimal == 0)
            break; // the column was used up: no answer
        const tarvelo::MoveRecord reply = Game().CurrentMatch().History().back();
        ASSERT_EQ(reply.side, tarvelo::Side::Second);
        EXPECT_TRUE(best.optimal & (1u << (reply.cell.row - 1))) << "row " << reply.cell.row;
    }
}

TEST_F(GameWindowTest, GameCommandsOpenTheirDialogsAndEndTheRunningMatch) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    StartPicture(1);
    ASSERT_EQ(State().MatchOver, 0);
    // New player leaves the running match as it is.
    AnswerNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), "newPlayerDialog");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Trigger("newPlayerAction");
    EXPECT_EQ(State().MatchOver, 0);
    EXPECT_TRUE(State().SingleGameActive);

    // Two players: the match ends without a result, the dialog's Start begins a 5 x 5 match.
    AnswerNextModal([this](QWidget* modal) {
        ASSERT_EQ(modal->objectName(), "twoPlayerDialog");
        EXPECT_EQ(State().MatchOver, 1);
        EXPECT_FALSE(State().SingleGameActive);
        EXPECT_FALSE(AnimationTimer()->isActive());
        AnswerTwoPlayers(modal);
    });
    Trigger("twoPlayersAction");
    EXPECT_TRUE(prompt.infos.isEmpty());
    EXPECT_EQ(Label("firstNameLabel")->text(), "Anna");
    EXPECT_EQ(Label("secondNameLabel")->text(), "Boris");
    EXPECT_EQ(State().ColCount, 5);
    EXPECT_TRUE(State().TwoPlayerActive);
    EXPECT_TRUE(AnimationTimer()->isActive());
    // The board lies over the plain background: a taken cell shows it from the next animation tick.
    ClickCell(1, 3);
    EXPECT_TRUE(WaitFor([this] { return Near(ShownAt(1, 3), BackgroundColor(1)); }, 1000));

    AnswerNextModal([](QWidget* modal) { EXPECT_EQ(modal->objectName(), "choosePlayerDialog"); });
    Trigger("singleGameAction");
    EXPECT_FALSE(State().TwoPlayerActive);
    for (const auto& [action, dialog] :
         {std::pair{"recordsAction", "recordsDialog"}, std::pair{"rulesAction", "rulesViewer"},
          std::pair{"aboutAction", "aboutBox"}}) {
        QString opened;
        AnswerNextModal([&opened](QWidget* modal) { opened = modal->objectName(); });
        Trigger(action);
        EXPECT_EQ(opened, dialog) << action;
    }
}

TEST_F(GameWindowTest, TimerShowsFramesInOrderAndBlinksTheMover) {
    WriteRuntimeFolder(dir.path());
    Start();
    StartPicture(1);
    QList<int> frames;
    QList<bool> visible;
    QImage board, shown;
    // Connected after the window's own handler, so each tick is seen once it has been drawn.
    QObject::connect(AnimationTimer(), &QTimer::timeout, &Main(), [&] {
        if (frames.size() == 12)
            return;
        frames << Images().AnimationPhase - 1;
        visible << MainWindow::LabelShown(Label("firstNameLabel"));
        board = Images().BoardImage;
        shown = Images().AnimationImage;
    });
    ASSERT_TRUE(WaitFor([&] { return frames.size() == 12; }));
    EXPECT_EQ(frames, (QList<int>{0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}));
    // Hidden at the first tick, shown again at the fifth, hidden at the tenth.
    EXPECT_EQ(visible,
              (QList<bool>{false, false, false, false, true, true, true, true, true, false, false, false}));
    EXPECT_TRUE(MainWindow::LabelShown(Label("secondNameLabel")));
    // The frames are drawn over the free cells of the player's row only.
    const int w = Images().CellWidth, h = Images().CellHeight;
    EXPECT_NE(shown.copy(0, h, w, h), board.copy(0, h, w, h));
    EXPECT_EQ(shown.copy(0, 0, w, h), board.copy(0, 0, w, h));
}

TEST_F(GameWindowTest, SkinsChangeOnlyBetweenMatchesAndFailuresKeepTheOldSkin) {
    WriteRuntimeFolder(dir.path());
    Start();
    auto* optionsMenu = Main().findChild<QMenu*>(QStringLiteral("optionsMenu"));
    auto* skinsMenu = Main().findChild<QMenu*>(QStringLiteral("skinsMenu"));
    auto openOptions = [&] {
        optionsMenu->popup(Main().mapToGlobal(QPoint(0, 0)));
        optionsMenu->hide();
    };
    openOptions();
    EXPECT_TRUE(skinsMenu->isEnabled());
    StartPicture(1);
    openOptions();
    EXPECT_FALSE(skinsMenu->isEnabled());
    AnswerNextModal([](QWidget*) {}); // Single game ends the match without a result
    Trigger("singleGameAction");
    openOptions();
    EXPECT_TRUE(skinsMenu->isEnabled());

    EXPECT_TRUE(Action("skinOneAction")->isChecked());
    Trigger("skinTwoAction");
    EXPECT_EQ(Game().Registry().SkinNumber(), 2);
    EXPECT_TRUE(Near(Images().BackgroundImage.pixelColor(5, 5), BackgroundColor(2)));
    EXPECT_TRUE(Action("skinTwoAction")->isChecked());
    EXPECT_FALSE(Action("skinOneAction")->isChecked());
    QFile::remove(Path("datas/Border.bmp"));
    Trigger("skinOneAction");
    ASSERT_EQ(prompt.errors, QStringList{"Cannot open file " + Path("datas/Border.bmp")});
    EXPECT_EQ(Game().Registry().SkinNumber(), 2);
    EXPECT_TRUE(Near(Images().BackgroundImage.pixelColor(5, 5), BackgroundColor(2)));
    EXPECT_TRUE(Action("skinTwoAction")->isChecked()) << "the check stays on the skin in use";
}

TEST_F(GameWindowTest, LanguageSwitchReachesEverythingVisibleAndSurvivesARestart) {
    // Qt's own texts, as an edit field's context menu shows them.
    const auto qtSpeaksEnglish = [] {
        QLineEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        for (QAction* item : menu->actions())
            if (item->text().startsWith(QLatin1String("&Copy")))
                return true;
        return false;
    };
    WriteRuntimeFolder(dir.path());
    Start();
    EXPECT_TRUE(qtSpeaksEnglish());
    StartPicture(1);
    Trigger("russianAction");
    EXPECT_FALSE(qtSpeaksEnglish()) << "Qt's texts follow the game's language";
    EXPECT_TRUE(Action("russianAction")->isChecked());
    EXPECT_FALSE(Action("englishAction")->isChecked());
    EXPECT_EQ(Main().findChild<QMenu*>(QStringLiteral("gameMenu"))->title(), "&Игра");
    EXPECT_EQ(Action("exitAction")->text(), "&Выход");
    EXPECT_EQ(Action("sfxAction")->text(), "&Эфекты");
    EXPECT_EQ(Label("differenceHeading")->text(), "Разница");
    EXPECT_EQ(Label("secondNameLabel")->text(), "Компьютер");
    EXPECT_EQ(Label("galleryHeading4")->text(), "Девушки");
    EXPECT_EQ(Action("russianAction")->text(), "&Русский");
    // The other windows take the new texts the next time they open.
    QString newPlayerTitle, okText;
    AnswerNextModal([&](QWidget* modal) {
        newPlayerTitle = modal->windowTitle();
        okText = modal->findChild<QPushButton*>(QStringLiteral("okButton"))->text();
    });
    Trigger("newPlayerAction");
    EXPECT_EQ(newPlayerTitle, "Новый игрок");
    EXPECT_EQ(okText, "&Да");
    Trigger("exitAction");
    Restart();
    EXPECT_TRUE(Action("russianAction")->isChecked());
    EXPECT_EQ(Action("singleGameAction")->text(), "&Одиночная игра");
    Trigger("englishAction");
    EXPECT_TRUE(qtSpeaksEnglish());
}

TEST_F(GameWindowTest, ClosingSavesBothFilesAndAFailedSaveLosesNothingElse) {
    WriteRuntimeFolder(dir.path());
    Start();
    StartPicture(1);
    Trigger("russianAction");
    // Rec.dat becomes a folder: its save fails, the settings save must still happen.
    QFile::remove(Path("Opt.dat"));
    QFile::remove(Path("Rec.dat"));
    QDir().mkdir(Path("Rec.dat"));
    Trigger("exitAction");
    EXPECT_FALSE(Main().isVisible());
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].startsWith(Path("Rec.dat") + ": ")) << prompt.errors[0].toStdString();
    EXPECT_EQ(audio.stops, 1);
    // Once shutdown has started, nothing lays the board out again.
    const int cellWidth = Images().CellWidth;
    static_cast<TwoPlayerHost&>(Game()).TwoPlayersChosen("Anna", "Anna");
    EXPECT_EQ(Images().CellWidth, cellWidth);
    tarvelo::SettingsRecord settings;
    tarvelo::LoadSettings(settings, Path("Opt.dat").toStdString());
    EXPECT_EQ(settings.LanguageIndex(), 2);

    QDir().rmdir(Path("Rec.dat"));
    Restart();
    Trigger("skinTwoAction");
    Main().close(); // the close box does what Exit does
    tarvelo::PlayerRegistry registry;
    tarvelo::LoadPlayerRegistry(registry, Path("Rec.dat").toStdString());
    EXPECT_EQ(registry.SkinNumber(), 2);
    EXPECT_EQ(std::filesystem::file_size(Path("Rec.dat").toStdString()), 3560u);
}

// A save runs on the writing thread while the game goes on; its failure comes back to this thread
// through the event loop and is said then, once, not only when the game ends.
TEST_F(GameWindowTest, ASaveThatFailsDuringPlayIsSaidWhileTheGameRuns) {
    WriteRuntimeFolder(dir.path());
    Start();
    QFile::remove(Path("Rec.dat"));
    QDir().mkdir(Path("Rec.dat"));
    Trigger("skinTwoAction");
    ASSERT_TRUE(WaitFor([this] { return !prompt.errors.isEmpty(); }));
    EXPECT_TRUE(prompt.errors[0].startsWith(Path("Rec.dat") + ": ")) << prompt.errors[0].toStdString();
    EXPECT_TRUE(Main().isVisible());
    Trigger("skinOneAction"); // fails again: nothing more is said
    QTest::qWait(200);
    EXPECT_EQ(prompt.errors.size(), 1);

    QDir().rmdir(Path("Rec.dat"));
    Trigger("skinTwoAction");
    ASSERT_TRUE(WaitFor([this] { return QFile::exists(Path("Rec.dat")); }));
    Trigger("exitAction");
    tarvelo::PlayerRegistry registry;
    tarvelo::LoadPlayerRegistry(registry, Path("Rec.dat").toStdString());
    EXPECT_EQ(registry.SkinNumber(), 2);
    EXPECT_EQ(prompt.errors.size(), 1);
}

// ---- what a player's clicks may and may not do ----

TEST_F(GameWindowTest, ClicksOnTheScorePanelAreNotMovesButTheRowsBelowItAre) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    StartTwoPlayers();
    ASSERT_TRUE(State().TwoPlayerActive);
    // The first side takes (3, 3): the second side moves in column 3, which runs under the
    // difference in the middle of the panel.
    ClickCell(3, 3);
    ASSERT_FALSE(State().FirstSideToMove);
    ASSERT_EQ(State().CursorCol, 3);
    const tarvelo::Board before = Board();
    // Every control of the panel, its border and the frame round the difference: none is a click
    // on the board, although each lies above row 1 of some column.
    for (const char* name : {"firstNameLabel", "secondNameLabel", "differenceHeading", "firstTotalLabel",
                             "secondTotalLabel", "differenceLabel"}) {
        QLabel* label = Label(name);
        ClickAt(&Main(), label->mapTo(&Main(), label->rect().center()));
        EXPECT_EQ(Board(), before) << name;
    }
    const int column3 = 2 * Images().CellWidth + 10;
    for (const QPoint at : {QPoint(column3, 1), QPoint(column3, 15), QPoint(240, 20), QPoint(column3, 47)})
        ClickClient(at);
    EXPECT_EQ(Board(), before);
    EXPECT_FALSE(State().FirstSideToMove);
    EXPECT_EQ(audio.effects, 1);

    // The two pixel rows between the panel and the board are the board's, in row 1.
    ClickClient({column3, 48});
    EXPECT_TRUE(State().FirstSideToMove);
    EXPECT_EQ(State().CursorRow, 1);
    EXPECT_EQ(Board()[3][1], tarvelo::CellTaken);
    ClickClient({10, 49}); // the first side takes (1, 1) through the other row above the board
    EXPECT_FALSE(State().FirstSideToMove);
    EXPECT_EQ(Board()[1][1], tarvelo::CellTaken);
}

TEST_F(GameWindowTest, AClickOnThePanelDoesNotCloseAWonGame) {
    WriteRuntimeFolder(dir.path());
    Start();
    StartPicture(1, tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    ClickCell(1, 2);
    ASSERT_TRUE(State().PendingWin);
    QLabel* heading = Label("differenceHeading");
    ClickAt(&Main(), heading->mapTo(&Main(), heading->rect().center()));
    EXPECT_TRUE(State().PendingWin);
    EXPECT_FALSE(Thumbnail(1)->isVisible());
    ClickCell(2, 2);
    EXPECT_FALSE(State().PendingWin);
}

TEST_F(GameWindowTest, ADoubleClickIsOneClick) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({2, 3});
    Start();
    SignIn();
    random.Script({1});
    // On a thumbnail: the game starts, and the second half of the double-click, which lands on the
    // board that has just appeared, is not the player's first move.
    DoubleClickAt(&Main(), ClientPoint(Thumbnail(3)->geometry().center()));
    ASSERT_TRUE(State().SingleGameActive);
    EXPECT_EQ(State().FirstTotal, 0);
    EXPECT_EQ(audio.effects, 0);

    // On the board: one move, not a move and a second click.
    DoubleClickAt(&Main(), ClientPoint(CellCentre(1, 3)));
    EXPECT_EQ(audio.effects, 1);
    EXPECT_EQ(State().FirstTotal, 1);

    // The closing click of a won game: the gallery appears under the pointer, and the second half
    // of the double-click does not start the game of the thumbnail there.
    AnswerNextModal([](QWidget*) {});
    Trigger("singleGameAction");
    SignIn();
    random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    ClickThumbnail(1);
    ClickCell(1, 2);
    ASSERT_TRUE(State().PendingWin);
    DoubleClickAt(&Main(), ClientPoint(Thumbnail(2)->geometry().center()));
    EXPECT_FALSE(State().PendingWin);
    EXPECT_TRUE(Thumbnail(2)->isVisible());
    EXPECT_FALSE(State().SingleGameActive);
}

TEST_F(GameWindowTest, NamesAreShownAsTheyWereTypedNotAsMarkup) {
    WriteRuntimeFolder(dir.path());
    const QString first = QStringLiteral("<b>Ann</b>");
    const QString second = QStringLiteral("Bo<br>b");
    {
        tarvelo::PlayerRegistry registry;
        registry.AddPlayer(first.toStdString(), "secret");
        registry.AddPlayer(second.toStdString(), "secret");
        tarvelo::SavePlayerRegistry(registry, Path("Rec.dat").toStdString());
    }
    Start();
    AnswerNextModal([](QWidget* modal) {
        auto* second = modal->findChild<QComboBox*>(QStringLiteral("secondList"));
        QTest::keyClick(second, Qt::Key_Down);
        QTest::keyClick(second, Qt::Key_Down);
        QTest::keyClick(modal->findChild<QComboBox*>(QStringLiteral("firstList")), Qt::Key_Down);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("startButton")), Qt::LeftButton);
    });
    Trigger("twoPlayersAction");
    // Shown as markup, "<b>Ann</b>" would be the three letters of "Ann" and "Bo<br>b" two short lines.
    for (const auto& [label, name] :
         {std::pair{Label("firstNameLabel"), first}, std::pair{Label("secondNameLabel"), second}}) {
        EXPECT_EQ(label->text(), name);
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(name))
            << name.toStdString();
        EXPECT_LT(label->sizeHint().height(), 2 * label->fontMetrics().height()) << name.toStdString();
    }

    // The end-of-match box, as the game shows it.
    QtPrompt real(&Main());
    QString shown;
    int shownWidth = 0;
    AnswerNextModal([&](QWidget* modal) {
        auto* text = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        shown = text->text();
        shownWidth = text->sizeHint().width();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    const QString message = first + QStringLiteral(". You are the winner!");
    real.info(message);
    EXPECT_EQ(shown, message);
    EXPECT_GE(shownWidth, Main().fontMetrics().horizontalAdvance(message) * 9 / 10);
}

// ---- a full registry ----

class FullRegistryTest : public GameWindowTest {
protected:
    // Players P1 .. P50, each with the password "pw<n>" (the shipped full registry), and the folder
    // of the game's files.
    void SetUp() override {
        GameWindowTest::SetUp();
        WriteRuntimeFolder(dir.path());
        tarvelo::SavePlayerRegistry(fixtures::LoadFullRegistry(), Path("Rec.dat").toStdString());
    }
    // Game > New player, answered with keys: name, Tab, password, Tab, password, Enter.
    void AddNewcomer() {
        AnswerNextModal([](QWidget* modal) {
            QTest::keyClicks(modal->focusWidget(), QStringLiteral("Newcomer"));
            for (int field = 0; field < 2; ++field) {
                QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
                QTest::keyClicks(modal->focusWidget(), QStringLiteral("new"));
            }
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
        Trigger("newPlayerAction");
    }
    void WinPictureOne() {
        ClickCell(1, 2);
    }
};

TEST_F(FullRegistryTest, TheRunningGameStaysWithItsPlayerWhenANewPlayerMovesEveryoneUp) {
    Start();
    SignIn("pw50", 49);
    random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    ClickThumbnail(1);
    ASSERT_TRUE(State().SingleGameActive);
    AddNewcomer();
    ASSERT_EQ(Game().Registry().PlayerName(50), "Newcomer");
    ASSERT_EQ(Game().Registry().PlayerName(49), "P50");
    EXPECT_EQ(Game().Values().CurrentPlayer, 49);

    WinPictureOne();
    ASSERT_TRUE(State().PendingWin);
    ClickCell(2, 2);
    EXPECT_TRUE(Game().Registry().PictureOpened(49, 2)) << "the win lands on P50's row";
    EXPECT_FALSE(Game().Registry().PictureOpened(50, 2));
    EXPECT_EQ(Game().Registry().CountOpenedPictures(50), 4);
    EXPECT_FALSE(Game().Registry().PictureOpened(48, 2));
    // The gallery shows P50's pictures: 2 is open now, 3 still locked.
    EXPECT_TRUE(Near(Thumbnail(2)->Picture().pixelColor(6, 6), PictureColor(2)));
    EXPECT_FALSE(Near(Thumbnail(3)->Picture().pixelColor(6, 6), PictureColor(3)));
}

TEST_F(FullRegistryTest, WhenTheRunningGamesPlayerIsDroppedTheGameEndsWithoutAResult) {
    Start();
    SignIn("pw1", 0);
    random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    ClickThumbnail(1);
    ASSERT_TRUE(State().SingleGameActive);
    AddNewcomer();
    ASSERT_EQ(Game().Registry().PlayerName(1), "P2");
    EXPECT_EQ(Game().Values().CurrentPlayer, 0);
    EXPECT_FALSE(State().SingleGameActive);
    EXPECT_EQ(State().MatchOver, 1);
    EXPECT_FALSE(AnimationTimer()->isActive());
    EXPECT_TRUE(prompt.infos.isEmpty());
    // Nothing of the game answers a click any more, and P2 (now in slot 1) keeps its pictures.
    WinPictureOne();
    EXPECT_FALSE(State().PendingWin);
    EXPECT_EQ(Game().Registry().CountOpenedPictures(1), 4);
    EXPECT_FALSE(Thumbnail(1)->isVisible());
}

TEST_F(FullRegistryTest, AWonPictureOfTheDroppedPlayerIsNotCompletedForAnyone) {
    Start();
    SignIn("pw1", 0);
    random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    ClickThumbnail(1);
    WinPictureOne();
    ASSERT_TRUE(State().PendingWin);
    AddNewcomer();
    EXPECT_FALSE(State().PendingWin);
    ClickCell(2, 2);
    EXPECT_FALSE(Thumbnail(1)->isVisible()) << "no gallery without a player";
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot)
        EXPECT_FALSE(Game().Registry().PictureOpened(slot, 2)) << slot;
}

} // namespace

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
