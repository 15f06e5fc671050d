#pragma once
// A MIDI track as FluidSynth renders it offline, straight through, set up as the game's music player
// sets it up (44.1 kHz, full gain); and the General MIDI soundfont the player would use. For the
// suites that link FluidSynth themselves to compare what the player makes with it.

#include "media/audio/AudioSdl.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fluidsynth.h>

#include <algorithm>
#include <vector>

namespace support {

// The first of the player's soundfonts that is installed; empty when none is.
inline QString SystemSoundFont() {
    for (const QString& candidate : SdlMusicPlayer::DefaultSoundFonts())
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}

struct Rendering {
    std::vector<short> samples; // 16-bit stereo at 44.1 kHz, as the player renders it
    int mostVoices = 0;         // the most voices sounding at once
};

// The whole of `midi` as FluidSynth plays it from `soundFont` with `voices` voices, rendered `frames`
// at a time, at most `seconds` of it.
inline Rendering Render(const QString& soundFont, const QByteArray& midi, int voices, int frames,
                        int seconds = 300) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "synth.polyphony", voices);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_set_gain(synth, 1.0f);
    Rendering out;
    if (fluid_synth_sfload(synth, QFile::encodeName(soundFont).constData(), 1) != FLUID_FAILED) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add_mem(player, midi.constData(), size_t(midi.size()));
        fluid_player_play(player);
        std::vector<short> block(2 * size_t(frames));
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
               out.samples.size() < size_t(seconds) * 2 * 44100) {
            fluid_synth_write_s16(synth, frames, block.data(), 0, 2, block.data(), 1, 2);
            out.samples.insert(out.samples.end(), block.begin(), block.end());
            out.mostVoices = std::max(out.mostVoices, fluid_synth_get_active_voice_count(synth));
        }
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

} // namespace support
