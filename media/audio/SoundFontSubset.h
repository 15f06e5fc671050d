#pragma once
// A General MIDI soundfont cut down to the instruments one MIDI file plays. FluidSynth keeps every
// preset and instrument zone of a soundfont it loads (some 5 MB for TimGM6mb's, before a single
// sample), so the music loads a copy that holds only the presets the track selects, with their
// instruments, modulators and samples unchanged: the synthesizer renders the same sound from it.

#include <QByteArray>
#include <QString>

#include <set>
#include <utility>

class QIODevice;

namespace soundfont {

// A preset as the synthesizer looks it up: (bank, program); the percussion bank is 128.
using PresetId = std::pair<int, int>;
inline constexpr int PercussionBank = 128;

// The presets a Standard MIDI File makes sound: for every note played, the preset its channel has
// selected at that moment (program 0 until a program change; channel 10 plays the percussion bank;
// bank select as FluidSynth's default "gs" style reads it). Empty for a file that cannot be read.
std::set<PresetId> PresetsPlayed(const QByteArray& midi);

// The soundfont read from `sf2` (a SoundFont 2 file, opened for reading) with only the presets in
// `wanted`, each replaced, when the soundfont lacks it, by the one FluidSynth substitutes: the same
// program in bank 0, else bank 0's program 0 (bank 128's program 0 for percussion). Sample data
// is read only for the samples kept. Returns an empty array with the reason in *error when the
// file is not a soundfont this can cut (compressed samples among them).
QByteArray SubsetOf(QIODevice& sf2, const std::set<PresetId>& wanted, QString* error);

} // namespace soundfont
