// The main window on a small runtime folder made by the test: start-up and its failures, the
// board's pixels, a single game from the gallery to its end, the animation, skins, language and
// shutdown. Runs on Qt's offscreen platform with recording fakes for message boxes and sound.

#include "tests/window/WindowFixture.h"
#include "ui/Unit3.h"

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Random.h"
#include "ui/GameAudio.h"
#include "ui/Prompt.h"
#include "ui/Unit3Widgets.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace windowtest;

// Each test runs with a fresh temporary folder as the working directory, so relative names such as
// Opt.dat, Rec.dat and datas/... resolve inside it. WriteRuntimeFolder fills the folder before
// Start builds the window.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the temporary folder could not be made, the test stops before the working directory
        // changes.
        ASSERT_TRUE(dir.isValid());
        // Saved so that TearDown can return the process to where it was; otherwise later tests
        // would start inside a deleted folder.
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        // The window goes first, while the test folder is still current and the fakes it points to
        // are still alive.
        form.reset();
        QDir::setCurrent(previous);
    }
    // A test that calls Start twice gets a second window; assigning to the unique_ptr destroys the
    // first one.
    void Start() {
        // Both folders handed to the window are the test folder. The prompt, audio and random
        // objects are passed by pointer and stay owned by the fixture.
        form = std::make_unique<TForm3>(GameFolders{dir.path(), dir.path()}, &prompt, &audio, &random);
        form->Start();
    }
    // Client-area centre of board cell (c, r).
    QPoint CellCentre(int c, int r) const {
        // The board starts 50 pixels below the top of the client area. With CellWidth 40 and
        // CellHeight 30, cell (2, 3) gives x = 40 + 20 = 60 and y = 50 + 60 + 15 = 125.
        return {(c - 1) * form->CellWidth + form->CellWidth / 2, 50 + (r - 1) * form->CellHeight + form->CellHeight / 2};
    }
    void ClickCell(int c, int r) {
        const QPoint p = CellCentre(c, r);
        // The move comes first because the click acts on the position reported by the last move.
        form->FormMouseMove(p.x(), p.y());
        form->FormClick();
    }
    QColor BoardPixel(int c, int r) const {
        const QPoint p = CellCentre(c, r);
        // BoardImage holds the board alone, so the 50-pixel offset is taken back off the y
        // coordinate.
        return form->BoardImage.pixelColor(p.x(), p.y() - 50);
    }
    // Indexed as [column][row], both starting at 1, as the tests below use it.
    tarvelo::Board& Board() { return form->match().board; }
    tarvelo::MatchState& State() { return form->match().state; }

    QTemporaryDir dir;
    QString previous;
    RecordingPrompt prompt;
    RecordingAudio audio;
    OnesRandom random;
    // Declared last, so it is destroyed before the fakes whose addresses it holds, even without
    // TearDown.
    std::unique_ptr<TForm3> form;
};

TEST_F(WindowTest, StartsWithAnEmptyScorePanelAndEnabledGameCommands) {
    WriteRuntimeFolder(dir.path());
    Start();
    // On failure, the joined messages are printed to show what went wrong.
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join("; ").toStdString();
    EXPECT_EQ(form->Label3->text(), "0");
    EXPECT_EQ(form->Label4->text(), "0");
    EXPECT_EQ(form->Label6->text(), "0");
    EXPECT_EQ(form->Label6->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(form->Label1->text().isEmpty());
    EXPECT_TRUE(form->Label2->text().isEmpty());
    EXPECT_EQ(form->Label5->text(), "Difference");
    EXPECT_EQ(form->windowTitle(), "Tarvelo");
    EXPECT_TRUE(form->N3->isEnabled());
    // MatchOver is 1 while no match is running, and the animation timer stays off until a match
    // starts.
    EXPECT_EQ(State().MatchOver, 1);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->client()->size(), QSize(560, 514));
    // The music starts once the window is on screen.
    EXPECT_TRUE(audio.starts.isEmpty());
    form->show();
    // The music starts from an event handled after show, so the event loop is spun up to 50 times,
    // 20 ms each, until the first start is recorded.
    for (int i = 0; i < 50 && audio.starts.isEmpty(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(audio.starts, QList<bool>{true});
    // Equal minimum and maximum sizes mean the window's size is fixed.
    EXPECT_EQ(form->minimumSize(), form->maximumSize()); // the user cannot resize it
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(WindowTest, WithoutPlayersTheGameCommandsAreDisabled) {
    WriteRuntimeFolder(dir.path());
    // Saving an empty registry in place of the fixture's one leaves the window with no players.
    QFile::remove("Rec.dat");
    tarvelo::SavePlayerRegistry(tarvelo::PlayerRegistry{}, "Rec.dat");
    Start();
    EXPECT_FALSE(form->N3->isEnabled());
    EXPECT_FALSE(form->N4->isEnabled());
    EXPECT_FALSE(form->N5->isEnabled());
    EXPECT_TRUE(form->N2->isEnabled());
    EXPECT_TRUE(form->N11->isEnabled());
    // Running N1Click must not enable the game commands while there are no players.
    form->N1Click();
    EXPECT_FALSE(form->N3->isEnabled());
}

TEST_F(WindowTest, SkinTwoFromTheRegistryShowsItsHeader) {
    WriteRuntimeFolder(dir.path(), 2);
    Start();
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_EQ(form->registry().SkinNumber(), 2);
    const QImage header = form->Image1->picture();
    ASSERT_FALSE(header.isNull());
    // Near allows for the small colour error of a decoded compressed image.
    EXPECT_TRUE(Near(header.pixelColor(100, 10), QColor(60, 10, 20)));
    // The key colour of the header is see-through.
    EXPECT_EQ(qAlpha(header.pixel(0, 45)), 0);
}

TEST_F(WindowTest, StartupFailuresAreReportedOnceEachAndTheWindowStillWorks) {
    WriteRuntimeFolder(dir.path());
    QFile::remove("Opt.dat");
    QFile::remove("datas/cars/3.jpg");
    QFile::remove("datas/nature/nature2.jpg");
    Start();
    // Exactly two failures are expected, the missing settings file and the missing cars picture;
    // the missing nature picture adds no message.
    ASSERT_EQ(prompt.errors.size(), 2) << prompt.errors.join("; ").toStdString();
    EXPECT_EQ(prompt.errors[0], dir.filePath("Opt.dat") + ": File not found");
    EXPECT_EQ(prompt.errors[1], "Cannot open file " + dir.filePath("datas/cars/3.jpg"));
    EXPECT_EQ(form->Label5->text(), "Difference"); // built-in texts stand in for the missing file
    // A game still starts after the failed loads.
    form->singlePlayerChosen(1, "Anna");
    form->ImageClick(1);
    EXPECT_EQ(State().ColCount, 3);
    EXPECT_EQ(State().MatchOver, 0);
}

TEST_F(WindowTest, DamagedJpegGivesTheDecodersMessage) {
    WriteRuntimeFolder(dir.path());
    QFile file("datas/girls/4.jpg");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // Cutting the file to a third leaves a JPEG that begins correctly but ends early, so the
    // decoder reports an error.
    file.resize(bytes.size() / 3);
    file.close();
    Start();
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains("JPEG", Qt::CaseInsensitive)) << prompt.errors[0].toStdString();
    EXPECT_TRUE(form->FullPictures[22].isNull());
}

TEST_F(WindowTest, TakenCellsShowThePictureAndFreeCellsTheirTile) {
    WriteRuntimeFolder(dir.path());
    Start();
    form->singlePlayerChosen(1, "Anna");
    EXPECT_TRUE(form->StaticTexts[0]->isVisibleTo(form.get()));
    form->ImageClick(1); // picture 1: 3 x 3, the player opens in row 2
    ASSERT_EQ(State().ColCount, 3);
    EXPECT_FALSE(form->StaticTexts[0]->isVisibleTo(form.get()));
    // A free cell holding digit 2 shows its tile, and a taken cell shows the picture beneath it.
    Board()[1][1] = 2;
    Board()[2][1] = tarvelo::CellTaken;
    form->ComposeBoard(false);
    EXPECT_TRUE(Near(BoardPixel(1, 1), TileColor(2))) << BoardPixel(1, 1).name().toStdString();
    EXPECT_TRUE(Near(BoardPixel(2, 1), PictureColor(1))) << BoardPixel(2, 1).name().toStdString();
    EXPECT_TRUE(Near(BoardPixel(3, 3), TileColor(1)));
}

TEST_F(WindowTest, WonGameShowsThePictureThenOpensTheNextOne) {
    WriteRuntimeFolder(dir.path());
    Start();
    form->singlePlayerChosen(1, "Anna");
    // Before this win, picture 2 is still locked for player 1.
    EXPECT_FALSE(form->registry().PictureOpened(1, 2));
    form->ImageClick(1);
    EXPECT_EQ(form->Label1->text(), "Anna");
    EXPECT_EQ(form->Label2->text(), "Computer");
    // The animation timer runs while a single game is in progress.
    EXPECT_TRUE(form->Timer1->isActive());
    // Column 1 holds nothing but the player's 3: after that move the computer has no reply.
    Board()[1][1] = tarvelo::CellTaken;
    Board()[1][2] = 3;
    Board()[1][3] = tarvelo::CellTaken;
    ClickCell(1, 2);
    // One sound effect for the player's move.
    EXPECT_EQ(audio.effects, 1);
    ASSERT_EQ(prompt.infos, QStringList{"Anna. You are the winner! We congratulate you!"});
    EXPECT_TRUE(State().PendingWin);
    EXPECT_FALSE(form->Timer1->isActive());
    // The whole picture is on show, without digits.
    EXPECT_TRUE(Near(BoardPixel(3, 3), PictureColor(1)));
    // The closing click only completes the game.
    ClickCell(2, 2);
    EXPECT_FALSE(State().PendingWin);
    EXPECT_TRUE(form->registry().PictureOpened(1, 2));
    // Picture 2's thumbnail is now shown in the gallery.
    EXPECT_TRUE(form->Images[2]->isVisibleTo(form.get()));
    // Picture 2's lock overlay is gone, so its corner shows the picture's own colour.
    EXPECT_TRUE(Near(form->Images[2]->picture().pixelColor(1, 1), PictureColor(2)));   // lock gone
    EXPECT_FALSE(Near(form->Images[3]->picture().pixelColor(6, 6), PictureColor(3))); // still locked
    // The closing click played no further effect.
    EXPECT_EQ(audio.effects, 1);
}

TEST_F(WindowTest, LostGameRelocksTheNewestPicture) {
    WriteRuntimeFolder(dir.path());
    Start();
    // With pictures 2 and 3 opened, picture 3 is the newest, so it is the one a loss locks again.
    form->registry().SetPictureOpened(1, 2, true);
    form->registry().SetPictureOpened(1, 3, true);
    form->singlePlayerChosen(1, "Anna");
    form->ImageClick(3); // 5 x 5, the player opens in row 3
    ASSERT_EQ(State().ColCount, 5);
    // Column 1 and row 5 are filled with taken cells; two cells get digits back just below.
    for (int r = 1; r <= 5; ++r) {
        Board()[1][r] = tarvelo::CellTaken;
        Board()[r][5] = tarvelo::CellTaken;
    }
    // The player's only move in row 3 is column 1, with digit 1.
    Board()[1][3] = 1;
    Board()[1][5] = 9; // the computer's only reply; row 5 is then used up
    ClickCell(1, 3);
    ASSERT_EQ(prompt.infos, QStringList{"Anna. You lost."});
    EXPECT_FALSE(State().SingleGameActive);
    // Only the newest picture is locked again; picture 2 stays open.
    EXPECT_FALSE(form->registry().PictureOpened(1, 3));
    EXPECT_TRUE(form->registry().PictureOpened(1, 2));
    EXPECT_TRUE(form->Images[1]->isVisibleTo(form.get()));
    // The computer's 9 against the player's 1 gives it 9 points.
    EXPECT_EQ(form->Label4->text(), "9");
    // Once the computer leads, the difference label is no longer white.
    EXPECT_EQ(form->Label6->palette().color(QPalette::WindowText), QColor(0, 255, 255));
}

TEST_F(WindowTest, ComputerOpensOnLevelFourAndLockedPicturesStartNothing) {
    WriteRuntimeFolder(dir.path());
    Start();
    form->singlePlayerChosen(1, "Anna");
    // Picture 4 is still locked, so the click only records the choice.
    form->ImageClick(4); // locked for a new player
    EXPECT_EQ(form->CurrentPicture, 4);
    EXPECT_FALSE(State().SingleGameActive);
    form->registry().SetPictureOpened(1, 4, true);
    // Now unlocked, picture 4 gives a 6 x 6 board on which the computer moves first.
    form->ImageClick(4);
    ASSERT_EQ(State().ColCount, 6);
    EXPECT_EQ(State().CursorCol, 4);
    // The computer's opening move has already scored.
    EXPECT_GT(State().SecondTotal, 0);
    int taken = 0;
    for (int r = 1; r <= 6; ++r)
        taken += Board()[4][r] == tarvelo::CellTaken;
    // Exactly one cell in the computer's column is taken after its opening move.
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(audio.effects, 0); // the computer's moves are silent
}

TEST_F(WindowTest, GameCommandsOpenTheirDialogsAndEndTheRunningMatch) {
    WriteRuntimeFolder(dir.path());
    Start();
    // Plain QDialogs stand in, because the test only checks which dialog the window asks to show.
    QDialog newPlayer, records, twoPlayers, choosePlayer, about, rules;
    int languagePushes = 0;
    form->setNewPlayerDialog(&newPlayer, [&languagePushes] { ++languagePushes; });
    form->setRecordsDialog(&records);
    form->setTwoPlayerDialog(&twoPlayers);
    form->setChoosePlayerDialog(&choosePlayer);
    form->setAboutBox(&about);
    form->setRulesViewer(&rules);
    QList<QDialog*> shown;
    // The runner records each dialog instead of running it modally, so the test never blocks.
    form->setModalRunner([&shown](QDialog* dialog) { shown << dialog; });

    form->singlePlayerChosen(1, "Anna");
    form->ImageClick(1);
    ASSERT_EQ(State().MatchOver, 0);
    form->N2Click(); // New player leaves the running match as it is
    EXPECT_EQ(State().MatchOver, 0);
    EXPECT_TRUE(State().SingleGameActive);

    // Two players: the match ends without a result, the dialog's Start begins a 5 x 5 match.
    form->N4Click();
    EXPECT_EQ(State().MatchOver, 1);
    EXPECT_FALSE(State().SingleGameActive);
    EXPECT_FALSE(form->Timer1->isActive());
    // No message is shown, because the interrupted match has no winner or loser.
    EXPECT_TRUE(prompt.infos.isEmpty());
    form->twoPlayersChosen("Anna", "Boris");
    EXPECT_EQ(form->Label1->text(), "Anna");
    EXPECT_EQ(form->Label2->text(), "Boris");
    EXPECT_EQ(State().ColCount, 5);
    EXPECT_TRUE(State().TwoPlayerActive);
    EXPECT_TRUE(form->Timer1->isActive());
    // The board lies over the plain background: a taken cell shows it.
    Board()[1][1] = tarvelo::CellTaken;
    form->ComposeBoard(false);
    // In two-player mode a taken cell shows the skin background, not a picture.
    EXPECT_TRUE(Near(BoardPixel(1, 1), QColor(30, 60, 90)));

    form->N3Click();
    // N3 also ends the running two-player match.
    EXPECT_FALSE(State().TwoPlayerActive);
    form->N5Click();
    form->N11Click();
    form->N12Click();
    // The dialogs appear in click order: N2, N4, N3, N5, N11, N12.
    EXPECT_EQ(shown, (QList<QDialog*>{&newPlayer, &twoPlayers, &choosePlayer, &records, &rules, &about}));
    // By this point at least one language push has reached the new-player dialog.
    EXPECT_GE(languagePushes, 1);
    form->ApplyLanguage();
    EXPECT_GE(languagePushes, 2); // the new-player dialog's labels follow every language push
}

TEST_F(WindowTest, TimerShowsFramesInOrderAndBlinksTheMover) {
    WriteRuntimeFolder(dir.path());
    Start();
    form->singlePlayerChosen(1, "Anna");
    form->ImageClick(1);
    // Stopped so that only the manual ticks below advance the animation.
    form->Timer1->stop();
    QList<int> frames;
    QList<bool> visible;
    for (int tick = 0; tick < 12; ++tick) {
        form->Timer1Timer();
        // AnimationPhase is read after each tick and recorded minus one: the first tick shows
        // frame 0, then frames 1 to 5 repeat.
        frames << form->AnimationPhase - 1;
        // Label1 names the player who is to move; its blinking is read through isHidden.
        visible << !form->Label1->isHidden();
    }
    EXPECT_EQ(frames, (QList<int>{0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}));
    // Hidden at the first tick, shown again at the fifth, hidden at the tenth.
    EXPECT_EQ(visible, (QList<bool>{false, false, false, false, true, true, true, true, true, false, false, false}));
    // The opponent's name never blinks.
    EXPECT_FALSE(form->Label2->isHidden());
    // The frames are drawn over the free cells of the player's row only.
    const QImage& shown = form->AnimationImage;
    // On the 3 x 3 board the player's row is row 2, one cell height down. Its first cell differs
    // from the plain board, while row 1 matches it.
    EXPECT_NE(shown.copy(0, form->CellHeight, form->CellWidth, form->CellHeight),
              form->BoardImage.copy(0, form->CellHeight, form->CellWidth, form->CellHeight));
    EXPECT_EQ(shown.copy(0, 0, form->CellWidth, form->CellHeight),
              form->BoardImage.copy(0, 0, form->CellWidth, form->CellHeight));
}

TEST_F(WindowTest, SkinsChangeOnlyBetweenMatchesAndFailuresKeepTheOldSkin) {
    WriteRuntimeFolder(dir.path());
    Start();
    // N7Click refreshes the skin item; with no match running it stays enabled.
    form->N7Click();
    EXPECT_TRUE(form->N17->isEnabled());
    form->singlePlayerChosen(1, "Anna");
    form->ImageClick(1);
    form->N7Click();
    EXPECT_FALSE(form->N17->isEnabled());
    form->N3Click(); // ends the match without a result
    form->N7Click();
    EXPECT_TRUE(form->N17->isEnabled());

    // Without this file, switching to the second skin fails with one message and the first skin
    // stays.
    QFile::remove("datas/BorderS.bmp");
    form->N21Click();
    ASSERT_EQ(prompt.errors, QStringList{"Cannot open file " + dir.filePath("datas/BorderS.bmp")});
    EXPECT_EQ(form->registry().SkinNumber(), 1);
    // The background still has the first skin's colour.
    EXPECT_TRUE(Near(form->BackgroundImage.pixelColor(5, 5), QColor(30, 60, 90)));
}

TEST_F(WindowTest, LanguageSwitchReachesEverythingVisibleAndSurvivesARestart) {
    WriteRuntimeFolder(dir.path());
    Start();
    form->singlePlayerChosen(1, "Anna");
    form->ImageClick(1);
    form->N9Click();
    // The two language items act as a pair: checking N9 unchecks Englich1.
    EXPECT_TRUE(form->N9->isChecked());
    EXPECT_FALSE(form->Englich1->isChecked());
    EXPECT_EQ(form->N1->title(), QString::fromUtf8("Игра"));
    EXPECT_EQ(form->N6->text(), QString::fromUtf8("Выход"));
    EXPECT_EQ(form->N20->text(), QString::fromUtf8("Эфекты"));
    EXPECT_EQ(form->Label5->text(), QString::fromUtf8("Разница"));
    EXPECT_EQ(form->Label2->text(), QString::fromUtf8("Компьютер"));
    EXPECT_EQ(form->StaticTexts[3]->text(), QString::fromUtf8("Девушки"));
    EXPECT_EQ(form->N9->text(), QString::fromUtf8("Русский"));
    // Closing saves the settings, and the new window reads the language back from them.
    form->close();
    Start();
    EXPECT_TRUE(form->N9->isChecked());
    EXPECT_EQ(form->N3->text(), QString::fromUtf8("Одиночная игра"));
}

TEST_F(WindowTest, ClosingSavesBothFilesAndAFailedSaveLosesNothingElse) {
    WriteRuntimeFolder(dir.path());
    Start();
    form->registry().SetPictureOpened(1, 2, true);
    form->N9Click();
    // Rec.dat becomes a folder: its save fails, the settings save must still happen.
    QFile::remove("Opt.dat");
    QFile::remove("Rec.dat");
    // A folder named Rec.dat makes the registry save fail.
    QDir().mkdir("Rec.dat");
    form->N6Click();
    // There is exactly one error, for the registry; the settings save still ran.
    ASSERT_EQ(prompt.errors.size(), 1);
    // Once shutdown has started, a resize changes nothing.
    const int cellWidth = form->CellWidth;
    // Changing the board size after shutdown must not recompute the cell size.
    form->match().state.ColCount = 3;
    form->FormResize();
    EXPECT_EQ(form->CellWidth, cellWidth);
    tarvelo::SettingsRecord settings;
    tarvelo::LoadSettings(settings, "Opt.dat");
    // Index 2 is the language chosen with N9 above.
    EXPECT_EQ(settings.LanguageIndex(), 2);
    // Shutdown stops the music exactly once.
    EXPECT_EQ(audio.stops, 1);
    // The folder is removed so that the second shutdown can write Rec.dat as a file.
    QDir().rmdir("Rec.dat");
    Start();
    form->registry().SetSkinNumber(2);
    form->N6Click();
    tarvelo::PlayerRegistry registry;
    tarvelo::LoadPlayerRegistry(registry, "Rec.dat");
    EXPECT_EQ(registry.SkinNumber(), 2);
    // The saved registry has a fixed size.
    EXPECT_EQ(std::filesystem::file_size("Rec.dat"), 3560u);
}

} // namespace

// The platform must be chosen before QApplication is made, so offscreen is set here unless the
// environment already names a platform.
int main(int argc, char** argv) {
    // Test discovery runs this binary at build time, outside ctest's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication is made first and removes its own options from argv before Google Test parses
    // the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
