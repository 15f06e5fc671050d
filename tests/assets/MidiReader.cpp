/*
 * Summarises a Standard MIDI File. After the header it walks every MTrk chunk event by event,
 * running status included, counting notes per channel and key across all tracks and collecting
 * tempo events into one tick-keyed map. That map is then integrated up to the latest track end to
 * give the duration. Any malformed part sets error and returns early, with ok staying false.
 */
#include "tests/assets/MidiReader.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Reading past end sets failed and yields 0, so callers check failed after a run of reads instead
// of after each byte.
struct Cursor {
    const QByteArray& data;
    qsizetype pos = 0;
    qsizetype end = 0;
    bool failed = false;

    int Byte() {
        if (pos >= end) {
            failed = true;
            return 0;
        }
        return quint8(data[pos++]);
    }
    quint32 BigEndian(int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint32(Byte());
        return v;
    }
    // Bytes 0x81 0x00, for example, give 1, then (1<<7)|0 = 128.
    quint32 VarLen() {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = Byte();
            v = (v << 7) | quint32(b & 0x7f);
            if (!(b & 0x80))
                return v;
        }
        failed = true; // more than four bytes is not a valid quantity
        return v;
    }
};

} // namespace

MidiSummary ReadMidi(const QByteArray& bytes) {
    MidiSummary s;
    Cursor c{bytes, 0, bytes.size()};
    if (bytes.left(4) != "MThd") {
        s.error = "no MThd header";
        return s;
    }
    c.pos = 4;
    if (c.BigEndian(4) != 6) {
        s.error = "header length is not 6";
        return s;
    }
    s.format = int(c.BigEndian(2));
    const int declaredTracks = int(c.BigEndian(2));
    s.division = int(c.BigEndian(2));
    // A value with the top bit set is the SMPTE form, and zero would divide by zero in the seconds
    // computed below.
    if (s.division <= 0 || s.division >= 0x8000) {
        s.error = "division is not in ticks per quarter note";
        return s;
    }

    std::map<quint32, quint32> tempo; // tick -> microseconds per quarter (from the conductor)
    std::vector<quint32> lastTicks;
    // Each note-on adds one per channel and key and each note-off subtracts one, so a positive
    // count left at the end is a hanging note.
    std::map<std::pair<int, int>, int> sounding;
    while (c.pos < bytes.size()) {
        if (bytes.mid(c.pos, 4) != "MTrk") {
            s.error = QString("expected MTrk at byte %1").arg(c.pos);
            return s;
        }
        c.pos += 4;
        c.end = bytes.size();
        const quint32 length = c.BigEndian(4);
        // The length was read against the whole file; end now narrows to this chunk so event reads
        // cannot run into the next one.
        c.end = c.pos + qsizetype(length);
        if (c.end > bytes.size()) {
            s.error = "track runs past the end of the file";
            return s;
        }
        quint32 tick = 0;
        int status = 0;
        bool ended = false;
        while (c.pos < c.end && !c.failed) {
            tick += c.VarLen();
            int b = c.Byte();
            if (b < 0x80) { // running status: the byte is data of the previous status
                if (status == 0) {
                    s.error = "running status without a status";
                    return s;
                }
                // Step back so the data byte just read is read again under the previous status.
                --c.pos;
                b = status;
            }
            if (b == 0xff) {
                const int type = c.Byte();
                const quint32 len = c.VarLen();
                const qsizetype at = c.pos;
                if (type == 0x51 && len == 3)
                    tempo[tick] = c.BigEndian(3);
                // Every meta event is skipped by its declared length from at, whatever was read of
                // it.
                c.pos = at + qsizetype(len);
                if (type == 0x2f) {
                    ended = true;
                    break;
                }
                continue;
            }
            if (b == 0xf0 || b == 0xf7) {
                c.pos += qsizetype(c.VarLen());
                continue;
            }
            status = b;
            const int kind = b & 0xf0, channel = b & 0x0f;
            const int d1 = c.Byte();
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const int d2 = (kind == 0xc0 || kind == 0xd0) ? 0 : c.Byte();
            if (kind == 0x90 && d2 > 0) {
                ++s.notes;
                ++s.notesPerChannel[size_t(channel)];
                s.maxVelocity = std::max(s.maxVelocity, d2);
                ++sounding[{channel, d1}];
            } else if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
                --sounding[{channel, d1}];
            } else if (kind == 0xb0 && d1 == 7) {
                s.maxVolume = std::max(s.maxVolume, d2);
            } else if (kind == 0xc0) {
                s.programs.push_back(d1);
            }
        }
        // A track is accepted only if nothing ran past its end, an end-of-track event was met and
        // reading stopped exactly at the chunk boundary.
        if (c.failed || !ended || c.pos != c.end) {
            s.error = "a track is cut off or lacks its end-of-track event";
            return s;
        }
        lastTicks.push_back(tick);
    }
    s.trackCount = int(lastTicks.size());
    if (s.trackCount != declaredTracks) {
        s.error = QString("header declares %1 tracks, file has %2").arg(declaredTracks).arg(s.trackCount);
        return s;
    }
    // Surplus note-offs leave negative counts, which are clamped so they cancel nothing.
    for (const auto& [key, count] : sounding)
        s.hangingNotes += std::max(0, count);

    // Seconds at the last tick: integrate the tempo map (120 bpm until the first tempo event).
    const quint32 last = lastTicks.empty() ? 0 : *std::max_element(lastTicks.begin(), lastTicks.end());
    double micros = 0;
    // With division 480, no tempo events and a last tick of 9600, this gives 9600*500000/480 =
    // 10,000,000 µs, which is 10 s.
    quint32 at = 0, usPerQuarter = 500000;
    for (const auto& [t, us] : tempo) {
        if (t >= last)
            break;
        micros += double(t - at) * usPerQuarter / s.division;
        at = t;
        usPerQuarter = us;
    }
    micros += double(last - at) * usPerQuarter / s.division;
    s.seconds = micros / 1e6;
    s.ok = true;
    return s;
}
