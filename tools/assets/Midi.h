#pragma once
// A small Standard MIDI File writer: format 1, one conductor track plus one track per part.
// Qt-free; events at the same tick keep a fixed order, so the bytes never vary.

#include <cstdint>
#include <string>
#include <vector>

namespace genassets {

class MidiTrack {
public:
    explicit MidiTrack(std::string name);

    void Tempo(std::uint32_t tick, double beatsPerMinute);
    void TimeSignature(std::uint32_t tick, int numerator, int denominatorPower); // 2/4: (2, 2)
    void Program(std::uint32_t tick, int channel, int program);                  // 0-based GM number
    void Control(std::uint32_t tick, int channel, int controller, int value);
    // A note from `tick` lasting `length` ticks (at least one).
    void Note(std::uint32_t tick, int channel, int key, int velocity, std::uint32_t length);

    // The track chunk ("MTrk", length, events with delta times, end of track after the last event).
    std::vector<std::uint8_t> Encode() const;

private:
    struct Event {
        std::uint32_t tick;
        int rank;          // at one tick: meta, then controls, then note-offs, then note-ons
        std::uint32_t seq; // insertion order among equals
        std::vector<std::uint8_t> bytes;
    };
    void Add(std::uint32_t tick, int rank, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
};

// The whole file: header chunk ("MThd", format 1, track count, division) and the tracks.
std::vector<std::uint8_t> EncodeMidiFile(const std::vector<MidiTrack>& tracks, int ticksPerQuarter);

} // namespace genassets
