#include "media/audio/SoundFontSubset.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace soundfont {

namespace {

// ---- the MIDI file ------------------------------------------------------------------------------

class MidiReader {
public:
    MidiReader(const QByteArray& bytes, qsizetype from, qsizetype to) : bytes_(bytes), at_(from), end_(to) {}
    bool AtEnd() const { return at_ >= end_; }
    bool Byte(int& value) {
        if (at_ >= end_)
            return false;
        value = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool Number(std::uint32_t& value) { // a variable-length quantity, at most four bytes
        value = 0;
        for (int i = 0; i < 4; ++i) {
            int b = 0;
            if (!Byte(b))
                return false;
            value = (value << 7) | std::uint32_t(b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool Skip(std::uint32_t count) {
        if (count > std::uint32_t(end_ - at_))
            return false;
        at_ += count;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype at_, end_;
};

std::uint32_t BigEndian(const QByteArray& bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// What a channel's notes depend on: a note, a program change or a bank select, in the order the
// player sends them (by time, then by track, then as written).
struct ChannelEvent {
    std::uint64_t tick;
    int track, index;
    int channel, kind, value; // kind: 0 note (value: the key), 1 program, 2 bank select
    int velocity = 0;
};

constexpr int PercussionChannel = 9;

} // namespace

NotesByPreset NotesPlayed(const QByteArray& midi) {
    std::vector<ChannelEvent> events;
    if (midi.size() < 14 || !midi.startsWith("MThd"))
        return {};
    qsizetype at = 8 + qsizetype(BigEndian(midi, 4, 4));
    for (int track = 0; at + 8 <= midi.size(); ++track) {
        const qsizetype length = qsizetype(BigEndian(midi, at + 4, 4));
        const qsizetype begin = at + 8, end = std::min(midi.size(), begin + length);
        const bool isTrack = midi.mid(at, 4) == "MTrk";
        at = end;
        if (!isTrack)
            continue;
        MidiReader reader(midi, begin, end);
        std::uint64_t tick = 0;
        int status = 0;
        for (int index = 0; !reader.AtEnd(); ++index) {
            std::uint32_t delta = 0;
            int first = 0;
            if (!reader.Number(delta) || !reader.Byte(first))
                break;
            tick += delta;
            if (first == 0xFF) { // meta event
                int type = 0;
                std::uint32_t size = 0;
                if (!reader.Byte(type) || !reader.Number(size) || !reader.Skip(size))
                    break;
                continue;
            }
            if (first == 0xF0 || first == 0xF7) { // system exclusive
                std::uint32_t size = 0;
                if (!reader.Number(size) || !reader.Skip(size))
                    break;
                continue;
            }
            int data1 = 0;
            if (first & 0x80) {
                status = first;
                if (!reader.Byte(data1))
                    break;
            } else if (status != 0) {
                data1 = first; // running status
            } else {
                break;
            }
            const int type = status & 0xF0, channel = status & 0x0F;
            int data2 = 0;
            if (type != 0xC0 && type != 0xD0 && !reader.Byte(data2))
                break;
            if (type == 0x90 && data2 > 0)
                events.push_back({tick, track, index, channel, 0, data1, data2});
            else if (type == 0xC0)
                events.push_back({tick, track, index, channel, 1, data1});
            else if (type == 0xB0 && data1 == 0)
                events.push_back({tick, track, index, channel, 2, data2});
        }
    }
    std::sort(events.begin(), events.end(), [](const ChannelEvent& a, const ChannelEvent& b) {
        return std::tie(a.tick, a.track, a.index) < std::tie(b.tick, b.track, b.index);
    });
    std::array<PresetId, 16> selected;
    for (int channel = 0; channel < 16; ++channel)
        selected[size_t(channel)] = {channel == PercussionChannel ? PercussionBank : 0, 0};
    NotesByPreset played;
    for (const ChannelEvent& e : events) {
        PresetId& preset = selected[size_t(e.channel)];
        if (e.kind == 0)
            played[preset].insert({e.value, e.velocity});
        else if (e.kind == 1)
            preset.second = e.value;
        else if (e.channel != PercussionChannel) // FluidSynth keeps channel 10 on the percussion bank
            preset.first = e.value;
    }
    return played;
}

namespace {

// ---- the soundfont ------------------------------------------------------------------------------

std::uint32_t Le(const char* p, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(p[i]);
    return value;
}

void PutLe(QByteArray& bytes, qsizetype at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void AppendLe(QByteArray& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// One list of the preset data: records of a fixed size, the last one the terminal record.
struct Records {
    QByteArray bytes;
    int size = 0;
    int Count() const { return size ? int(bytes.size() / size) : 0; }
    const char* At(int i) const { return bytes.constData() + qsizetype(i) * size; }
};

constexpr int GeneratorInstrument = 41;
constexpr int GeneratorSampleId = 53;
constexpr int GeneratorKeyRange = 43, GeneratorVelocityRange = 44;
constexpr std::uint16_t SampleRom = 0x8000, SampleCompressed = 0x10;

struct Chunk {
    qint64 offset = -1; // of the data
    quint32 size = 0;
};

bool ReadAt(QIODevice& file, qint64 offset, qint64 size, QByteArray& into) {
    if (!file.seek(offset))
        return false;
    into = file.read(size);
    return into.size() == size;
}

// The sub-chunks of the list whose data lies in [from, to).
std::map<QByteArray, Chunk> SubChunks(QIODevice& file, qint64 from, qint64 to) {
    std::map<QByteArray, Chunk> chunks;
    QByteArray header;
    for (qint64 at = from; at + 8 <= to && ReadAt(file, at, 8, header);) {
        const quint32 size = Le(header.constData() + 4, 4);
        chunks[header.left(4)] = {at + 8, size};
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// A zone list (presets or instruments) with its bags, generators and modulators: what is copied of
// it and how its indices are renumbered.
struct ZoneLists {
    Records headers, bags, modulators, generators;
    int headerSize, nameBag; // the header's size and where its bag index lies
    int BagOf(int header) const { return int(Le(headers.At(header) + nameBag, 2)); }
};

bool ValidZones(const ZoneLists& z) {
    const int headers = z.headers.Count(), bags = z.bags.Count();
    if (headers < 1 || bags < 1 || z.generators.Count() < 1 || z.modulators.Count() < 1)
        return false;
    for (int h = 0; h + 1 < headers; ++h)
        if (z.BagOf(h) > z.BagOf(h + 1) || z.BagOf(h + 1) > bags)
            return false;
    for (int b = 0; b + 1 < bags; ++b) {
        const int gen = int(Le(z.bags.At(b), 2)), nextGen = int(Le(z.bags.At(b + 1), 2));
        const int mod = int(Le(z.bags.At(b) + 2, 2)), nextMod = int(Le(z.bags.At(b + 1) + 2, 2));
        if (gen > nextGen || nextGen > z.generators.Count() || mod > nextMod ||
            nextMod > z.modulators.Count())
            return false;
    }
    return true;
}

// Copies the headers `kept` (in order) of `z` with their zones in `keptBags` into `out`, the generator
// `link`'s amount renumbered by `renumber`, and appends the terminal records.
void CopyZones(const ZoneLists& z, const std::vector<int>& kept, const std::set<int>& keptBags, int link,
               const std::map<int, int>& renumber, ZoneLists& out) {
    out.headerSize = z.headerSize;
    out.nameBag = z.nameBag;
    out.headers.size = z.headers.size;
    out.bags.size = z.bags.size;
    out.generators.size = z.generators.size;
    out.modulators.size = z.modulators.size;
    auto addBag = [&out] {
        AppendLe(out.bags.bytes, std::uint32_t(out.generators.Count()), 2);
        AppendLe(out.bags.bytes, std::uint32_t(out.modulators.Count()), 2);
    };
    for (const int h : kept) {
        QByteArray header(z.headers.At(h), z.headers.size);
        PutLe(header, z.nameBag, std::uint32_t(out.bags.Count()), 2);
        out.headers.bytes += header;
        for (int b = z.BagOf(h); b < z.BagOf(h + 1); ++b) {
            if (!keptBags.count(b))
                continue;
            addBag();
            const int gen = int(Le(z.bags.At(b), 2)), nextGen = int(Le(z.bags.At(b + 1), 2));
            const int mod = int(Le(z.bags.At(b) + 2, 2)), nextMod = int(Le(z.bags.At(b + 1) + 2, 2));
            for (int m = mod; m < nextMod; ++m)
                out.modulators.bytes.append(z.modulators.At(m), z.modulators.size);
            for (int g = gen; g < nextGen; ++g) {
                QByteArray generator(z.generators.At(g), z.generators.size);
                if (int(Le(generator.constData(), 2)) == link)
                    PutLe(generator, 2, std::uint32_t(renumber.at(int(Le(generator.constData() + 2, 2)))), 2);
                out.generators.bytes += generator;
            }
        }
    }
    // The terminal records: a header naming the end of the bags, a bag, a zero generator and modulator.
    QByteArray terminal(z.headers.size, '\0');
    terminal.replace(0, 3, QByteArray(z.headers.size == 38 ? "EOP" : "EOI"));
    PutLe(terminal, z.nameBag, std::uint32_t(out.bags.Count()), 2);
    out.headers.bytes += terminal;
    addBag();
    out.generators.bytes += QByteArray(z.generators.size, '\0');
    out.modulators.bytes += QByteArray(z.modulators.size, '\0');
}

// A zone as the synthesizer reads it: what it names through generator `link` (-1: nothing, which
// makes the first zone of a preset or instrument its global zone and any other one ignored), and the
// keys and velocities it sounds. FluidSynth honours a key range only as a zone's first generator and a
// velocity range only first or right after it; a range anywhere else counts for nothing, so the zone
// is taken to sound every note.
struct Zone {
    int linked = -1;
    int keyLow = 0, keyHigh = 127, velocityLow = 0, velocityHigh = 127;
    bool Holds(const Note& note) const {
        return keyLow <= note.first && note.first <= keyHigh && velocityLow <= note.second &&
               note.second <= velocityHigh;
    }
};

Zone ZoneAt(const ZoneLists& z, int bag, int link) {
    Zone zone;
    const int first = int(Le(z.bags.At(bag), 2)), end = int(Le(z.bags.At(bag + 1), 2));
    for (int g = first; g < end; ++g) {
        const char* generator = z.generators.At(g);
        const int op = int(Le(generator, 2));
        const int low = static_cast<unsigned char>(generator[2]),
                  high = static_cast<unsigned char>(generator[3]);
        if (op == GeneratorKeyRange && g == first) {
            zone.keyLow = low;
            zone.keyHigh = high;
        } else if (op == GeneratorVelocityRange &&
                   (g == first ||
                    (g == first + 1 && int(Le(z.generators.At(first), 2)) == GeneratorKeyRange))) {
            zone.velocityLow = low;
            zone.velocityHigh = high;
        } else if (op == link) {
            zone.linked = int(Le(generator + 2, 2));
            break; // what follows is ignored
        }
    }
    return zone;
}

// The zones of header `h` that sound `notes`: its global zone, and each zone naming something whose
// ranges hold one of the notes. Adds them to `keptBags`, and to `reached` what they name with the
// notes that reach it.
void ZonesSounding(const ZoneLists& z, int h, int link, const std::set<Note>& notes, std::set<int>& keptBags,
                   std::map<int, std::set<Note>>& reached) {
    for (int b = z.BagOf(h); b < z.BagOf(h + 1); ++b) {
        const Zone zone = ZoneAt(z, b, link);
        if (zone.linked < 0) {
            if (b == z.BagOf(h))
                keptBags.insert(b);
            continue;
        }
        for (const Note& note : notes)
            if (zone.Holds(note)) {
                keptBags.insert(b);
                reached[zone.linked].insert(note);
            }
    }
}

QByteArray RiffChunk(const char* id, const QByteArray& data) {
    QByteArray chunk(id, 4);
    AppendLe(chunk, std::uint32_t(data.size()), 4);
    chunk += data;
    if (data.size() & 1)
        chunk.append('\0');
    return chunk;
}

QByteArray List(const char* type, const QByteArray& content) {
    return RiffChunk("LIST", QByteArray(type, 4) + content);
}

} // namespace

QByteArray SubsetOf(QIODevice& sf2, const NotesByPreset& wanted, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    QByteArray riff;
    if (!ReadAt(sf2, 0, 12, riff) || !riff.startsWith("RIFF") || riff.mid(8, 4) != "sfbk")
        return fail(QStringLiteral("not a SoundFont 2 file"));
    const qint64 end = std::min<qint64>(sf2.size(), 8 + qint64(Le(riff.constData() + 4, 4)));
    QByteArray info;
    Chunk sdta, pdta;
    QByteArray header;
    for (qint64 at = 12; at + 12 <= end && ReadAt(sf2, at, 12, header);) {
        const quint32 size = Le(header.constData() + 4, 4);
        if (header.startsWith("LIST")) {
            const QByteArray type = header.mid(8, 4);
            if (type == "INFO" && !ReadAt(sf2, at + 12, qint64(size) - 4, info))
                return fail(QStringLiteral("the INFO list is cut short"));
            if (type == "sdta")
                sdta = {at + 12, size - 4};
            if (type == "pdta")
                pdta = {at + 12, size - 4};
        }
        at += 8 + size + (size & 1);
    }
    if (sdta.offset < 0 || pdta.offset < 0 || pdta.size > 64u * 1024 * 1024)
        return fail(QStringLiteral("the sample or preset data is missing"));

    const std::map<QByteArray, Chunk> samples = SubChunks(sf2, sdta.offset, sdta.offset + sdta.size);
    const auto smpl = samples.find("smpl");
    if (smpl == samples.end())
        return fail(QStringLiteral("the sample data is missing"));
    const auto sm24 = samples.find("sm24");
    const std::map<QByteArray, Chunk> lists = SubChunks(sf2, pdta.offset, pdta.offset + pdta.size);
    std::map<QByteArray, Records> data;
    for (const auto& [id, size] : std::map<QByteArray, int>{{"phdr", 38},
                                                            {"pbag", 4},
                                                            {"pmod", 10},
                                                            {"pgen", 4},
                                                            {"inst", 22},
                                                            {"ibag", 4},
                                                            {"imod", 10},
                                                            {"igen", 4},
                                                            {"shdr", 46}}) {
        const auto chunk = lists.find(id);
        Records& records = data[id];
        records.size = size;
        if (chunk == lists.end() || chunk->second.size % size != 0 ||
            !ReadAt(sf2, chunk->second.offset, chunk->second.size, records.bytes))
            return fail(QStringLiteral("the preset data is damaged (%1)").arg(QString::fromLatin1(id)));
    }
    const ZoneLists presets{data["phdr"], data["pbag"], data["pmod"], data["pgen"], 38, 24};
    const ZoneLists instruments{data["inst"], data["ibag"], data["imod"], data["igen"], 22, 20};
    const Records& sampleHeaders = data["shdr"];
    if (!ValidZones(presets) || !ValidZones(instruments) || sampleHeaders.Count() < 1)
        return fail(QStringLiteral("the preset data is damaged"));

    // The presets kept, with FluidSynth's substitutes for those the soundfont lacks.
    std::map<PresetId, int> index;
    for (int p = presets.headers.Count() - 2; p >= 0; --p) // the first of two with the same number wins
        index[{int(Le(presets.headers.At(p) + 22, 2)), int(Le(presets.headers.At(p) + 20, 2))}] = p;
    std::map<int, std::set<Note>> notesOfPreset;
    for (const auto& [preset, notes] : wanted) {
        std::vector<PresetId> candidates = {preset};
        if (preset.first == PercussionBank)
            candidates.push_back({PercussionBank, 0});
        else
            candidates.insert(candidates.end(), {{0, preset.second}, {0, 0}});
        for (const PresetId& candidate : candidates)
            if (const auto found = index.find(candidate); found != index.end()) {
                notesOfPreset[found->second].insert(notes.begin(), notes.end());
                break;
            }
    }
    // The zones the notes sound, from the presets down to the samples.
    std::vector<int> presetList;
    std::set<int> presetBags, instrumentBags;
    std::map<int, std::set<Note>> notesOfInstrument, notesOfSample;
    for (const auto& [p, notes] : notesOfPreset) {
        presetList.push_back(p);
        ZonesSounding(presets, p, GeneratorInstrument, notes, presetBags, notesOfInstrument);
    }
    if (!notesOfInstrument.empty() && notesOfInstrument.rbegin()->first >= instruments.headers.Count() - 1)
        return fail(QStringLiteral("a preset names a missing instrument"));
    std::vector<int> instrumentList;
    for (const auto& [i, notes] : notesOfInstrument) {
        instrumentList.push_back(i);
        ZonesSounding(instruments, i, GeneratorSampleId, notes, instrumentBags, notesOfSample);
    }
    std::set<int> keptSamples;
    for (const auto& [s, notes] : notesOfSample)
        keptSamples.insert(s);
    for (const int s : std::set<int>(keptSamples)) { // a stereo pair keeps its other half
        if (s >= sampleHeaders.Count() - 1)
            return fail(QStringLiteral("an instrument names a missing sample"));
        const std::uint16_t type = std::uint16_t(Le(sampleHeaders.At(s) + 44, 2));
        const int link = int(Le(sampleHeaders.At(s) + 42, 2));
        if (type & SampleCompressed)
            return fail(QStringLiteral("the samples are compressed"));
        if ((type & 0x0E) && !(type & SampleRom) && link < sampleHeaders.Count() - 1)
            keptSamples.insert(link);
    }

    std::map<int, int> instrumentNumber, sampleNumber;
    for (const int i : instrumentList)
        instrumentNumber[i] = int(instrumentNumber.size());
    for (const int s : keptSamples)
        sampleNumber[s] = int(sampleNumber.size());

    // The sample data: each sample kept with the 46 points that follow it (the guard the format
    // asks for, which the synthesizer's interpolation may read), its offsets moved with it. The
    // file is written into one block reserved at its final size, the samples read straight into it:
    // a soundfont being cut costs no more than the cut one.
    const quint32 points = smpl->second.size / 2;
    const bool withSm24 = sm24 != samples.end() && sm24->second.size >= points;
    struct Piece {
        quint32 start, copied, length; // in points: where it starts, how many are read, how many written
    };
    std::vector<Piece> pieces;
    QByteArray shdrOut;
    quint32 outPoints = 0;
    for (const int s : keptSamples) {
        QByteArray sample(sampleHeaders.At(s), sampleHeaders.size);
        const quint32 start = Le(sample.constData() + 20, 4), stop = Le(sample.constData() + 24, 4);
        const bool rom =
            Le(sample.constData() + 44, 2) & SampleRom; // no data here; the synthesizer ignores it
        if (start > stop || stop > points)
            return fail(QStringLiteral("a sample lies outside the sample data"));
        const Piece piece{start, rom ? 0 : std::min(points, stop + 46) - start, rom ? 0 : stop - start + 46};
        for (const int field : {20, 24, 28, 32}) // start, end, loop start, loop end
            PutLe(sample, field, Le(sample.constData() + field, 4) - start + outPoints, 4);
        const int link = int(Le(sample.constData() + 42, 2));
        if (const auto other = sampleNumber.find(link); other != sampleNumber.end())
            PutLe(sample, 42, std::uint32_t(other->second), 2);
        shdrOut += sample;
        pieces.push_back(piece);
        outPoints += piece.length;
    }
    QByteArray eos(46, '\0');
    eos.replace(0, 3, "EOS");
    shdrOut += eos;

    ZoneLists presetsOut{}, instrumentsOut{};
    CopyZones(presets, presetList, presetBags, GeneratorInstrument, instrumentNumber, presetsOut);
    CopyZones(instruments, instrumentList, instrumentBags, GeneratorSampleId, sampleNumber, instrumentsOut);
    const QByteArray pdtaOut = List(
        "pdta",
        RiffChunk("phdr", presetsOut.headers.bytes) + RiffChunk("pbag", presetsOut.bags.bytes) +
            RiffChunk("pmod", presetsOut.modulators.bytes) + RiffChunk("pgen", presetsOut.generators.bytes) +
            RiffChunk("inst", instrumentsOut.headers.bytes) + RiffChunk("ibag", instrumentsOut.bags.bytes) +
            RiffChunk("imod", instrumentsOut.modulators.bytes) +
            RiffChunk("igen", instrumentsOut.generators.bytes) + RiffChunk("shdr", shdrOut));
    const QByteArray infoOut = List("INFO", info);

    const qsizetype smplBytes = 2 * qsizetype(outPoints), sm24Bytes = withSm24 ? qsizetype(outPoints) : 0;
    const qsizetype sdtaBytes = 4 + 8 + smplBytes + (withSm24 ? 8 + sm24Bytes + (sm24Bytes & 1) : 0);
    QByteArray out;
    out.reserve(12 + infoOut.size() + 8 + sdtaBytes + pdtaOut.size());
    out += "RIFF";
    AppendLe(out, std::uint32_t(4 + infoOut.size() + 8 + sdtaBytes + pdtaOut.size()), 4);
    out += "sfbk";
    out += infoOut;
    out += "LIST";
    AppendLe(out, std::uint32_t(sdtaBytes), 4);
    out += "sdta";
    // Appends one chunk of sample data, the pieces read from `from`, `size` bytes a point.
    auto appendSamples = [&](const char* id, qint64 from, int size, qsizetype bytes) {
        out.append(id, 4);
        AppendLe(out, std::uint32_t(bytes), 4);
        for (const Piece& piece : pieces) {
            const qsizetype at = out.size();
            out.resize(at + qsizetype(piece.length) * size); // within the reserved block: nothing moves
            std::fill(out.begin() + at, out.end(), '\0');
            if (piece.copied &&
                (!sf2.seek(from + qint64(piece.start) * size) ||
                 sf2.read(out.data() + at, qint64(piece.copied) * size) != qint64(piece.copied) * size))
                return false;
        }
        if (bytes & 1)
            out.append('\0');
        return true;
    };
    if (!appendSamples("smpl", smpl->second.offset, 2, smplBytes) ||
        (withSm24 && !appendSamples("sm24", sm24->second.offset, 1, sm24Bytes)))
        return fail(QStringLiteral("the sample data is cut short"));
    out += pdtaOut;
    return out;
}

} // namespace soundfont
