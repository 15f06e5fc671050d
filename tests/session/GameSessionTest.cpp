// The game session beneath the windows: what it tells the main window, the rules it keeps (the
// computer's name in the language on screen, the pictures a player may start, the sound switches),
// and the player's files it reads and writes. The full registry's move of the players up is played
// through the windows (tests/window/MainWindowTest), where the gallery shows its outcome.

#include "data/PlayerFiles.h"
#include "media/audio/GameAudio.h"
#include "session/GameSession.h"
#include "session/Prompt.h"
#include "session/SessionView.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/TempDir.h"

#include <QStringList>

#include <gtest/gtest.h>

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
    void ShowGallery() override { ++galleryShowings; }
    void HideGallery() override { ++galleryHidings; }

    std::map<PanelLabel, QString> texts;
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
    // Opt.dat with the built-in texts and a Rec.dat with `players` (password "pw"), picture 3 open to
    // the first, then the session reading them.
    void Start(std::vector<std::string> players = {"Anna"}) {
        tarvelo::SettingsRecord settings;
        tarvelo::PlayerRegistry registry;
        for (const std::string& name : players)
            registry.AddPlayer(name, "pw");
        if (!players.empty())
            registry.SetPictureOpened(1, 3, true);
        ASSERT_TRUE(tarvelo::SavePlayerFiles(settings, registry, folder.path()).empty());
        session.SetView(&view);
        session.LoadPlayerFiles();
        ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char(';')).toStdString();
    }
    void SignIn(int slot = 1) { session.SinglePlayerChosen(slot, QString::fromStdString(session.Registry().PlayerName(slot))); }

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
    session.ChooseLanguage(2);
    EXPECT_EQ(view.texts[PanelLabel::SecondName], "Computer");
    EXPECT_GE(view.languageChanges, 3);
}

TEST_F(GameSessionTest, ClosedPicturesStartNothingAndOpenOnesStartTheirGame) {
    Start();
    SignIn();
    EXPECT_EQ(view.galleryShowings, 1);
    session.PictureChosen(2); // closed to a new player
    EXPECT_FALSE(session.CurrentMatch().State().SingleGameActive);
    EXPECT_EQ(session.Values().CurrentPicture, 2);
    session.PictureChosen(3);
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
    const int row = session.CurrentMatch().State().CursorRow;
    session.BoardClick(tarvelo::Cell{1, row});
    EXPECT_EQ(sound.effects, 1);
    session.SwitchSfx(false);
    session.BoardClick(tarvelo::Cell{2, session.CurrentMatch().State().CursorRow});
    EXPECT_EQ(sound.effects, 1) << "a move with SFX off is silent";
    session.SwitchMusic(false);
    EXPECT_EQ(sound.switches, std::vector<bool>{false});
    EXPECT_FALSE(session.MusicOn());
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

} // namespace
