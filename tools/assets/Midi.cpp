/*
 * Builds Standard MIDI File bytes. A MidiTrack collects events, each with an absolute tick, a rank
 * and an insertion number, and Encode sorts a copy of them into delta-timed track data. The event
 * helpers check data bytes and channels by throwing std::out_of_range. EncodeMidiFile puts the
 * header chunk in front of each track's chunk, in the order given.
 */
#include "tools/assets/Midi.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace genassets {

namespace {

// Variable-length quantity: seven bits per byte, most significant group first, with the high bit
// set on every byte but the last. 200 splits into the groups 0x48 and 0x01 and is written as 0x81
// 0x48; zero gives a single 0x00 byte.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = std::uint8_t(value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back(std::uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

// Big-endian, the byte order of MIDI chunk headers.
void PutBE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t((value >> (8 * i)) & 0xff));
}

std::uint8_t Data7(int v) {
    if (v < 0 || v > 127)
        throw std::out_of_range("MIDI data byte out of range");
    return std::uint8_t(v);
}

std::uint8_t Status(int kind, int channel) {
    if (channel < 0 || channel > 15)
        throw std::out_of_range("MIDI channel out of range");
    return std::uint8_t(kind | channel);
}

} // namespace

// Added at tick 0 with rank 0, so the track name sorts to the front of the track.
MidiTrack::MidiTrack(std::string name) {
    std::vector<std::uint8_t> meta = {0xff, 0x03};
    PutVarLen(meta, std::uint32_t(name.size()));
    meta.insert(meta.end(), name.begin(), name.end());
    Add(0, 0, std::move(meta));
}

void MidiTrack::Add(std::uint32_t tick, int rank, std::vector<std::uint8_t> bytes) {
    // seq is the insertion index, which makes Encode's sort keep insertion order among events with
    // equal tick and rank.
    events_.push_back({tick, rank, std::uint32_t(events_.size()), std::move(bytes)});
}

void MidiTrack::Tempo(std::uint32_t tick, double beatsPerMinute) {
    // 120 beats per minute gives 500000 microseconds per quarter, written as the three bytes 07 A1
    // 20.
    const auto microsPerQuarter = std::uint32_t(std::lround(60000000.0 / beatsPerMinute));
    std::vector<std::uint8_t> meta = {0xff, 0x51, 0x03};
    PutBE(meta, microsPerQuarter, 3);
    Add(tick, 0, std::move(meta));
}

void MidiTrack::TimeSignature(std::uint32_t tick, int numerator, int denominatorPower) {
    // The last two bytes are 24 MIDI clocks per metronome click and 8 thirty-second notes per
    // quarter.
    Add(tick, 0, {0xff, 0x58, 0x04, Data7(numerator), Data7(denominatorPower), 24, 8});
}

void MidiTrack::Program(std::uint32_t tick, int channel, int program) {
    Add(tick, 1, {Status(0xc0, channel), Data7(program)});
}

void MidiTrack::Control(std::uint32_t tick, int channel, int controller, int value) {
    Add(tick, 1, {Status(0xb0, channel), Data7(controller), Data7(value)});
}

void MidiTrack::Note(std::uint32_t tick, int channel, int key, int velocity, std::uint32_t length) {
    // In MIDI a note-on with velocity 0 counts as a note-off, so the velocity is raised to at
    // least 1; the length is at least one tick, so the off always comes after the on.
    Add(tick, 3, {Status(0x90, channel), Data7(key), Data7(std::max(1, velocity))});
    // Rank 2 sorts this note-off before any note-on at the same tick, so a repeated key is
    // released before it sounds again.
    Add(tick + std::max<std::uint32_t>(1, length), 2, {Status(0x80, channel), Data7(key), 0x40});
}

std::vector<std::uint8_t> MidiTrack::Encode() const {
    // A copy is sorted, so Encode stays const and gives the same bytes each time it is called.
    std::vector<Event> sorted = events_;
    std::sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.seq < b.seq;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        // Deltas never go negative, because the events are in tick order.
        PutVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // End of track follows the last event with a zero delta.
    PutVarLen(body, 0);
    body.insert(body.end(), {0xff, 0x2f, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    PutBE(chunk, std::uint32_t(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

std::vector<std::uint8_t> EncodeMidiFile(const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBE(out, std::uint32_t(tracks.size()), 2);
    PutBE(out, std::uint32_t(ticksPerQuarter), 2);
    for (const MidiTrack& t : tracks) {
        const std::vector<std::uint8_t> chunk = t.Encode();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

} // namespace genassets
