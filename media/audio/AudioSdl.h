#pragma once
// The game's audio on SDL2: SdlSound opens the audio device and plays the move effect; SdlMusicPlayer
// plays MIDI tracks with FluidSynth. The device's callback mixes the two itself, the way SDL2_mixer
// mixed them when the game played through it (the music first, the effect added on top at full
// volume): the same samples reach the device, without a mixer library and its decoders for formats
// the game never plays.
//
// SDL's audio is one per process: create one SdlSound, then its SdlMusicPlayer, on the
// user-interface thread. Destroy the player first; an SdlSound destroyed first silences and
// closes its player so that nothing is left playing on a closed device.
//
// The music is rendered ahead of the device, on a thread of the player's own, about a second at a
// time into a ring of the device's bytes that the callback only copies from: the synthesizer then
// runs in one pass a second rather than a short one every fourth buffer, which costs it a little
// less (its working set stays warm for longer); the callback stays short, and a second of music is
// in hand should the renderer be held up. The effect is still mixed in the callback, so a move is
// heard at the next buffer.
//
// While nothing plays (no track rendering, no effect left to mix) the device rests: it is closed,
// so that SDL's audio thread, which otherwise wakes for every buffer of silence, is gone; the next
// effect or track opens it again at once, in the format it had (SDL converts should the hardware
// now differ), so everything made for that format stays valid. The closing, which waits for the
// audio thread to end (a buffer or two), runs on a short-lived thread of its own.
//
// Opening the device can take a while (SDL's libraries to load, see SdlLibrary.h; a sound server to
// reach, or ALSA giving up on a machine without a sound card), so the game opens it in the background
// while its window is built. Only the
// opening runs on that thread; everything else, including the use of the device once it is open,
// stays on the user-interface thread.

#include "base/ThreadHandover.h"
#include "media/audio/MusicPlayer.h"
#include "media/audio/SoundBackend.h"

#include <QStringList>

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <semaphore>
#include <thread>
#include <vector>

class SdlMusicPlayer;

class SdlSound : public SoundBackend {
public:
    enum class Opening {
        Now,          // the constructor returns with the device open or failed
        InBackground, // the constructor returns at once; see IsOpening() and the ready notice
        OnFirstUse,   // as InBackground, from the first BeginOpening() on
    };

    // Opens the default audio output (the SDL_AUDIODRIVER environment variable picks the driver;
    // tests use "dummy" or "disk"). Any failure leaves the sound silent with the reason in
    // Status(); nothing here ever stops the game. In the background (create it once the
    // QApplication exists), the sound stays closed for its user (IsOpening(), Available() false)
    // until the user-interface thread has handled the end of the opening, between events.
    explicit SdlSound(Opening opening = Opening::Now);
    // The game opens its sound OnFirstUse, and its first use is the music starting once the window
    // is on screen: the opening loads some 46 libraries, which on a machine with few cores would
    // otherwise slow the building of the window.
    void BeginOpening() override;
    // Waits for an opening still under way, then closes the device.
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool Available() const override { return open_; }
    bool IsOpening() const override { return opening_; }
    void SetReadyNotice(std::function<void()> notice) override { readyNotice_ = std::move(notice); }
    QString Status() const override { return status_; }
    void PlayEffect(const QString& wavPath) override;
    void StopEffects() override;

    // Sees every buffer of the final mix, in the device's format, on SDL's audio thread, just before
    // the device plays it; null stops. One for the process, as the device is; the sound tests listen
    // to what the game plays through it.
    using MixTap = void (*)(const std::uint8_t* buffer, int bytes);
    static void SetMixTap(MixTap tap);
    // Whether the process's device mixes now: open and not resting. While it does not, nothing is
    // heard and the mix tap sees no buffer.
    static bool Mixing();

private:
    friend class SdlMusicPlayer;
    struct DeviceResult {
        bool open = false;
        QString status;
    };
    // A sound in the device's format.
    using Chunk = std::vector<std::uint8_t>;

    DeviceResult OpenDevice();
    void OpenInBackground(); // the opening thread
    // On the user-interface thread: the opening has ended with `result`.
    void Settle(const DeviceResult& result);
    // SDL's callback, on its audio thread with the device locked: the music, then the effect.
    static void Mix(void* sound, std::uint8_t* stream, int length);
    // Reads a WAV file and converts it to the device's format once, by SDL's converter; empty when it
    // cannot.
    Chunk LoadChunk(SDL_RWops* source) const;
    const Chunk& AlertChunk();
    // Starts `chunk` on the effect channel in place of what played there (null: silence).
    void StartEffect(const Chunk* chunk);
    // Changes what the callback reads, with the device locked.
    void SetMusic(SdlMusicPlayer* player);
    // The device mixes again after a rest; false (and the sound silent, saying why) when it cannot.
    bool Wake();
    // On the user-interface thread, asked for by the callback: rests the device if nothing plays.
    void RestIfSilent();

    bool open_ = false;    // what the user-interface thread may use
    bool opening_ = false; // until Settle
    bool begun_ = false;   // BeginOpening has run
    QString status_;
    // Set by the opening (on the opening thread, read after joining it): the device is open and this
    // object must close it, whether or not Settle has run.
    bool deviceOpened_ = false;
    std::thread opener_;
    std::function<void()> readyNotice_;
    base::ThreadHandover ready_; // the end of the opening comes back to the creating thread here
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{}; // what the device plays, set before it starts
    bool resting_ = false; // the device is closed until the next sound
    std::thread closer_;   // closes a resting device; joined before it opens again
    // Set by the callback when it has found nothing to play and asked for a rest; cleared by the
    // user-interface thread once it has decided.
    std::atomic<bool> restAsked_{false};
    base::ThreadHandover rest_{[this] { RestIfSilent(); }};
    Chunk effect_; // the WAV of the last effect, freed when the next one starts
    Chunk alert_;  // the built-in alert, made on first use
    SdlMusicPlayer* player_ = nullptr;
    // Read by the callback; changed only with the device locked.
    SdlMusicPlayer* music_ = nullptr; // renders into the mix while set
    const std::uint8_t* effectAt_ = nullptr;
    std::size_t effectLeft_ = 0; // bytes of the effect still to play
};

class SdlMusicPlayer : public MusicPlayer {
public:
    // The General MIDI soundfonts tried in order; the first existing one is used.
    static QStringList DefaultSoundFonts();
    // The synthesizer's voices: more than the game's tracks ever sound at once (76, the fourth track),
    // so none is cut; each costs some 15 kB, its own 10 kB and 64 places in FluidSynth's queue of
    // voice events (FluidSynth's default is 256 voices).
    static constexpr int Polyphony = 80;
    // The frames the synthesizer renders at a time. FluidSynth's output depends on it: rendered 1024
    // frames at a time, a track differs from what the game has always played by a few steps here
    // and there (and the synthesizer would touch less of its mixing buffers).
    static constexpr int RenderFrames = 4096;
    // How far ahead of the device the renderer keeps the track, and how low it lets that fall before
    // it renders again: a second of music a pass, one wake-up a second.
    static constexpr int AheadMilliseconds = 1500;
    static constexpr int RefillMilliseconds = 500;

    // soundFonts: the candidates to use instead of the default ones (tests point it at a missing
    // file). When none exists every Open fails with a message naming the soundfont.
    explicit SdlMusicPlayer(SdlSound& device, QStringList soundFonts = DefaultSoundFonts());
    ~SdlMusicPlayer() override;
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    // Makes a FluidSynth synthesizer for the track, with the soundfont cut down to the instruments
    // the track plays (SoundFontSubset.h), and a MIDI player on it. A new synthesizer for each track:
    // each track has a soundfont of its own (which also makes FluidSynth's loading of samples on
    // demand pointless), and a fresh synthesizer starts every track as it has always sounded, with
    // no reverb tail or controller left by the one before; the old one is gone before the new one is
    // made, so the memory is the same.
    bool Open(const QString& path, QString* error) override;
    void Play() override;
    void Stop() override;
    bool IsStopped() const override { return !playing_; }
    QString FileName() const override { return fileName_; }
    void SetEndNotice(std::function<void()> notice) override { notice_ = std::move(notice); }
    // Deletes the synthesizer with its soundfont and gives the freed memory back to the system.
    void Release() override;
    // The size of the soundfont the open track's synthesizer was given (0 when none is open).
    qint64 SoundFontBytes() const { return soundFontBytes_; }

private:
    friend class SdlSound;
    struct Synth;
    enum class Rendered { More, Ended, Failed };
    static constexpr std::uint64_t NoEnd = ~std::uint64_t(0);
    // Copies the rendered track into the mix, on SDL's audio thread with the device locked (and
    // renders it there when no thread could be had for it).
    void Render(std::uint8_t* stream, int length);
    // Renders RenderFrames more of the track, converted into the ring as far as it has room; marks
    // the ring's end when the track has ended. On the renderer, or on the thread that starts it.
    Rendered RenderChunk();
    void RenderAhead(); // the renderer thread
    void StopRenderer();
    std::uint64_t RingBytes(int milliseconds) const; // of the device's format
    void Close();
    void Detach(); // the device is closing: stop and release everything now
    bool Load(const QString& soundFont, const QByteArray& midi, QString* error);

    SdlSound* device_;
    QStringList soundFonts_;
    QString fileName_;
    Synth* synth_ = nullptr;
    qint64 soundFontBytes_ = 0;
    bool rendering_ = false;           // the device's callback renders this player
    std::atomic<bool> playing_{false}; // cleared by Render when the track has played to its end
    // Counts Open/Play/Stop, changed only while Render cannot run (the device locked, or nothing
    // rendering). Render leaves the count of the play that ended in endedSerial_ and wakes this
    // thread (once a play: it clears playing_), which tells of the end only if no Open, Play or
    // Stop came since.
    std::atomic<unsigned> playSerial_{0};
    std::atomic<unsigned> endedSerial_{0};
    std::function<void()> notice_;
    // The rendered track: bytes counted from the play's start. The renderer (or the thread that
    // starts it) writes past ringWritten_ and then moves it on; the callback reads up to it and moves
    // ringRead_ on. ringEnd_ is where the track has ended, NoEnd until then.
    std::atomic<std::uint64_t> ringWritten_{0};
    std::atomic<std::uint64_t> ringRead_{0};
    std::atomic<std::uint64_t> ringEnd_{NoEnd};
    std::thread renderer_;
    bool renderAhead_ = false;              // renderer_ runs; otherwise the callback renders
    Rendered rendered_ = Rendered::More;    // the last chunk's outcome, for the one thread rendering
    std::atomic<bool> rendererQuit_{false}; // read by the renderer after each chunk
    // Released by the callback when it has played the ring down to the refill mark, and to stop.
    std::counting_semaphore<1 << 20> rendererWake_{0};
    void EndArrived();
    base::ThreadHandover ended_{[this] { EndArrived(); }}; // woken by Render, runs EndArrived here
};
