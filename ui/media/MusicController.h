#pragma once
// The main window's sound logic: the move effect with its SFX switch (N20) and the four-track
// music rotation with its Music switch (N22), on a SoundBackend and a MusicPlayer (MediaPlayer1).
//
// The controller keeps a copy of the two switch states; both are on at every start and never
// saved. It can be driven in either of two ways:
// - as GameAudio: the window owns the check marks of its checkable items, gates the move effect on
//   N20 itself, and passes N22's state to StartMusic(bool) and MusicSwitched(bool);
// - on its own: N20Click / N22Click flip the controller's states, and the window sets each item's
//   check mark from SfxOn() / MusicOn().
// Everything here runs on the user-interface thread.

#include "ui/GameAudio.h"
#include "ui/media/MusicPlayer.h"
#include "ui/media/SoundBackend.h"

#include <QString>

#include <array>
#include <functional>

class MusicController : public GameAudio {
public:
    // Receives the text of a failure to show in an error box captioned "Tarvelo".
    using ErrorSink = std::function<void(const QString& text)>;
    // Returns a uniformly random integer in lo..hi.
    using RandomSource = std::function<int(int lo, int hi)>;

    static constexpr const char* EffectFile = "gib_drop.WAV";
    static constexpr std::array<const char*, 4> TrackFiles = {"kipyasvoboden.mid", "korni0.mid",
                                                              "poterjanniirai.mid", "plakalabereza.mid"};

    // folder: where the effect and the tracks are read; empty means the current working directory.
    // random: picks the first track (MusicTrack) in 1..4; defaults to Qt's global generator.
    // The controller installs itself as the player's end notice.
    MusicController(SoundBackend& sound, MusicPlayer& player, ErrorSink onError, QString folder = {},
                    RandomSource random = {});
    ~MusicController() override;
    MusicController(const MusicController&) = delete;
    MusicController& operator=(const MusicController&) = delete;

    // The track StartMusic plays next, 1..4.
    int MusicTrack() const { return musicTrack_; }
    bool SfxOn() const { return sfxOn_; }     // N20, Options > Sound > SFX
    bool MusicOn() const { return musicOn_; } // N22, Options > Sound > Music

    // A move made by a click: plays the effect while SFX is on. The computer's moves never call it.
    void PlayMoveEffect() override;

    // Plays track MusicTrack while Music is on and moves MusicTrack on (4 is followed by 1).
    // A track that cannot be opened is reported through the error sink and leaves MusicTrack
    // where it was, so switching Music off and on tries the same track again. Without an audio
    // device the first call reports that once and every later call does nothing.
    void StartMusic();

    // The player's end-of-track notice: once the player has stopped, the next track starts
    // (nothing starts while Music is off).
    void MediaPlayer1Notify();

    // Flip the SFX switch; returns the new state. Nothing else happens.
    bool N20Click();
    // Flip the Music switch; returns the new state. Off stops the track at once and starts
    // nothing; on starts the next track of the rotation from its beginning.
    bool N22Click();

    // GameAudio: the Music state is the window's check mark. StartMusic(checked) at the end of
    // start-up; MusicSwitched(checked) after the item flipped, doing what N22Click does.
    void StartMusic(bool musicChecked) override;
    void MusicSwitched(bool checked) override;

    // Shutdown: stops the effect still playing, then the music. No track starts afterwards.
    void StopAll() override;

private:
    QString FilePath(const char* name) const;

    SoundBackend& sound_;
    MusicPlayer& player_;
    ErrorSink onError_;
    QString folder_;
    int musicTrack_ = 1;
    bool sfxOn_ = true;
    bool musicOn_ = true;
    bool deviceReported_ = false;
    bool shutDown_ = false;
};
