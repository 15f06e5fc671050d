#pragma once
// A small independent reader of Standard MIDI Files for the asset tests: it walks every event,
// running status included, and replays the tempo map to find how long the music lasts.

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

struct MidiSummary {
    bool ok = false;
    QString error;
    int format = -1;
    int trackCount = 0;
    int division = 0;     // ticks per quarter note
    double seconds = 0;   // time of the last event of any track
    int notes = 0;        // note-ons with a velocity above 0
    int hangingNotes = 0; // note-ons never switched off
    int maxVelocity = 0;
    int maxVolume = -1; // highest CC 7 value, -1 when none is set
    std::array<int, 16> notesPerChannel{};
    std::vector<int> programs; // every program change, in file order
};

MidiSummary ReadMidi(const QByteArray& bytes);
