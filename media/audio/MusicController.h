#pragma once
// The game's sound: the move effect and the four-track music rotation, on a SoundBackend and a
// MusicPlayer. The game session owns the two switches of the Sound menu: it asks for the effect only
// while SFX is on, and passes the Music switch to StartMusic(bool) and MusicSwitched(bool), of which
// the controller keeps a copy for the end-of-track notices. Everything here runs on the
// user-interface thread.
//
// While the sound device is still opening, what is asked for waits for it: the move effect asked
// for last is played as soon as the device is open (a later move's effect takes the place of an
// earlier one, as it cuts it short on an open device), and music asked for starts then, or the
// device's failure is reported then, once. Shutdown drops whatever is waiting.

#include "media/audio/GameAudio.h"
#include "media/audio/MusicPlayer.h"
#include "media/audio/SoundBackend.h"

#include <QString>

#include <array>
#include <functional>

class MusicController : public GameAudio {
public:
    // Receives the text of a failure to show in an error box captioned "Tarvelo".
    using ErrorSink = std::function<void(const QString& text)>;
    // Picks the first track: a uniformly random integer in lo..hi.
    using TrackPicker = std::function<int(int lo, int hi)>;

    // folder: where the effect and the tracks are read; empty means the current working directory.
    // pickTrack: chooses the first track (MusicTrack) in 1..4; defaults to Qt's global generator.
    // The controller installs itself as the player's end notice and the sound's ready notice.
    MusicController(SoundBackend& sound, MusicPlayer& player, ErrorSink onError, QString folder = {},
                    TrackPicker pickTrack = {});
    ~MusicController() override;
    MusicController(const MusicController&) = delete;
    MusicController& operator=(const MusicController&) = delete;

    // The file in the player's folder that notes a device failure the player has been told of: its
    // text is the failure's. Removed once the device has opened.
    static constexpr const char* SilenceNoteFile = ".sound-unavailable";
    // Where the player's files are: a device that cannot open is then reported once for the
    // folder and that failure, not at every start, until the device has opened in between. Without
    // it every run reports the failure.
    void SetPlayerFolder(QString folder) { playerFolder_ = std::move(folder); }

    // The track StartMusic plays next, 1..4.
    int MusicTrack() const { return musicTrack_; }

    // A move made by a click while SFX is on. The computer's moves never call it.
    void PlayMoveEffect() override;

    // The end of start-up: plays track MusicTrack while Music is on and moves MusicTrack on (4 is
    // followed by 1). A track that cannot be opened is reported through the error sink and leaves
    // MusicTrack where it was, so switching Music off and on tries the same track again. Without
    // an audio device the first call reports that once and every later call does nothing.
    void StartMusic(bool musicChecked) override;
    // The Music switch has flipped: off stops the track at once, starts nothing and releases the
    // player's synthesizer; on starts the next track of the rotation from its beginning.
    void MusicSwitched(bool checked) override;

    // Shutdown: stops the effect still playing, then the music. No track starts afterwards.
    void StopAll() override;

private:
    void PlayCurrentTrack();
    // The sound device has finished opening: what waited for it is played.
    void DeviceReady();
    // The player's end-of-track notice: once the player has stopped, the next track starts
    // (nothing starts while Music is off).
    void TrackEnded();
    QString FilePath(const char* name) const;
    // The device could not open: tells the player, unless the player's folder notes that this very
    // failure was told already; notes it.
    void ReportDeviceFailure();
    // Once the device is open: a later failure is news again.
    void ForgetDeviceFailure();

    SoundBackend& sound_;
    MusicPlayer& player_;
    ErrorSink onError_;
    QString folder_;
    QString playerFolder_;
    int musicTrack_ = 1;
    bool musicOn_ = true;
    bool deviceReported_ = false;
    bool deviceWorked_ = false; // the note of an earlier failure is gone
    bool shutDown_ = false;
    bool effectWaiting_ = false; // asked for while the device was opening
    bool musicWaiting_ = false;  // ditto: StartMusic, or Music switched on
};
