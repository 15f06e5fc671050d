// The game session beneath the windows: what it tells the main window, the rules it keeps (the
// computer's name in the language on screen, the pictures a player may start, the sound switches),
// and the player's files it reads and writes. The full registry's move of the players up is played
// through the windows (tests/window/MainWindowTest), where the gallery shows its outcome.

#include "session/GameSession.h"
#include "data/PlayerFiles.h"
#include "media/audio/GameAudio.h"
#include "session/Prompt.h"
#include "session/SessionView.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/Settle.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QThread>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

using tarvelo::PanelLabel;

class RecordingView : public SessionView {
public:
    void SetLabelText(PanelLabel label, const QString& text) override { texts[label] = text; }
    void SetLabelColor(PanelLabel, tarvelo::Rgb) override {}
    void SetLabelVisible(PanelLabel, bool) override {}
    void LanguageChanged() override { ++languageChanges; }
    void PlayersChanged() override { ++playerChanges; }
    void ComposeBoard(bool) override {}
    void ResetWorkingPicture() override {}
    void FitPicture(int) override {}
    void ShowWorkingPicture() override {}
    void LayoutBoard() override {}
    void PaintBoard() override {}
    void ResetAnimationPhase() override {}
    void StartAnimation() override {}
    void StopAnimation() override {}
    void MatchEnding() override {}
    void MoverChanged() override {}
    void ShowHint(std::optional<tarvelo::Cell> cell, const QString& text) override {
        hintCell = cell;
        hintText = text;
    }
    void ShowGallery() override { ++galleryShowings; }
    void HideGallery() override { ++galleryHidings; }

    std::map<PanelLabel, QString> texts;
    std::optional<tarvelo::Cell> hintCell;
    QString hintText;
    int languageChanges = 0, playerChanges = 0, galleryShowings = 0, galleryHidings = 0;
};

class Messages : public Prompt {
public:
    void info(const QString& text) override { infos << text; }
    void error(const QString& text) override { errors << text; }
    QStringList infos, errors;
};

class Sound : public GameAudio {
public:
    void PlayMoveEffect() override { ++effects; }
    void StartMusic(bool on) override { starts.push_back(on); }
    void MusicSwitched(bool on) override { switches.push_back(on); }
    void StopAll() override { ++stops; }
    int effects = 0, stops = 0;
    std::vector<bool> starts, switches;
};

class GameSessionTest : public ::testing::Test {
protected:
    // Opt.dat with the built-in texts and a Rec.dat with `players` (password "pw"), pictures 3 and 4 open to
    // the first, then the session reading them.
    void Start(std::vector<std::string> players = {"Anna"}) {
        tarvelo::SettingsRecord settings;
        tarvelo::PlayerRegistry registry;
        for (const std::string& name : players)
            registry.AddPlayer(name, "pw");
        if (!players.empty())
            for (const int picture : {3, 4}) // picture 4: the computer opens
                registry.SetPictureOpened(1, picture, true);
        ASSERT_TRUE(tarvelo::SavePlayerFiles(settings, registry, folder.path()).empty());
        session.SetView(&view);
        session.LoadPlayerFiles();
        ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char(';')).toStdString();
    }
    // Signs the player in and wins picture 1: the closing click opens picture 2.
    void WinPictureOne(int slot = 1) {
        SignIn(slot);
        random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
        session.PictureChosen(1);
        ASSERT_TRUE(support::Settle(session));
        session.BoardClick(tarvelo::Cell{1, 2}); // the computer has nothing left in column 1
        ASSERT_TRUE(support::Settle(session));
        session.BoardClick(tarvelo::Cell{2, 2}); // the closing click
        ASSERT_TRUE(support::Settle(session));
    }
    tarvelo::PlayerRegistry RegistryOnDisk() {
        tarvelo::PlayerRegistry registry;
        tarvelo::LoadPlayerRegistry(registry, folder / "Rec.dat");
        return registry;
    }
    void SignIn(int slot = 1) {
        session.SinglePlayerChosen(slot, QString::fromStdString(session.Registry().PlayerName(slot)));
    }

    support::TempDir folder;
    RecordingView view;
    Messages messages;
    Sound sound;
    tarvelo::testing::ScriptedRandom random{{1}};
    GameSession session{QString::fromStdString(folder.path().string()), messages, &sound, &random};
};

TEST_F(GameSessionTest, TheComputersNameFollowsTheLanguageDuringAndAfterASingleGame) {
    Start({"Anna", "Boris"});
    SignIn();
    session.PictureChosen(3); // all ones: the computer answers, the game goes on
    ASSERT_TRUE(support::Settle(session));
    ASSERT_TRUE(session.CurrentMatch().State().SingleGameActive);
    EXPECT_EQ(view.texts[PanelLabel::SecondName], "Computer");
    session.ChooseLanguage(2);
    EXPECT_EQ(view.texts[PanelLabel::SecondName], QString::fromUtf8("Компьютер"));
    session.PrepareTwoPlayers(); // the game ends without a result; the panel stays as it was
    session.ChooseLanguage(1);
    EXPECT_EQ(view.texts[PanelLabel::SecondName], "Computer");
    EXPECT_EQ(session.LabelText(PanelLabel::SecondName), "Computer");

    // A second player's own name is no word of the language table.
    session.TwoPlayersChosen(QStringLiteral("Anna"), QStringLiteral("Computer"));
    ASSERT_TRUE(support::Settle(session));
    session.ChooseLanguage(2);
    EXPECT_EQ(view.texts[PanelLabel::SecondName], "Computer");
    EXPECT_GE(view.languageChanges, 3);
}

TEST_F(GameSessionTest, ClosedPicturesStartNothingAndOpenOnesStartTheirGame) {
    Start();
    SignIn();
    EXPECT_EQ(view.galleryShowings, 1);
    session.PictureChosen(2); // closed to a new player
    ASSERT_TRUE(support::Settle(session));
    EXPECT_FALSE(session.CurrentMatch().State().SingleGameActive);
    EXPECT_EQ(session.Values().CurrentPicture, 2);
    session.PictureChosen(3);
    ASSERT_TRUE(support::Settle(session));
    EXPECT_TRUE(session.CurrentMatch().State().SingleGameActive);
    EXPECT_EQ(view.texts[PanelLabel::FirstName], "Anna");
}

TEST_F(GameSessionTest, SoundSwitchesDecideWhatIsPlayed) {
    Start();
    session.StartMusic();
    session.StartMusic(); // once per run
    EXPECT_EQ(sound.starts, std::vector<bool>{true});
    SignIn();
    session.PictureChosen(3);
    ASSERT_TRUE(support::Settle(session));
    const int row = session.CurrentMatch().State().CursorRow;
    session.BoardClick(tarvelo::Cell{1, row});
    ASSERT_TRUE(support::Settle(session));
    EXPECT_EQ(sound.effects, 1);
    session.SwitchSfx(false);
    session.BoardClick(tarvelo::Cell{2, session.CurrentMatch().State().CursorRow});
    ASSERT_TRUE(support::Settle(session));
    EXPECT_EQ(sound.effects, 1) << "a move with SFX off is silent";
    session.SwitchMusic(false);
    EXPECT_EQ(sound.switches, std::vector<bool>{false});
    EXPECT_FALSE(session.MusicOn());
}

// What the screen shows as done is on disk first, even on a slow disk: the new player's dialog
// closes, the win's picture shows, the skin and language menus follow only once the write has
// landed, with the busy pointer shown while the disk makes the player wait.
TEST_F(GameSessionTest, AChangeIsOnDiskBeforeTheScreenConfirmsIt) {
    Start();
    std::vector<bool> busy;
    session.SetBusyIndicator([&busy](bool on) { busy.push_back(on); });
    session.SetBeforeWrite([] { QThread::msleep(150); }); // a slow disk
    const auto onDisk = [this] { return RegistryOnDisk(); };

    session.AddPlayer("Boris", "pw");
    EXPECT_EQ(onDisk().PlayerName(2), "Boris") << "the dialog may close: Boris is on disk";
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));

    session.SkinChosen(2);
    EXPECT_EQ(onDisk().SkinNumber(), 2);
    session.ChooseLanguage(2);
    tarvelo::SettingsRecord settings;
    tarvelo::LoadSettings(settings, folder / "Opt.dat");
    EXPECT_EQ(settings.LanguageIndex(), 2);

    // The win: picture 2 is on disk when the whole picture is shown, before the closing click.
    SignIn();
    random.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
    session.PictureChosen(1);
    session.BoardClick(tarvelo::Cell{1, 2});
    EXPECT_TRUE(session.CurrentMatch().State().PendingWin);
    EXPECT_TRUE(onDisk().PictureOpened(1, 2));
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The computer opens picture 4 with a search on its own thread; the game ends while it may still be
// thinking. Its answer changes nothing after the shutdown, and the session ends without waiting for
// an answer nobody takes (the thread is joined, which ThreadSanitizer checks).
TEST_F(GameSessionTest, ASearchStillRunningAtShutdownIsAbandoned) {
    Start();
    SignIn();
    session.PictureChosen(4);
    EXPECT_TRUE(session.CurrentMatch().ComputerThinking());
    EXPECT_TRUE(session.Busy());
    session.Shutdown();
    EXPECT_FALSE(session.Busy());
    QCoreApplication::processEvents();
    QThread::msleep(50); // whatever the search does meanwhile is dropped
    QCoreApplication::processEvents();
    EXPECT_EQ(session.CurrentMatch().State().SecondTotal, 0);
    EXPECT_TRUE(session.CurrentMatch().History().empty());
}

TEST_F(GameSessionTest, ShutdownSavesBothFilesOnceAndNoMusicStartsAfterIt) {
    Start();
    session.AddPlayer("Boris", "pw");
    EXPECT_EQ(view.playerChanges, 2); // loaded, then added
    session.ChooseLanguage(2);
    session.Shutdown();
    session.Shutdown();
    session.StartMusic();
    EXPECT_EQ(sound.stops, 1);
    EXPECT_TRUE(sound.starts.empty());

    tarvelo::SettingsRecord settings;
    tarvelo::PlayerRegistry registry;
    ASSERT_TRUE(tarvelo::LoadPlayerFiles(settings, registry, folder.path()).empty());
    EXPECT_EQ(settings.LanguageIndex(), 2);
    EXPECT_EQ(registry.PlayerName(2), "Boris");
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each change reaches its file while the game goes on, before the player acts again; the exit writes
// the same bytes once more.
TEST_F(GameSessionTest, EveryChangeReachesItsFileBeforeTheExit) {
    Start();
    session.AddPlayer("Boris", "pw");
    session.FinishSaves();
    EXPECT_EQ(RegistryOnDisk().PlayerName(2), "Boris");

    WinPictureOne();
    ASSERT_TRUE(session.Registry().PictureOpened(1, 2));
    session.FinishSaves();
    EXPECT_TRUE(RegistryOnDisk().PictureOpened(1, 2));

    session.SkinChosen(2);
    session.ChooseLanguage(2);
    session.FinishSaves();
    EXPECT_EQ(RegistryOnDisk().SkinNumber(), 2);
    const std::string settingsBytes = Bytes(folder / "Opt.dat");
    const std::string registryBytes = Bytes(folder / "Rec.dat");
    tarvelo::SettingsRecord settings;
    tarvelo::LoadSettings(settings, folder / "Opt.dat");
    EXPECT_EQ(settings.LanguageIndex(), 2);

    session.Shutdown();
    EXPECT_EQ(Bytes(folder / "Opt.dat"), settingsBytes) << "the exit writes what the change wrote";
    EXPECT_EQ(Bytes(folder / "Rec.dat"), registryBytes);
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(messages.infos.size(), 1); // the winner's message, nothing about the files
}

struct DamagedCase {
    const char* name;
    const char* file;
    std::size_t size; // of junk bytes
};

class DamagedFile : public GameSessionTest, public ::testing::WithParamInterface<DamagedCase> {};

// A file the game could not read holds what the player had: it is moved aside, never written over.
TEST_P(DamagedFile, IsKeptBesideItselfBeforeItsFirstWrite) {
    const DamagedCase& c = GetParam();
    tarvelo::SettingsRecord settings;
    tarvelo::PlayerRegistry registry;
    registry.AddPlayer("Anna", "pw");
    ASSERT_TRUE(tarvelo::SavePlayerFiles(settings, registry, folder.path()).empty());
    const std::string junk(c.size, '\x5a');
    std::ofstream(folder / c.file, std::ios::binary | std::ios::trunc) << junk;

    session.SetView(&view);
    session.LoadPlayerFiles();
    const qsizetype loadErrors = messages.errors.size();
    session.AddPlayer("Boris", "pw");
    session.ChooseLanguage(2);
    session.FinishSaves();
    session.AddPlayer("Vera", "pw"); // a second write moves nothing more
    session.Shutdown();

    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with(std::string(c.file) + ".damaged-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Bytes(kept[0]), junk);
    EXPECT_EQ(std::filesystem::file_size(folder / c.file),
              std::string(c.file) == "Rec.dat" ? tarvelo::PlayerRegistrySize : tarvelo::SettingsRecordSize);
    ASSERT_EQ(messages.infos.size(), 1) << messages.infos.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(messages.infos[0].contains(QString::fromStdString((folder / c.file).string())));
    EXPECT_TRUE(messages.infos[0].contains(QString::fromStdString(kept[0].string())));
    EXPECT_EQ(messages.errors.size(), loadErrors) << "no error beyond the start-up's";
    EXPECT_EQ(RegistryOnDisk().Bytes(), session.Registry().Bytes());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamagedCase{"OneByteRegistry", "Rec.dat", 1},
                                           DamagedCase{"RegistryTooLong", "Rec.dat",
                                                       tarvelo::PlayerRegistrySize + 1},
                                           DamagedCase{"SettingsCutShort", "Opt.dat", 700}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save into a folder that has become read-only is said once; the file on disk stays whole, and the
// next change after the folder is writable again saves everything.
TEST_F(GameSessionTest, AFailedSaveIsSaidOnceAndTheNextChangeSavesItAll) {
#if defined(__SANITIZE_THREAD__)
    // The scenario forks this process, whose session has a writing thread already; ThreadSanitizer
    // does not follow a thread started in such a child. The other suites' runs cover the case.
    GTEST_SKIP() << "a forked child of a threaded process under ThreadSanitizer";
#endif
    namespace fs = std::filesystem;
    const fs::path game = folder / "game";
    fs::create_directory(game);
    {
        tarvelo::SettingsRecord settings;
        tarvelo::PlayerRegistry registry;
        registry.AddPlayer("Anna", "pw");
        ASSERT_TRUE(tarvelo::SavePlayerFiles(settings, registry, game).empty());
    }
    // The scenario runs as an unprivileged user, for whom the folder's permission bits count.
    for (const char* name : {"", "Opt.dat", "Rec.dat"})
        ASSERT_EQ(::chown((game / name).c_str(), 65534, 65534), 0);
    fs::permissions(folder.path(), fs::perms(0755));
    const std::string before = Bytes(game / "Rec.dat");
    const int result = support::RunUnprivileged([&] {
        Messages said;
        tarvelo::testing::ScriptedRandom digits{{1}};
        GameSession child(QString::fromStdString(game.string()), said, nullptr, &digits);
        child.LoadPlayerFiles();
        fs::permissions(game, fs::perms(0555));
        child.SinglePlayerChosen(1, QStringLiteral("Anna"));
        digits.Script(tarvelo::testing::DigitsOf({"x11", "311", "x11"}));
        child.PictureChosen(1);
        if (!support::Settle(child))
            return 5;
        child.BoardClick(tarvelo::Cell{1, 2});
        if (!support::Settle(child))
            return 5;
        child.BoardClick(tarvelo::Cell{2, 2}); // the win: picture 2 opens
        if (!support::Settle(child))
            return 5;
        child.FinishSaves();
        child.SkinChosen(2); // a second failing change says nothing more
        child.FinishSaves();
        if (said.errors.size() != 1 ||
            !said.errors[0].startsWith(QString::fromStdString((game / "Rec.dat").string())))
            return 1;
        if (Bytes(game / "Rec.dat") != before)
            return 2; // the old file must stay whole
        fs::permissions(game, fs::perms(0755));
        child.AddPlayer("Boris", "pw");
        child.FinishSaves();
        tarvelo::PlayerRegistry onDisk;
        tarvelo::LoadPlayerRegistry(onDisk, game / "Rec.dat");
        if (!onDisk.PictureOpened(1, 2) || onDisk.SkinNumber() != 2 || onDisk.PlayerName(2) != "Boris")
            return 3;
        return said.errors.size() == 1 ? 0 : 4;
    });
    SKIP_WITHOUT_UNPRIVILEGED_USER(result);
    EXPECT_EQ(result, 0);
}

} // namespace

int main(int argc, char** argv) {
    // The writing thread's outcomes reach the session through the event queue of this thread.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
