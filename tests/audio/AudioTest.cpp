// The sound layer on real SDL2 output: the move effect, the four-track music rotation with its
// two switches, failed tracks and a machine without audio. What was heard is read from the final
// mix (a post-mix tap), so the tests run with the dummy or disk driver and no sound card.
// Waiting is counted in mixed buffers or bounded by generous deadlines; nothing asserts on time.

#include "data/RuntimeFiles.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "media/audio/SdlLibrary.h"
#include "tests/support/AudioSupport.h"
#include "tests/support/FluidRendering.h"
#include "tests/support/WindowSupport.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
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
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace support;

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
        WriteFile(rig.Path(tarvelo::files::MoveSound), ToneWav(0.3));
    else if (c.wavFile)
        WriteFile(rig.Path(tarvelo::files::MoveSound), "this is not a sound file");

    rig.controller->PlayMoveEffect();
    EXPECT_TRUE(WaitFor([] { return MixPeak() > Audible; })) << "peak " << MixPeak();
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.value(0).toStdString();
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
    // mixed, the long effect would still be heard had it not been cut.
    WriteFile(rig.Path("long.wav"), ToneWav(2.0));
    rig.sound->PlayEffect(rig.Path("long.wav"));
    ASSERT_TRUE(MixMoreBuffers(5));
    EXPECT_GT(MixPeak(), Audible);
    rig.sound->PlayEffect(rig.Path("missing.wav"));
    ASSERT_TRUE(MixMoreBuffers(40));
    ResetMixPeak();
    ASSERT_TRUE(MixMoreBuffers(5));
    EXPECT_LT(MixPeak(), Silent);
}

// The effect is added on top of the music the device renders, not drowned by it: here over a track
// that rests for ten seconds, so that what is heard can only be the effect.
TEST(MoveEffectChannel, IsHeardOverTheMusic) {
    AudioRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    // 480 ticks a beat at 120 beats a minute: 9600 ticks of nothing, then the end of the track.
    const QByteArray rest("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0"
                          "MTrk\x00\x00\x00\x05\xCB\x00\xFF\x2F\x00",
                          27);
    WriteFile(rig.Path("rest.mid"), rest);
    QString error;
    ASSERT_TRUE(rig.player->Open(rig.Path("rest.mid"), &error)) << error.toStdString();
    rig.player->Play();
    ASSERT_TRUE(MixMoreBuffers(5));
    ASSERT_FALSE(rig.player->IsStopped());
    EXPECT_LT(MixPeak(), Silent);

    rig.sound->PlayEffect(rig.Path("missing.wav")); // the built-in alert
    ASSERT_TRUE(MixMoreBuffers(10));
    EXPECT_GT(MixPeak(), Audible);
    EXPECT_FALSE(rig.player->IsStopped());
}

// ---- the device at rest --------------------------------------------------------------------------

// Whether a thread of SDL's audio runs in the process (SDL names them SDLAudioP<n>).
bool SdlAudioThreadRuns() {
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudio"))
            return true;
    }
    return false;
}

// With nothing to play the device rests: SDL's audio thread, which wakes for every buffer even of
// silence, is gone. An effect opens it again at once and is heard in the first buffers mixed; a
// track keeps it open while it plays; each time the sound ends, the device rests again.
TEST(DeviceRest, NothingToPlayLetsTheDeviceRestAndTheNextSoundWakesItAtOnce) {
    AudioRig rig(Driver::Dummy);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    EXPECT_TRUE(WaitFor([] { return !SdlSound::Mixing() && !SdlAudioThreadRuns(); }));

    WriteFile(rig.Path("tone.wav"), ToneWav(0.3));
    ResetMixPeak();
    rig.sound->PlayEffect(rig.Path("tone.wav"));
    EXPECT_TRUE(SdlSound::Mixing());
    ASSERT_TRUE(MixMoreBuffers(2));
    EXPECT_GT(MixPeak(), Audible) << "the effect was not heard from the first buffers";
    EXPECT_TRUE(WaitFor([] { return !SdlSound::Mixing() && !SdlAudioThreadRuns(); }))
        << "the device did not rest after the effect";

    rig.WriteTracks(4);
    QString error;
    ASSERT_TRUE(rig.player->Open(rig.Path(tarvelo::files::MusicTracks[0]), &error)) << error.toStdString();
    rig.player->Play();
    ResetMixPeak();
    ASSERT_TRUE(WaitFor([] { return MixPeak() > Audible; }));
    EXPECT_TRUE(SdlSound::Mixing());
    rig.player->Stop();
    EXPECT_TRUE(WaitFor([] { return !SdlSound::Mixing() && !SdlAudioThreadRuns(); }))
        << "the device did not rest after the music stopped";
    // Played again, the same synthesizer renders on the device opened anew.
    ResetMixPeak();
    rig.player->Play();
    EXPECT_TRUE(WaitFor([] { return MixPeak() > Audible; }));
}

// ---- the music ---------------------------------------------------------------------------------

// The threads of the process, as /proc lists them.
int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Opening a track, its soundfont read, leaves no threads behind: FluidSynth reads the samples in an
// OpenMP region, which otherwise keeps one idle thread per processor in the process for good. A
// track opened twice; it still plays, on the one thread that renders it ahead, gone at the stop.
TEST(MusicTrack, OpeningOneStartsNoThreads) {
    AudioRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(3);
    const QString track = rig.Path(tarvelo::files::MusicTracks[0]);
    const int before = ThreadCount();
    for (int i = 0; i < 2; ++i) {
        QString error;
        ASSERT_TRUE(rig.player->Open(track, &error)) << error.toStdString();
        EXPECT_EQ(ThreadCount(), before) << "opening " << i + 1;
    }
    rig.player->Play();
    EXPECT_TRUE(WaitFor([] { return MixPeak() > Audible; })) << "peak " << MixPeak();
    EXPECT_EQ(ThreadCount(), before + 1) << "the renderer alone";
    rig.player->Stop();
    EXPECT_EQ(ThreadCount(), before);
}

// The whole mix as heard, sample by sample, while RecordTheMix is the device's tap.
std::mutex g_heardLock;
std::vector<short> g_heard;

void RecordTheMix(const std::uint8_t* buffer, int bytes) {
    std::lock_guard<std::mutex> lock(g_heardLock);
    const auto* samples = reinterpret_cast<const short*>(buffer);
    g_heard.insert(g_heard.end(), samples, samples + bytes / 2);
}

std::size_t HeardSoFar() {
    std::lock_guard<std::mutex> lock(g_heardLock);
    return g_heard.size();
}

// The track, rendered ahead on the player's own thread, reaches the device sample for sample as
// FluidSynth renders it straight: nothing lost, doubled or shuffled where the renderer's ring wraps
// round (the track is longer than the ring), no gap while the device drains it faster than real
// time, and the end told only once the last of it has been heard.
TEST(MusicTrack, IsHeardSampleForSampleAsFluidSynthRendersIt) {
    AudioRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    const QString soundFont = SystemSoundFont();
    ASSERT_FALSE(soundFont.isEmpty()) << "no General MIDI soundfont installed";
    const QByteArray midi = MidiOfNotes(8); // 4 s, and the last note's ringing
    WriteFile(rig.Path("long.mid"), midi);
    const std::vector<short> expected =
        Render(soundFont, midi, SdlMusicPlayer::Polyphony, SdlMusicPlayer::RenderFrames).samples;
    ASSERT_GT(expected.size(), 2u * 44100 * 3);

    QString error;
    ASSERT_TRUE(rig.player->Open(rig.Path("long.mid"), &error)) << error.toStdString();
    std::optional<std::size_t> heardAtTheEnd;
    rig.player->SetEndNotice([&] { heardAtTheEnd = HeardSoFar(); });
    {
        std::lock_guard<std::mutex> lock(g_heardLock);
        g_heard.clear();
    }
    SdlSound::SetMixTap(RecordTheMix);
    rig.player->Play();
    const bool ended = WaitFor([&] { return heardAtTheEnd.has_value(); }, 60000);
    SdlSound::SetMixTap(nullptr);
    ASSERT_TRUE(ended) << "the track's end was never told";

    std::lock_guard<std::mutex> lock(g_heardLock);
    // Where the music starts in the mix: the device may have played silence before it.
    const auto start = std::search(g_heard.begin(), g_heard.end(), expected.begin(), expected.begin() + 4096);
    ASSERT_NE(start, g_heard.end()) << "the track's beginning was not heard";
    const std::size_t offset = std::size_t(start - g_heard.begin());
    ASSERT_GE(*heardAtTheEnd, offset + expected.size()) << "the end was told before all was heard";
    const auto differ = std::mismatch(expected.begin(), expected.end(), start);
    EXPECT_TRUE(differ.first == expected.end())
        << "first differs at frame " << (differ.first - expected.begin()) / 2 << " of "
        << expected.size() / 2;
}

TEST(MusicRotation, EachTrackEndingStartsTheNextAndFourIsFollowedByOne) {
    AudioRig rig(Driver::Disk, SdlSound::Opening::Now, 3);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);

    rig.controller->StartMusic(true);
    EXPECT_EQ(rig.controller->MusicTrack(), 4);
    EXPECT_FALSE(rig.recorder->IsStopped());
    ASSERT_TRUE(WaitFor([&] { return rig.recorder->opened.size() >= 3; }));

    const QStringList expected = {"poterjanniirai.mid", "plakalabereza.mid", "kipyasvoboden.mid"};
    EXPECT_EQ(rig.recorder->opened.mid(0, 3), expected);
    EXPECT_GT(MixPeak(), Audible) << "the tracks were not heard (soundfont?)";
    EXPECT_EQ(rig.recorder->foreignThreadNotices, 0) << "notices must arrive on the user-interface thread";
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.value(0).toStdString();
}

TEST(MusicSwitch, OffStopsAtOnceAndOnStartsTheFollowingTrack) {
    AudioRig rig(Driver::Disk, SdlSound::Opening::Now, 1);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(2);

    rig.controller->StartMusic(true);
    ASSERT_TRUE(WaitFor([] { return MixPeak() > Audible; }));
    rig.controller->MusicSwitched(false);
    EXPECT_TRUE(rig.recorder->IsStopped());

    // Mix well past the 1 s track and its release tail: no notice, nothing new starts.
    ASSERT_TRUE(MixMoreBuffers(300));
    EXPECT_EQ(rig.recorder->opened, QStringList{"kipyasvoboden.mid"});
    EXPECT_EQ(rig.recorder->notices, 0);
    EXPECT_TRUE(rig.recorder->IsStopped());
    EXPECT_EQ(rig.controller->MusicTrack(), 2);

    // On again: the track after the interrupted one, not the interrupted one.
    rig.controller->MusicSwitched(true);
    EXPECT_FALSE(rig.recorder->IsStopped());
    EXPECT_EQ(rig.recorder->opened, (QStringList{"kipyasvoboden.mid", "korni0.mid"}));
    EXPECT_EQ(rig.controller->MusicTrack(), 3);
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.value(0).toStdString();
}

TEST(MusicShutdown, StopAllSilencesEffectAndMusicForGood) {
    AudioRig rig(Driver::Disk, SdlSound::Opening::Now, 2);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);
    WriteFile(rig.Path(tarvelo::files::MoveSound), ToneWav(2.0));

    rig.controller->StartMusic(true);
    rig.controller->PlayMoveEffect();
    ASSERT_TRUE(MixMoreBuffers(5));
    // The disk driver mixes ten times faster than real time: on a busy machine the first track may
    // have ended and the second begun by now. Whatever has started, nothing starts after this.
    const qsizetype opened = rig.recorder->opened.size();
    rig.controller->StopAll();
    EXPECT_TRUE(rig.recorder->IsStopped());

    ResetMixPeak();
    ASSERT_TRUE(MixMoreBuffers(250));
    EXPECT_EQ(rig.recorder->opened.size(), opened);
    EXPECT_LT(MixPeak(), Silent);
}

// A track stopped just as it ends: the audio thread holds the device when Stop asks for it, and in
// that pass of the mix the track comes to its end. The device's lock call is wrapped so that it
// waits for that pass before it locks, which makes the meeting happen every time rather than once
// in many thousands of stops. The stopped play must not tell of an end; the next play's end must.
std::atomic<bool> g_stopMeetsTheEnd{false};
SdlMusicPlayer* g_endingPlayer = nullptr;
decltype(SoundLibraryApi::LockAudioDevice) g_realLock = nullptr;

void LockAfterTheTrackEnded(SDL_AudioDeviceID device) {
    // The mix has seen the end once it clears the playing flag; the event loop does not run here,
    // as it does not while Stop waits for the real lock.
    if (g_stopMeetsTheEnd.exchange(false))
        for (int i = 0; i < 20000 && !g_endingPlayer->IsStopped(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_realLock(device);
}

TEST(MusicTrack, AStopThatMeetsTheTracksEndTellsOfNoEnd) {
    AudioRig rig(Driver::Disk);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);
    // The calls the device was opened with (loaded once for the process, kept in writable memory).
    auto* sdl = const_cast<SoundLibraryApi*>(LoadSoundLibraries(nullptr));
    ASSERT_NE(sdl, nullptr);
    g_realLock = sdl->LockAudioDevice;
    g_endingPlayer = &*rig.player;
    sdl->LockAudioDevice = &LockAfterTheTrackEnded;
    const auto restore = qScopeGuard([sdl] { sdl->LockAudioDevice = g_realLock; });
    rig.recorder->SetEndNotice([] {}); // counted only: no next track is started

    QString error;
    ASSERT_TRUE(rig.player->Open(rig.Path(tarvelo::files::MusicTracks[0]), &error)) << error.toStdString();
    rig.player->Play();
    ASSERT_FALSE(rig.player->IsStopped());
    g_stopMeetsTheEnd = true;
    rig.player->Stop();
    EXPECT_FALSE(g_stopMeetsTheEnd) << "Stop never took the device's lock";
    ASSERT_TRUE(MixMoreBuffers(20)); // the event loop runs: a notice woken meanwhile arrives
    EXPECT_EQ(rig.recorder->notices, 0) << "the stopped play told of its end";

    // A play that runs to its end still tells of it, once.
    ASSERT_TRUE(rig.player->Open(rig.Path(tarvelo::files::MusicTracks[0]), &error)) << error.toStdString();
    rig.player->Play();
    EXPECT_TRUE(WaitFor([&] { return rig.recorder->notices > 0; }, 20000));
    EXPECT_EQ(rig.recorder->notices, 1);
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
    AudioRig rig(Driver::Dummy, SdlSound::Opening::Now, 1, soundFonts);
    ASSERT_TRUE(rig.sound->Available()) << rig.sound->Status().toStdString();
    rig.WriteTracks(1);
    if (!c.trackBytes)
        QFile::remove(rig.Path(tarvelo::files::MusicTracks[0]));
    else if (std::string(c.trackBytes) != "valid")
        WriteFile(rig.Path(tarvelo::files::MusicTracks[0]), QByteArray(c.trackBytes));

    rig.controller->StartMusic(true);
    ASSERT_EQ(rig.errors.size(), 1);
    EXPECT_TRUE(rig.errors[0].contains(QString::fromUtf8(c.errorMentions))) << rig.errors[0].toStdString();
    EXPECT_EQ(rig.controller->MusicTrack(), 1);
    EXPECT_TRUE(rig.recorder->IsStopped());

    // Off after the failed open does nothing; on tries the same track again.
    rig.controller->MusicSwitched(false);
    EXPECT_EQ(rig.errors.size(), 1);
    rig.controller->MusicSwitched(true);
    ASSERT_EQ(rig.errors.size(), 2);
    EXPECT_EQ(rig.errors[1], rig.errors[0]);
    EXPECT_EQ(rig.recorder->opened, (QStringList{"kipyasvoboden.mid", "kipyasvoboden.mid"}));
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
    AudioRig rig(Driver::None, SdlSound::Opening::Now, 2);
    rig.WriteTracks(1);
    EXPECT_FALSE(rig.sound->Available());

    rig.controller->StartMusic(true);
    ASSERT_EQ(rig.errors.size(), 1);
    EXPECT_TRUE(rig.errors[0].contains(QString::fromUtf8("No audio device"))) << rig.errors[0].toStdString();

    rig.controller->PlayMoveEffect();
    rig.controller->MusicSwitched(false);
    rig.controller->MusicSwitched(true);
    rig.controller->StartMusic(true);
    rig.controller->StopAll();
    EXPECT_EQ(rig.errors.size(), 1);
    EXPECT_TRUE(rig.recorder->opened.isEmpty());
    EXPECT_TRUE(rig.recorder->IsStopped());
    EXPECT_EQ(rig.controller->MusicTrack(), 2);

    QString error;
    EXPECT_FALSE(rig.player->Open(rig.Path(tarvelo::files::MusicTracks[0]), &error));
    EXPECT_NE(error.indexOf("No audio device"), -1) << error.toStdString();
}

// A machine without sound is told so at the first start with a player's folder, not at every start
// after it; once the sound has worked the failure is news again, and so is another failure than the
// one told. Each start is the real sound, player and controller over the same player's folder.
TEST(NoAudioDevice, IsToldOncePerPlayerFolderAndFailureUntilTheSoundHasWorked) {
    QTemporaryDir playerFolder;
    const QString note =
        QDir(playerFolder.path()).filePath(QString::fromLatin1(MusicController::SilenceNoteFile));
    auto start = [&playerFolder](Driver driver, SdlSound::Opening opening = SdlSound::Opening::Now) {
        AudioRig rig(driver, opening, 1);
        rig.WriteTracks(1);
        rig.controller->SetPlayerFolder(playerFolder.path());
        rig.controller->StartMusic(true);
        EXPECT_TRUE(rig.WaitUntilOpened());
        rig.controller->StopAll();
        return rig.errors;
    };
    ASSERT_EQ(start(Driver::None).size(), 1);
    EXPECT_TRUE(QFileInfo(note).isFile());
    EXPECT_TRUE(start(Driver::None).isEmpty());
    EXPECT_TRUE(start(Driver::None, SdlSound::Opening::OnFirstUse).isEmpty());

    EXPECT_TRUE(start(Driver::Dummy, SdlSound::Opening::OnFirstUse).isEmpty()); // the sound works
    EXPECT_FALSE(QFileInfo::exists(note));
    const QStringList again = start(Driver::None);
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].contains("No audio device")) << again[0].toStdString();

    WriteFile(note, "No audio device could be opened (another reason). The game runs without sound.");
    EXPECT_EQ(start(Driver::None).size(), 1);
    EXPECT_TRUE(start(Driver::None).isEmpty());

    // A note that is not a regular file is never opened (a FIFO would block the game): told each time.
    ASSERT_TRUE(QFile::remove(note));
    ASSERT_EQ(mkfifo(QFile::encodeName(note).constData(), 0600), 0);
    EXPECT_EQ(start(Driver::None).size(), 1);
    EXPECT_EQ(start(Driver::None).size(), 1);
}

// SDL2 and FluidSynth are loaded when the sound opens: a machine without them, or with a library that
// lacks a call the game makes, gets the reason rather than a game that cannot start.
TEST(SoundLibraryLoading, WhatCannotBeLoadedSaysWhy) {
    struct Case {
        const char* sdl;
        const char* fluidSynth;
        const char* reason;
    };
    for (const Case& c :
         {Case{"libtarvelo-no-such-library.so.0", FluidSynthLibrary, "libtarvelo-no-such-library.so.0"},
          Case{"libz.so.1", FluidSynthLibrary, "SDL_SetHint"},
          Case{SdlLibrary, "libtarvelo-no-such-library.so.0", "libtarvelo-no-such-library.so.0"},
          Case{SdlLibrary, "libz.so.1", "fluid_set_log_function"}}) {
        const SoundLibraryLoad load = LoadSoundLibraryFiles(c.sdl, c.fluidSynth);
        EXPECT_FALSE(load.ok) << c.sdl << ", " << c.fluidSynth;
        EXPECT_TRUE(load.error.contains(QString::fromLatin1(c.reason))) << load.error.toStdString();
    }
    const SoundLibraryLoad libraries = LoadSoundLibraryFiles(SdlLibrary);
    ASSERT_TRUE(libraries.ok) << libraries.error.toStdString();
    EXPECT_EQ(libraries.api.OpenAudioDevice, &SDL_OpenAudioDevice); // the same library the test links
    EXPECT_EQ(libraries.api.NewFluidSynth, &new_fluid_synth);
}

// SDL's audio start-up would install SIGINT/SIGTERM handlers that only queue an event nobody
// reads; a game with its sound open must still end when it is told to.
TEST(AudioDevice, OpenSoundDoesNotSwallowSigterm) {
    EnsureApplication();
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
    const bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 10000);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the process ignored SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

} // namespace
