#pragma once
// What the sound suites share: the final mix as heard (a tap on the device's buffers), generated
// sound files, a player that records what it was asked, and environment variables set for a scope.
// What was heard is read from the mix, so the suites run with the dummy or disk driver and no sound
// card; waiting is counted in mixed buffers or bounded by generous deadlines, never asserted on.

#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "media/audio/MusicPlayer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>

namespace support {

// FluidSynth dithers silence to +-1; anything audible is far above this.
inline constexpr int Audible = 1000;
inline constexpr int Silent = 100;

// Taps the final mix of the open audio device until StopListening(); the peak starts at 0.
void ListenToTheMix();
void StopListening();
// The loudest sample mixed since listening started or the peak was last reset.
int MixPeak();
void ResetMixPeak();
// Lets `count` more buffers (about 23 ms of sound each) be mixed, running the event loop
// meanwhile, or the device come to rest (nothing more to hear); false when neither happened
// within a generous deadline.
bool MixMoreBuffers(long count);

// A Standard MIDI File, 120 beats a minute: `notes` piano quarter notes of 0.5 s each.
QByteArray MidiOfNotes(int notes);
// A loud tone, mono 16-bit 22050 Hz, as a WAV file.
QByteArray ToneWav(double seconds, int hertz = 440);
void WriteFile(const QString& path, const QByteArray& bytes);

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv();

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Forwards to a real player and records every track opened (its file name) and where the
// end-of-track notices arrive.
class RecordingPlayer : public MusicPlayer {
public:
    explicit RecordingPlayer(MusicPlayer& inner) : inner_(inner) {}
    bool Open(const QString& path, QString* error) override;
    void Play() override { inner_.Play(); }
    void Stop() override { inner_.Stop(); }
    void Release() override { inner_.Release(); }
    bool IsStopped() const override { return inner_.IsStopped(); }
    QString FileName() const override { return inner_.FileName(); }
    void SetEndNotice(std::function<void()> notice) override;

    QStringList opened;
    int notices = 0;
    int foreignThreadNotices = 0; // notices that came on another thread than the application's

private:
    MusicPlayer& inner_;
};

enum class Driver {
    Dummy, // mixes in real time
    Disk,  // mixes about ten times faster than real time, into a file
    None,  // no driver: the device cannot open
};

// The window's sound, complete: the device, its music player (recorded) and the controller, over a
// folder of the test's own; the first track of the rotation is `firstTrack`. With the device open,
// the mix is listened to (see WaitUntilOpened for a device opening in the background).
class AudioRig {
public:
    explicit AudioRig(Driver driver, SdlSound::Opening opening = SdlSound::Opening::Now, int firstTrack = 1,
                      QStringList soundFonts = SdlMusicPlayer::DefaultSoundFonts());
    ~AudioRig();
    AudioRig(const AudioRig&) = delete;
    AudioRig& operator=(const AudioRig&) = delete;

    QString Path(const char* name) const;
    // The four tracks of the rotation, each of `notes` notes.
    void WriteTracks(int notes);
    // Runs the event loop until a device opening in the background has opened or failed; then
    // listens to the mix if it is open.
    bool WaitUntilOpened();

    QTemporaryDir dir;
    std::deque<ScopedEnv> env; // a deque never moves its elements
    std::optional<SdlSound> sound;
    std::optional<SdlMusicPlayer> player;
    std::optional<RecordingPlayer> recorder;
    std::optional<MusicController> controller;
    QStringList errors; // what the controller reported

private:
    bool listening_ = false;
};

} // namespace support
