#pragma once
// The game's audio on SDL2_mixer: SdlSound opens the audio device and plays the move effect;
// SdlMusicPlayer plays MIDI tracks through SDL2_mixer's FluidSynth back-end.
//
// SDL's audio is one per process: create one SdlSound, then its SdlMusicPlayer, on the
// user-interface thread. Destroy the player first; an SdlSound destroyed first silences and
// closes its player so that nothing is left playing on a closed device.

#include "ui/media/MusicPlayer.h"
#include "ui/media/SoundBackend.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

class SdlMusicPlayer;

class SdlSound : public SoundBackend {
public:
    // Opens the default audio output (the SDL_AUDIODRIVER environment variable picks the driver;
    // tests use "dummy" or "disk"). Any failure leaves the sound silent with the reason in
    // Status(); nothing here ever stops the game.
    SdlSound();
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool Available() const override { return open_; }
    QString Status() const override { return status_; }
    void PlayEffect(const QString& wavPath) override;
    void StopEffects() override;

private:
    friend class SdlMusicPlayer;
    Mix_Chunk* AlertChunk();

    bool open_ = false;
    bool ownsSdl_ = false; // this object initialised SDL's audio and must shut it down
    QString status_;
    Mix_Chunk* effect_ = nullptr; // the WAV of the last effect, freed when the next one starts
    Mix_Chunk* alert_ = nullptr;  // the built-in alert, made on first use
    SdlMusicPlayer* player_ = nullptr;
};

class SdlMusicPlayer : public MusicPlayer {
public:
    // The General MIDI soundfonts tried in order; the first existing one is used.
    static QStringList DefaultSoundFonts();

    // soundFonts: the candidates to use instead of the default ones (tests point it at a missing
    // file). When none exists every Open fails with a message naming the soundfont.
    explicit SdlMusicPlayer(SdlSound& device, QStringList soundFonts = DefaultSoundFonts());
    ~SdlMusicPlayer() override;
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    bool Open(const QString& path, QString* error) override;
    void Play() override;
    void Stop() override;
    bool IsStopped() const override;
    QString FileName() const override { return fileName_; }
    void SetEndNotice(std::function<void()> notice) override { notice_ = std::move(notice); }

private:
    friend class SdlSound;
    static void MusicFinishedHook();
    void Close();
    void Detach(); // the device is closing: stop and release everything now

    SdlSound* device_;
    QStringList soundFonts_;
    QString fileName_;
    Mix_Music* music_ = nullptr;
    // Counts Open/Play/Stop; a notice carries the count of the play it belongs to, so a notice
    // that was already queued when the track was stopped or replaced is dropped.
    std::atomic<unsigned> playSerial_{0};
    std::function<void()> notice_;
    QObject noticeContext_; // lives on the creating thread; notices are queued to it
};
