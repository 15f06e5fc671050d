#pragma once
// What the game asks of the sound layer: the game session plays through it without knowing how. The
// production implementation (MusicController) plays through SDL2 and FluidSynth; tests pass a recording fake.

class GameAudio {
public:
    virtual ~GameAudio() = default;
    // The move sound of a move made by a click; the session calls it only while SFX is switched on.
    virtual void PlayMoveEffect() = 0;
    // The end of start-up: play track MusicTrack if Music is checked.
    virtual void StartMusic(bool musicChecked) = 0;
    // The Music item has just been flipped to `checked`: stop at once, or start the next track.
    virtual void MusicSwitched(bool checked) = 0;
    // Shutdown: stop the effect still playing, then the music.
    virtual void StopAll() = 0;
};
