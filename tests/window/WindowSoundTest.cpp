// The move sound through the real window and the real SDL2 sound layer: a click that makes a move
// is heard, the same move with SFX unchecked is not, and the computer's moves are silent. A folder
// without music tracks reports the failed track once and leaves MusicTrack where it was.

#include "data/PlayerRegistry.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "tests/support/Settle.h"
#include "tests/support/AudioSupport.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/WindowSupport.h"
#include "ui/BoardRenderer.h"
#include "ui/GameWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace {

using namespace support;

// The loudest sample mixed since the peak was last reset, once `buffers` more buffers (about 23 ms
// of sound each) have been mixed.
int PeakAfter(long buffers) {
    EXPECT_TRUE(MixMoreBuffers(buffers));
    return MixPeak();
}

TEST(WindowSound, ClickMovesAreHeardOnlyWithSfxAndComputerMovesNever) {
    QTemporaryDir dir;
    WriteRuntimeFolder(dir.path());
    WriteFile(dir.filePath("gib_drop.WAV"), ToneWav(0.2, 660));
    {
        tarvelo::PlayerRegistry registry;
        registry.AddPlayer("Anna", "secret");
        registry.SetPictureOpened(1, 3, true);
        registry.SetPictureOpened(1, 4, true);
        tarvelo::SavePlayerRegistry(registry, dir.filePath("Rec.dat").toStdString());
    }

    RecordingPrompt prompt;
    tarvelo::testing::ScriptedRandom random;
    {
        SdlSound sound;
        ASSERT_TRUE(sound.Available()) << sound.Status().toStdString();
        SdlMusicPlayer player(sound);
        MusicController audio(
            sound, player, [&prompt](const QString& text) { prompt.error(text); }, dir.path(),
            [](int lo, int) { return lo; });
        ListenToTheMix();
        GameWindows windows(GameFolders{dir.path(), dir.path()}, prompt, &audio, &random);
        MainWindow& window = windows.Main();
        windows.StartAndShow();
        ASSERT_TRUE(WaitFor([&prompt] { return !prompt.errors.isEmpty(); }));

        // No track in the folder: one box, the rotation stays on track 1, nothing plays.
        ASSERT_EQ(prompt.errors.size(), 1);
        EXPECT_TRUE(prompt.errors[0].contains("kipyasvoboden.mid")) << prompt.errors[0].toStdString();
        EXPECT_EQ(audio.MusicTrack(), 1);
        ResetMixPeak();
        EXPECT_LT(PeakAfter(9), Silent);

        auto* area = window.findChild<QWidget*>(QStringLiteral("boardArea"));
        auto signIn = [&window] {
            AnswerNextModal([](QWidget* modal) {
                QTest::keyClick(modal->findChild<QComboBox*>(QStringLiteral("playerList")), Qt::Key_Down);
                auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
                QTest::keyClicks(edit, QStringLiteral("secret"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            ASSERT_TRUE(ChooseFromMenus(&window, ActionNamed(&window, "singleGameAction")));
        };
        auto clickThumbnail = [&window, area](int picture) {
            auto* thumbnail = window.findChild<QWidget*>(QStringLiteral("thumbnail%1").arg(picture));
            ClickAt(&window, area->mapTo(&window, thumbnail->geometry().center()));
        };
        auto playOneMove = [&] {
            signIn();
            clickThumbnail(3); // 5 x 5, the player opens in row 3; every digit is 1
            const BoardImages& images =
                window.findChild<BoardRenderer*>(QStringLiteral("boardRenderer"))->Images();
            const int w = images.CellWidth, h = images.CellHeight;
            ClickAt(&window, area->mapTo(&window, QPoint(w / 2, 50 + 2 * h + h / 2)));
            ASSERT_EQ(windows.Session().CurrentMatch().State().FirstTotal, 1);
            ASSERT_TRUE(support::Settle(windows.Session()));
            ASSERT_GT(windows.Session().CurrentMatch().State().SecondTotal, 0); // the computer answered
        };
        ResetMixPeak();
        playOneMove();
        EXPECT_TRUE(WaitFor([] { return MixPeak() > Audible; }, 3000)) << "peak " << MixPeak();

        QAction* sfx = ActionNamed(&window, "sfxAction");
        ASSERT_TRUE(ChooseFromMenus(&window, sfx)); // SFX off
        EXPECT_FALSE(sfx->isChecked());
        MixMoreBuffers(13); // the first effect has ended
        ResetMixPeak();
        playOneMove();
        EXPECT_LT(PeakAfter(17), Silent);

        ASSERT_TRUE(
            ChooseFromMenus(&window, sfx)); // SFX on again; the computer opens on picture 4 without a click
        EXPECT_TRUE(sfx->isChecked());
        signIn();
        ResetMixPeak();
        clickThumbnail(4);
        ASSERT_TRUE(support::Settle(windows.Session()));
        EXPECT_GT(windows.Session().CurrentMatch().State().SecondTotal, 0);
        EXPECT_LT(PeakAfter(13), Silent);

        // Music off and on again tries the same track and reports it again.
        QAction* music = ActionNamed(&window, "musicAction");
        ASSERT_TRUE(ChooseFromMenus(&window, music));
        EXPECT_FALSE(music->isChecked());
        ASSERT_TRUE(ChooseFromMenus(&window, music));
        EXPECT_EQ(prompt.errors.size(), 2);
        EXPECT_EQ(audio.MusicTrack(), 1);
        window.close();
        StopListening();
    }
}

} // namespace

int main(int argc, char** argv) {
    // Real mixing without a sound card, paced in real time.
    qputenv("SDL_AUDIODRIVER", "dummy");
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
