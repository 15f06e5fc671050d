#pragma once
// The music player of the game's sound: opens one MIDI file, plays it from its
// beginning and reports the end of a track that played to its end.

#include <QString>

#include <functional>

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    // Closes the track still open (stopping it without a notice), then opens "path". On failure
    // returns false with the media error text in *error, and the player is left closed.
    virtual bool Open(const QString& path, QString* error) = 0;
    // Plays the open track from its beginning. Does nothing when no track is open; a track that
    // cannot be started stays silent and sends no notice.
    virtual void Play() = 0;
    // Stops the track at once. Sends no notice; does nothing when nothing is open or playing.
    virtual void Stop() = 0;
    // Stops the track, and gives back what the player holds to play one (a synthesizer and its
    // soundfont, closing the track); the next Open loads them again. A player that holds nothing
    // worth giving back only stops.
    virtual void Release() { Stop(); }
    // True unless a track is playing.
    virtual bool IsStopped() const = 0;
    // The file of the open track, empty when none is open.
    virtual QString FileName() const = 0;

    // The end-of-track notice: called on the thread that created the player (the user-interface
    // thread), between other events, when a track started by Play() has played to its end.
    // Never called from inside Open, Play or Stop, and never for a track that was stopped or
    // replaced in the meantime.
    virtual void SetEndNotice(std::function<void()> notice) = 0;
};
