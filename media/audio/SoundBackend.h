#pragma once
// The move-effect side of the game's audio: what the game session asks for, so that tests can
// fake it and the game runs silently without an audio device.

#include <QString>

#include <functional>

class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // False when no audio device could be opened, or while it is still being opened; every call
    // below is then a silent no-op.
    virtual bool Available() const = 0;
    // True while the device is being opened away from the user-interface thread, or waits to be:
    // Available() is false until the ready notice, after which it says whether the device opened.
    virtual bool IsOpening() const = 0;
    // Starts an opening that waits for the game's first call for sound; nothing for any other.
    virtual void BeginOpening() = 0;
    // Called on the user-interface thread, between other events, when an opening that was under way
    // has ended, opened or failed. Never called for a device that was not opening.
    virtual void SetReadyNotice(std::function<void()> notice) = 0;
    // Why the sound is silent, or which audio driver plays it.
    virtual QString Status() const = 0;

    // Starts the WAV file asynchronously on the one effect channel and returns at once; a new
    // effect cuts the one still playing short. A missing or unreadable file plays a short built-in
    // alert sound instead, with no message.
    virtual void PlayEffect(const QString& wavPath) = 0;
    // Stops every effect still playing.
    virtual void StopEffects() = 0;
};
