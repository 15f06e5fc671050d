// The move sound through the real window and the real SDL2_mixer layer: a click that makes a move
// is heard, the same move with SFX unchecked is not, and the computer's moves are silent. A folder
// without music tracks reports the failed track once and leaves MusicTrack where it was.

#include "data/PlayerRegistry.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/WindowSupport.h"
#include "ui/GameWindows.h"
#include "ui/media/AudioSdl.h"
#include "ui/media/MusicController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace {

using namespace support;

std::atomic<int> peak{0};

void PeakTap(void*, Uint8* stream, int len) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int high = peak.load(std::memory_order_relaxed);
    for (int i = 0; i < len / 2; ++i)
        high = std::max(high, std::abs(static_cast<int>(samples[i])));
    peak.store(high, std::memory_order_relaxed);
}

// The loudest sample mixed since `peak` was last cleared, after `ms` more milliseconds of mixing;
// stops early once `enough` is heard, so a loaded machine gets time to mix a sound without slowing
// the usual run.
int PeakOver(int ms, int enough = 1 << 30) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && peak <= enough)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return peak;
}

// A 0.2 s, 660 Hz tone as 16-bit mono PCM.
void WriteTone(const QString& path) {
    const int rate = 22050, frames = rate / 5;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<qint16>(12000 * std::sin(2 * M_PI * 660 * i / rate));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray wav = "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                     u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

constexpr int Audible = 1000;
constexpr int Silent = 100;

TEST(WindowSound, ClickMovesAreHeardOnlyWithSfxAndComputerMovesNever) {
    QTemporaryDir dir;
    WriteRuntimeFolder(dir.path());
    WriteTone(dir.filePath("gib_drop.WAV"));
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
        Mix_SetPostMix(PeakTap, nullptr);
        GameWindows windows(GameFolders{dir.path(), dir.path()}, prompt, &audio, &random);
        MainWindow& window = windows.Main();
        windows.StartAndShow();
        ASSERT_TRUE(WaitFor([&prompt] { return !prompt.errors.isEmpty(); }));

        // No track in the folder: one box, the rotation stays on track 1, nothing plays.
        ASSERT_EQ(prompt.errors.size(), 1);
        EXPECT_TRUE(prompt.errors[0].contains("kipyasvoboden.mid")) << prompt.errors[0].toStdString();
        EXPECT_EQ(audio.MusicTrack(), 1);
        peak = 0;
        EXPECT_LT(PeakOver(200), Silent);

        auto* area = window.findChild<QWidget*>(QStringLiteral("boardArea"));
        auto signIn = [&window] {
            AnswerNextModal([](QWidget* modal) {
                QTest::keyClick(modal->findChild<QComboBox*>(QStringLiteral("playerList")), Qt::Key_Down);
                auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
                QTest::keyClicks(edit, QStringLiteral("secret"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
            ActionNamed(&window, "singleGameAction")->trigger();
        };
        auto clickThumbnail = [&window, area](int picture) {
            auto* thumbnail = window.findChild<QWidget*>(QStringLiteral("thumbnail%1").arg(picture));
            ClickAt(&window, area->mapTo(&window, thumbnail->geometry().center()));
        };
        auto playOneMove = [&] {
            signIn();
            clickThumbnail(3); // 5 x 5, the player opens in row 3; every digit is 1
            const int w = window.Images().CellWidth, h = window.Images().CellHeight;
            ClickAt(&window, area->mapTo(&window, QPoint(w / 2, 50 + 2 * h + h / 2)));
            ASSERT_EQ(window.CurrentMatch().State().FirstTotal, 1);
            ASSERT_GT(window.CurrentMatch().State().SecondTotal,
                      0); // the computer answered in the same click
        };
        peak = 0;
        playOneMove();
        EXPECT_GT(PeakOver(3000, Audible), Audible);

        QAction* sfx = ActionNamed(&window, "sfxAction");
        sfx->trigger(); // SFX off
        EXPECT_FALSE(sfx->isChecked());
        PeakOver(300); // the first effect has ended
        peak = 0;
        playOneMove();
        EXPECT_LT(PeakOver(400), Silent);

        sfx->trigger(); // SFX on again; the computer opens on picture 4 without a click
        EXPECT_TRUE(sfx->isChecked());
        signIn();
        peak = 0;
        clickThumbnail(4);
        EXPECT_GT(window.CurrentMatch().State().SecondTotal, 0);
        EXPECT_LT(PeakOver(300), Silent);

        // Music off and on again tries the same track and reports it again.
        QAction* music = ActionNamed(&window, "musicAction");
        music->trigger();
        EXPECT_FALSE(music->isChecked());
        music->trigger();
        EXPECT_EQ(prompt.errors.size(), 2);
        EXPECT_EQ(audio.MusicTrack(), 1);
        window.close();
        Mix_SetPostMix(nullptr, nullptr);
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
