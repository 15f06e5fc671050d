#pragma once
// A General MIDI soundfont cut down to what one MIDI file plays. FluidSynth keeps every preset and
// instrument zone of a soundfont it loads (some 5 MB for TimGM6mb's, before a single sample), and all
// the samples of a preset, so the music loads a copy that holds only the presets the track selects,
// and of those only the zones its notes sound, with their instruments, modulators and samples
// unchanged: the synthesizer renders the same sound from it.

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <utility>

class QIODevice;

namespace soundfont {

// A preset as the synthesizer looks it up: (bank, program); the percussion bank is 128.
using PresetId = std::pair<int, int>;
inline constexpr int PercussionBank = 128;

// A note as the synthesizer chooses the zones that sound it: (key, velocity), both 1..127 but the key.
using Note = std::pair<int, int>;
using NotesByPreset = std::map<PresetId, std::set<Note>>;

// The notes a Standard MIDI File plays, by the preset that plays them: for every note, the preset
// its channel has selected at that moment (program 0 until a program change; channel 10 plays the
// percussion bank; bank select as FluidSynth's default "gs" style reads it). Empty for a file that
// cannot be read.
NotesByPreset NotesPlayed(const QByteArray& midi);

// The soundfont read from `sf2` (a SoundFont 2 file, opened for reading) with only the presets in
// `wanted`, each replaced, when the soundfont lacks it, by the one FluidSynth substitutes: the same
// program in bank 0, else bank 0's program 0 (bank 128's program 0 for percussion). Of each preset
// and of each instrument it uses, only the global zone and the zones whose key and velocity ranges
// hold one of its notes are kept, and only the samples those name. Sample data is read only for the
// samples kept. Returns an empty array with the reason in *error when the file is not a soundfont
// this can cut (compressed samples among them).
QByteArray SubsetOf(QIODevice& sf2, const NotesByPreset& wanted, QString* error);

} // namespace soundfont
