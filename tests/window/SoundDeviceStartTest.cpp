// The sound device opening in the background while the game starts, on real SDL2_mixer output:
// what is asked for before it is open waits for it, a device that fails is reported once and only
// when the window is on screen, and the end-of-track notice still arrives on the user-interface
// thread. What was heard is read from the final mix; nothing asserts on time.

#include "data/RuntimeFiles.h"
#include "tests/support/MatchFakes.h"
#include "tests/support/WindowSupport.h"
#include "ui/BoardArea.h"
#include "ui/GameWindows.h"
#include "ui/media/AudioSdl.h"
#include "ui/media/MusicController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace support;

std::atomic<int> g_peak{0};
std::atomic<long> g_buffers{0};

void PeakTap(void*, Uint8* stream, int len) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = g_peak.load(std::memory_order_relaxed);
    for (int i = 0; i < len / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    g_peak.store(peak, std::memory_order_relaxed);
    ++g_buffers;
}

// FluidSynth dithers silence to +-1; anything audible is far above this.
constexpr int Audible = 1000;
constexpr int Silent = 100;

// Lets `count` more buffers be mixed, running the event loop meanwhile.
bool MixBuffers(long count) {
    const long target = g_buffers + count;
    return WaitFor([target] { return g_buffers >= target; }, 20000);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A loud 440 Hz tone, mono 16-bit 22050 Hz, as a WAV file.
QByteArray ToneWav(double seconds) {
    const int rate = 22050, frames = static_cast<int>(rate * seconds);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<qint16>(16000 * std::sin(2 * M_PI * 440 * i / rate));
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

// A Standard MIDI File of one piano quarter note (0.5 s).
QByteArray OneNoteMidi() {
    const QByteArray track("\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x00"
                           "\x00\x90\x3C\x64\x83\x60\x80\x3C\x00"
                           "\x00\xFF\x2F\x00",
                           23);
    const QByteArray head("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    const char size[4] = {0, 0, 0, static_cast<char>(track.size())};
    return head + "MTrk" + QByteArray(size, 4) + track;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Forwards to the real player and records every track opened and where its notices arrive.
class RecordingPlayer : public MusicPlayer {
public:
    explicit RecordingPlayer(MusicPlayer& inner) : inner_(inner) {}
    bool Open(const QString& path, QString* error) override {
        opened << QFileInfo(path).fileName();
        return inner_.Open(path, error);
    }
    void Play() override { inner_.Play(); }
    void Stop() override { inner_.Stop(); }
    bool IsStopped() const override { return inner_.IsStopped(); }
    QString FileName() const override { return inner_.FileName(); }
    void SetEndNotice(std::function<void()> notice) override {
        if (!notice) {
            inner_.SetEndNotice({});
            return;
        }
        inner_.SetEndNotice([this, notice] {
            ++notices;
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++foreignThreadNotices;
            notice();
        });
    }
    QStringList opened;
    int notices = 0;
    int foreignThreadNotices = 0;

private:
    MusicPlayer& inner_;
};

enum class Driver { Dummy, Disk, None };

// The game's sound with the device opening in the background, as the program entry makes it,
// over a folder of files written by the test. Nothing is asked of it while it is built.
class OpeningRig {
public:
    explicit OpeningRig(Driver driver) {
        EnsureApplication();
        switch (driver) {
        case Driver::Dummy:
            env.emplace_back("SDL_AUDIODRIVER", "dummy");
            break;
        case Driver::Disk: // about ten times faster than real time
            env.emplace_back("SDL_AUDIODRIVER", "disk");
            env.emplace_back("SDL_DISKAUDIOFILE", QFile::encodeName(dir.filePath("out.raw")));
            env.emplace_back("SDL_DISKAUDIODELAY", "2");
            break;
        case Driver::None:
            env.emplace_back("SDL_AUDIODRIVER", "nosuch");
            break;
        }
        for (const char* name : tarvelo::files::MusicTracks)
            WriteFile(dir.filePath(QString::fromLatin1(name)), OneNoteMidi());
        sound.emplace(SdlSound::Opening::InBackground);
        player.emplace(*sound);
        recorder.emplace(*player);
        controller.emplace(
            *sound, *recorder, [this](const QString& text) { errors << text; }, dir.path(),
            [](int lo, int) { return lo; });
    }
    ~OpeningRig() {
        if (tapped)
            Mix_SetPostMix(nullptr, nullptr);
        controller.reset();
        recorder.reset();
        player.reset();
        sound.reset();
    }

    // Runs the event loop until the end of the opening has been handled; then taps the mix.
    bool WaitUntilOpened() {
        if (!WaitFor([this] { return !sound->IsOpening(); }, 20000))
            return false;
        if (sound->Available()) {
            g_peak = 0;
            Mix_SetPostMix(PeakTap, nullptr);
            tapped = true;
        }
        return true;
    }

    QTemporaryDir dir;
    std::deque<ScopedEnv> env; // a deque never moves its elements
    std::optional<SdlSound> sound;
    std::optional<SdlMusicPlayer> player;
    std::optional<RecordingPlayer> recorder;
    std::optional<MusicController> controller;
    QStringList errors;
    bool tapped = false;
};

TEST(SoundDeviceOpening, AMoveEffectAskedForMeanwhileIsHeardOnceTheDeviceIsOpen) {
    OpeningRig rig(Driver::Dummy);
    WriteFile(rig.dir.filePath(QString::fromLatin1(tarvelo::files::MoveSound)), ToneWav(2.0));
    // No event has been handled since the sound was made: from this thread it is still opening.
    ASSERT_TRUE(rig.sound->IsOpening());
    EXPECT_FALSE(rig.sound->Available());
    rig.controller->PlayMoveEffect();

    ASSERT_TRUE(rig.WaitUntilOpened());
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    ASSERT_TRUE(MixBuffers(10));
    EXPECT_GT(g_peak, Audible);
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join("; ").toStdString();
}

TEST(SoundDeviceOpening, ShutdownBeforeTheDeviceIsOpenDropsWhatWaited) {
    OpeningRig rig(Driver::Dummy);
    WriteFile(rig.dir.filePath(QString::fromLatin1(tarvelo::files::MoveSound)), ToneWav(2.0));
    ASSERT_TRUE(rig.sound->IsOpening());
    rig.controller->PlayMoveEffect();
    rig.controller->StartMusic(true);
    rig.controller->StopAll();

    ASSERT_TRUE(rig.WaitUntilOpened());
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    ASSERT_TRUE(MixBuffers(20));
    EXPECT_LT(g_peak, Silent);
    EXPECT_TRUE(rig.recorder->opened.isEmpty());
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join("; ").toStdString();
}

TEST(SoundDeviceOpening, MusicAskedForMeanwhileStartsOnceOpenAndEachEndArrivesOnTheUserInterfaceThread) {
    OpeningRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->IsOpening());
    rig.controller->StartMusic(true);
    EXPECT_TRUE(rig.recorder->opened.isEmpty());
    EXPECT_EQ(rig.controller->MusicTrack(), 1);

    ASSERT_TRUE(rig.WaitUntilOpened());
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    EXPECT_EQ(rig.recorder->opened, QStringList{QString::fromLatin1(tarvelo::files::MusicTracks[0])});
    EXPECT_FALSE(rig.recorder->IsStopped());
    // The first track ends by itself (about 3.5 s of sound): its notice starts the second.
    ASSERT_TRUE(WaitFor([&rig] { return rig.recorder->opened.size() >= 2; }, 20000));
    EXPECT_EQ(rig.recorder->opened[1], QString::fromLatin1(tarvelo::files::MusicTracks[1]));
    EXPECT_GE(rig.recorder->notices, 1);
    EXPECT_EQ(rig.recorder->foreignThreadNotices, 0);
    EXPECT_GT(g_peak, Audible) << "the tracks were not heard (soundfont?)";
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join("; ").toStdString();
}

// The failure waits for the music to be asked for, and is said once however often it is asked.
TEST(SoundDeviceOpening, AFailedDeviceIsReportedOnceWhenTheMusicWouldStart) {
    OpeningRig rig(Driver::None);
    ASSERT_TRUE(WaitFor([&rig] { return !rig.sound->IsOpening(); }, 20000));
    EXPECT_FALSE(rig.sound->Available());
    EXPECT_TRUE(rig.errors.isEmpty()) << "reported before the music was asked for";
    rig.controller->PlayMoveEffect();
    EXPECT_TRUE(rig.errors.isEmpty());

    rig.controller->StartMusic(true);
    ASSERT_EQ(rig.errors.size(), 1);
    EXPECT_TRUE(rig.errors[0].contains("No audio device")) << rig.errors[0].toStdString();
    rig.controller->MusicSwitched(false);
    rig.controller->MusicSwitched(true);
    EXPECT_EQ(rig.errors.size(), 1);
}

TEST(SoundDeviceOpening, ADeviceStillOpeningWhenDestroyedIsClosedForTheNextOne) {
    EnsureApplication();
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    for (int i = 0; i < 3; ++i) {
        SdlSound opening(SdlSound::Opening::InBackground);
        SdlMusicPlayer player(opening);
    }
    SdlSound sound;
    EXPECT_TRUE(sound.Available()) << sound.Status().toStdString();
}

// The program entry's order: the device opens in the background while the window starts; a device
// that cannot open is said in one box, with the window already on screen.
TEST(SoundDeviceOpening, TheWindowShowsAFailedDeviceOnceItIsOnScreen) {
    EnsureApplication();
    QTemporaryDir dir;
    WriteRuntimeFolder(dir.path());
    ScopedEnv driver("SDL_AUDIODRIVER", "nosuch");
    RecordingPrompt prompt;
    tarvelo::testing::ScriptedRandom random;
    SdlSound sound(SdlSound::Opening::InBackground);
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, dir.path(),
        [](int lo, int) { return lo; });
    GameWindows windows(GameFolders{dir.path(), dir.path()}, prompt, &audio, &random);
    bool painted = false;
    QObject::connect(windows.Main().findChild<BoardArea*>(QStringLiteral("boardArea")),
                     &BoardArea::firstPainted, [&painted] { painted = true; });
    std::vector<bool> shownAtBox, paintedAtBox;
    prompt.duringError = [&] {
        shownAtBox.push_back(windows.Main().isVisible());
        paintedAtBox.push_back(painted);
    };

    windows.StartAndShow();
    ASSERT_TRUE(WaitFor([&prompt] { return !prompt.errors.isEmpty(); }));
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_TRUE(prompt.errors[0].contains("No audio device")) << prompt.errors[0].toStdString();
    EXPECT_EQ(shownAtBox, std::vector<bool>{true});
    EXPECT_EQ(paintedAtBox, std::vector<bool>{true});

    QAction* music = ActionNamed(&windows.Main(), "musicAction");
    music->trigger();
    music->trigger();
    EXPECT_EQ(prompt.errors.size(), 1);
    windows.Main().close();
}

} // namespace

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
