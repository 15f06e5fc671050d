// The sound layer on real SDL2_mixer output: the move effect, the four-track music rotation with its
// two switches, failed tracks and a machine without audio. What was heard is read from the final
// mix (a post-mix tap), so the tests run with the dummy or disk driver and no sound card.
// Waiting is counted in mixed buffers or bounded by generous deadlines; nothing asserts on time.

#include "data/RuntimeFiles.h"
#include "ui/media/AudioSdl.h"
#include "ui/media/MusicController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <SDL_mixer.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- the mix as heard --------------------------------------------------------------------------

std::atomic<int> g_peak{0};
std::atomic<long> g_buffers{0};

void PostMixTap(void*, Uint8* stream, int len) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int peak = g_peak.load(std::memory_order_relaxed);
    for (int i = 0; i < len / 2; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    g_peak.store(peak, std::memory_order_relaxed);
    ++g_buffers;
}

// FluidSynth dithers silence to +-1; anything audible is far above this.
constexpr int Audible = 1000;
constexpr int Silent = 100;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "test_audio";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Runs the event loop (where the player's notices arrive) until `done` or a generous deadline.
template <typename Pred> bool PumpUntil(Pred done, int deadlineMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Lets `count` more buffers of 1024 frames (about 23 ms of sound each) be mixed.
bool PumpBuffers(long count) {
    const long target = g_buffers + count;
    return PumpUntil([&] { return g_buffers >= target; });
}

// ---- test files --------------------------------------------------------------------------------

void WriteFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// A Standard MIDI File, format 0, 120 beats a minute: `notes` piano quarter notes of 0.5 s each.
std::string MidiBytes(int notes) {
    std::string track = {0, char(0xFF), 0x51, 3, 0x07, char(0xA1), 0x20, 0, char(0xC0), 0};
    for (int i = 0; i < notes; ++i)
        track += {0, char(0x90), char(60 + i), 100, char(0x83), 0x60, char(0x80), char(60 + i), 0};
    track += {0, char(0xFF), 0x2F, 0};
    std::string midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, char(0xE0)};
    const auto n = std::uint32_t(track.size());
    midi += {'M', 'T', 'r', 'k', char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return midi + track;
}

// A mono 16-bit 22050 Hz WAV of a loud 440 Hz tone.
std::string WavBytes(double seconds) {
    const std::uint32_t frames = std::uint32_t(22050 * seconds);
    std::string wav(44 + frames * 2, '\0');
    auto put = [&](size_t at, std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            wav[at + i] = char(v >> (8 * i));
    };
    wav.replace(0, 4, "RIFF");
    put(4, 36 + frames * 2, 4);
    wav.replace(8, 8, "WAVEfmt ");
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 22050, 4);
    put(28, 44100, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    wav.replace(36, 4, "data");
    put(40, frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
        put(44 + 2 * i, std::uint16_t(std::int16_t(16000 * std::sin(2 * M_PI * 440 * i / 22050.0))), 2);
    return wav;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// ---- the player as the controller sees it, recorded ---------------------------------------------

// Forwards to the real player and records every track opened and the thread of every notice.
class RecordingPlayer : public MusicPlayer {
public:
    explicit RecordingPlayer(MusicPlayer& inner) : inner_(inner) {}

    bool Open(const QString& path, QString* error) override {
        opened.push_back(QFileInfo(path).fileName().toStdString());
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

    std::vector<std::string> opened;
    int notices = 0;
    int foreignThreadNotices = 0;

private:
    MusicPlayer& inner_;
};

enum class Driver { Dummy, Disk, None };

// The window's sound, complete: device, music player and the controller, over a folder of files
// written by the test. The disk driver mixes about ten times faster than real time.
class AudioRig {
public:
    explicit AudioRig(Driver driver, int firstTrack = 1,
                      QStringList soundFonts = SdlMusicPlayer::DefaultSoundFonts()) {
        EnsureApp();
        const std::string rawFile = QDir(dir.path()).filePath("out.raw").toStdString();
        switch (driver) {
        case Driver::Dummy:
            env.emplace_back("SDL_AUDIODRIVER", "dummy");
            break;
        case Driver::Disk:
            env.emplace_back("SDL_AUDIODRIVER", "disk");
            env.emplace_back("SDL_DISKAUDIOFILE", rawFile);
            env.emplace_back("SDL_DISKAUDIODELAY", "2");
            break;
        case Driver::None:
            env.emplace_back("SDL_AUDIODRIVER", "nosuch");
            break;
        }
        sound = std::make_unique<SdlSound>();
        player = std::make_unique<SdlMusicPlayer>(*sound, soundFonts);
        recorder = std::make_unique<RecordingPlayer>(*player);
        controller = std::make_unique<MusicController>(
            *sound, *recorder, [this](const QString& text) { errors.push_back(text.toStdString()); },
            dir.path(), [firstTrack](int lo, int hi) { return std::clamp(firstTrack, lo, hi); });
        g_peak = 0;
        if (sound->Available())
            Mix_SetPostMix(PostMixTap, nullptr);
    }
    ~AudioRig() {
        if (sound->Available())
            Mix_SetPostMix(nullptr, nullptr);
        controller.reset();
        recorder.reset();
        player.reset();
        sound.reset();
    }

    QString Path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    void WriteTracks(int notes) {
        for (const char* name : tarvelo::files::MusicTracks)
            WriteFile(Path(name), MidiBytes(notes));
    }

    QTemporaryDir dir;
    std::deque<ScopedEnv> env; // a deque never moves its elements
    std::unique_ptr<SdlSound> sound;
    std::unique_ptr<SdlMusicPlayer> player;
    std::unique_ptr<RecordingPlayer> recorder;
    std::unique_ptr<MusicController> controller;
    std::vector<std::string> errors;
};

// ---- the move effect ---------------------------------------------------------------------------

struct EffectCase {
    const char* name;
    const char* wavFile; // written as gib_drop.WAV: "tone", "junk" or nullptr for no file
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class MoveEffect : public testing::TestWithParam<EffectCase> {};

// The window asks for the effect only while SFX is on (see the window's sound test); asked, the
// effect is always heard, the built-in alert standing in for a file that cannot be played.
TEST_P(MoveEffect, IsHeardWhenAskedFor) {
    const EffectCase& c = GetParam();
    AudioRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    if (c.wavFile && std::string(c.wavFile) == "tone")
        WriteFile(rig.Path(tarvelo::files::MoveSound), WavBytes(0.3));
    else if (c.wavFile)
        WriteFile(rig.Path(tarvelo::files::MoveSound), "this is not a sound file");

    rig.controller->PlayMoveEffect();
    EXPECT_TRUE(PumpUntil([] { return g_peak > Audible; })) << "peak " << g_peak;
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveEffect,
                         testing::Values(EffectCase{"WavFile", "tone"},
                                         EffectCase{"MissingFileGivesAlert", nullptr},
                                         EffectCase{"UnreadableFileGivesAlert", "junk"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveEffectChannel, ANewMoveCutsTheEffectStillPlaying) {
    AudioRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    // A 2 s effect, then the 150 ms alert in its place: once about 0.9 s of sound has been
    // mixed, the long effect would still be playing had it not been cut.
    WriteFile(rig.Path("long.wav"), WavBytes(2.0));
    rig.sound->PlayEffect(rig.Path("long.wav"));
    ASSERT_TRUE(PumpBuffers(5));
    EXPECT_EQ(Mix_Playing(-1), 1);
    rig.sound->PlayEffect(rig.Path("missing.wav"));
    ASSERT_TRUE(PumpBuffers(40));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// ---- the music ---------------------------------------------------------------------------------

TEST(MusicRotation, EachTrackEndingStartsTheNextAndFourIsFollowedByOne) {
    AudioRig rig(Driver::Disk, 3);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);

    rig.controller->StartMusic(true);
    EXPECT_EQ(rig.controller->MusicTrack(), 4);
    EXPECT_FALSE(rig.recorder->IsStopped());
    ASSERT_TRUE(PumpUntil([&] { return rig.recorder->opened.size() >= 3; }));

    const std::vector<std::string> expected = {"poterjanniirai.mid", "plakalabereza.mid",
                                               "kipyasvoboden.mid"};
    EXPECT_EQ(std::vector<std::string>(rig.recorder->opened.begin(), rig.recorder->opened.begin() + 3),
              expected);
    EXPECT_GT(g_peak, Audible) << "the tracks were not heard (soundfont?)";
    EXPECT_EQ(rig.recorder->foreignThreadNotices, 0) << "notices must arrive on the user-interface thread";
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(MusicSwitch, OffStopsAtOnceAndOnStartsTheFollowingTrack) {
    AudioRig rig(Driver::Disk, 1);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(2);

    rig.controller->StartMusic(true);
    ASSERT_TRUE(PumpUntil([] { return g_peak > Audible; }));
    rig.controller->MusicSwitched(false);
    EXPECT_TRUE(rig.recorder->IsStopped());

    // Mix well past the 1 s track and its release tail: no notice, nothing new starts.
    ASSERT_TRUE(PumpBuffers(300));
    EXPECT_EQ(rig.recorder->opened, std::vector<std::string>{"kipyasvoboden.mid"});
    EXPECT_EQ(rig.recorder->notices, 0);
    EXPECT_TRUE(rig.recorder->IsStopped());
    EXPECT_EQ(rig.controller->MusicTrack(), 2);

    // On again: the track after the interrupted one, not the interrupted one.
    rig.controller->MusicSwitched(true);
    EXPECT_FALSE(rig.recorder->IsStopped());
    EXPECT_EQ(rig.recorder->opened, (std::vector<std::string>{"kipyasvoboden.mid", "korni0.mid"}));
    EXPECT_EQ(rig.controller->MusicTrack(), 3);
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
}

TEST(MusicShutdown, StopAllSilencesEffectAndMusicForGood) {
    AudioRig rig(Driver::Disk, 2);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);
    WriteFile(rig.Path(tarvelo::files::MoveSound), WavBytes(2.0));

    rig.controller->StartMusic(true);
    rig.controller->PlayMoveEffect();
    ASSERT_TRUE(PumpBuffers(5));
    rig.controller->StopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(rig.recorder->IsStopped());

    g_peak = 0;
    ASSERT_TRUE(PumpBuffers(250));
    EXPECT_EQ(rig.recorder->opened.size(), 1u);
    EXPECT_LT(g_peak, Silent);
}

// ---- failures ----------------------------------------------------------------------------------

struct TrackFailure {
    const char* name;
    const char* trackBytes; // the first track's contents; nullptr: no file; "valid": a good track
    bool soundFontMissing;
    const char* errorMentions;
};

void PrintTo(const TrackFailure& c, std::ostream* os) {
    *os << c.name;
}

class FailedTrack : public testing::TestWithParam<TrackFailure> {};

TEST_P(FailedTrack, IsReportedAndTheSameTrackIsTriedAgain) {
    const TrackFailure& c = GetParam();
    QStringList soundFonts = SdlMusicPlayer::DefaultSoundFonts();
    if (c.soundFontMissing)
        soundFonts = {QStringLiteral("/nonexistent/TimGM6mb.sf2")};
    AudioRig rig(Driver::Dummy, 1, soundFonts);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);
    if (!c.trackBytes)
        QFile::remove(rig.Path(tarvelo::files::MusicTracks[0]));
    else if (std::string(c.trackBytes) != "valid")
        WriteFile(rig.Path(tarvelo::files::MusicTracks[0]), c.trackBytes);

    rig.controller->StartMusic(true);
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_NE(rig.errors[0].find(c.errorMentions), std::string::npos) << rig.errors[0];
    EXPECT_EQ(rig.controller->MusicTrack(), 1);
    EXPECT_TRUE(rig.recorder->IsStopped());

    // Off after the failed open does nothing; on tries the same track again.
    rig.controller->MusicSwitched(false);
    EXPECT_EQ(rig.errors.size(), 1u);
    rig.controller->MusicSwitched(true);
    ASSERT_EQ(rig.errors.size(), 2u);
    EXPECT_EQ(rig.errors[1], rig.errors[0]);
    EXPECT_EQ(rig.recorder->opened, (std::vector<std::string>{"kipyasvoboden.mid", "kipyasvoboden.mid"}));
    EXPECT_EQ(rig.controller->MusicTrack(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedTrack,
                         testing::Values(TrackFailure{"MissingFile", nullptr, false, "kipyasvoboden.mid"},
                                         TrackFailure{"EmptyFile", "", false, "not a MIDI file"},
                                         TrackFailure{"NotMidi", "RIFX garbage bytes", false,
                                                      "not a MIDI file"},
                                         TrackFailure{"MissingSoundFont", "valid", true, "soundfont"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoAudioDevice, GameRunsSilentlyAndSaysSoOnce) {
    AudioRig rig(Driver::None, 2);
    rig.WriteTracks(1);
    EXPECT_FALSE(rig.sound->Available());

    rig.controller->StartMusic(true);
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_NE(rig.errors[0].find("No audio device"), std::string::npos) << rig.errors[0];

    rig.controller->PlayMoveEffect();
    rig.controller->MusicSwitched(false);
    rig.controller->MusicSwitched(true);
    rig.controller->StartMusic(true);
    rig.controller->StopAll();
    EXPECT_EQ(rig.errors.size(), 1u);
    EXPECT_TRUE(rig.recorder->opened.empty());
    EXPECT_TRUE(rig.recorder->IsStopped());
    EXPECT_EQ(rig.controller->MusicTrack(), 2);

    QString error;
    EXPECT_FALSE(rig.player->Open(rig.Path(tarvelo::files::MusicTracks[0]), &error));
    EXPECT_NE(error.indexOf("No audio device"), -1) << error.toStdString();
}

// SDL's audio start-up would install SIGINT/SIGTERM handlers that only queue an event nobody
// reads; a game with its sound open must still end when it is told to.
TEST(AudioDevice, OpenSoundDoesNotSwallowSigterm) {
    EnsureApp();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlSound sound;
        const char byte = sound.Available() ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1)
            _exit(3);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(byte, 'y');
    kill(child, SIGTERM);
    int status = 0;
    const bool ended = PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the process ignored SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

} // namespace
