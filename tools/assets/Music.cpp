/*
 * Composes four folk tunes as MIDI files for the game's music rotation. Each song is plain data: a
 * Song holds the key, metre and transpose plus a list of Parts. Each Part holds a melody string, a
 * chord string, a tempo glide and its instrument choices. An Arranger walks the parts in order at
 * a running beat position, parsing both strings and writing tempo, program, tune, second-voice and
 * accompaniment events into five MidiTracks, then encodes them with EncodeMidiFile. MakeMusic
 * builds each Song and renders it with its own Arranger.
 */
#include "tools/assets/Music.h"

#include "data/RuntimeFiles.h"

#include "tools/assets/Midi.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace genassets {

namespace {

// At 480 ticks per quarter, half a beat is 240 ticks and a sixteenth is 120.
constexpr int kTicksPerQuarter = 480;

// Channels: the tune, a second voice a third below it, the chords and the bass.
constexpr int kLead = 0, kHarmony = 1, kChords = 2, kBass = 3;

// General MIDI programs (0-based).
constexpr int kNylonGuitar = 24, kSteelGuitar = 25, kAccordion = 21, kBandoneon = 23, kAcousticBass = 32,
              kContrabass = 43, kStrings = 48, kSlowStrings = 49, kClarinet = 71, kFlute = 73;

struct Note {
    int key;      // MIDI key, or -1 for a rest
    double beats; // in quarter notes
};

struct Chord {
    int root;    // pitch class 0..11
    int quality; // 0 major, 1 minor, 2 dominant seventh
    double beats;
};

// Letters index a table that starts at A: 'C' is index 2 and gives 0, and 'A' gives 9. Any letter
// outside A..G throws.
int PitchClass(char letter) {
    static const int kClasses[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (letter < 'A' || letter > 'G')
        throw std::invalid_argument("bad note letter");
    return kClasses[letter - 'A'];
}

// "E5:.5 F#4:1 Bb3:2 r:1": pitch with octave (middle C is C4), a colon and the length in beats.
std::vector<Note> ParseMelody(const std::string& text, int transpose) {
    // Tokens are split on whitespace, and each gives one Note: a rest with key -1, or an absolute
    // MIDI key.
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const auto colon = token.find(':');
        // The length is parsed before the pitch, so a malformed length throws from std::stod.
        const double beats = std::stod(token.substr(colon + 1));
        const std::string pitch = token.substr(0, colon);
        if (pitch == "r") {
            notes.push_back({-1, beats});
            continue;
        }
        size_t i = 1;
        int pc = PitchClass(pitch[0]);
        // When there is no accidental, pitch[1] is the octave digit and the index stays at 1.
        if (pitch[i] == '#')
            ++pc, ++i;
        else if (pitch[i] == 'b')
            --pc, ++i;
        const int octave = std::stoi(pitch.substr(i));
        // Octave 4 starts at 60: F#4 gives 12 * 5 + 5 + 1 = 66, and Bb3 gives 48 + 11 - 1 = 58.
        // The key is not wrapped, so a flat on C just lands one semitone lower.
        notes.push_back({12 * (octave + 1) + pc + transpose, beats});
    }
    return notes;
}

// "Am:2 E7:1 C:4"
std::vector<Chord> ParseChords(const std::string& text, int transpose) {
    // Each chord token gives a root pitch class, a quality and a length in beats.
    std::vector<Chord> chords;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const auto colon = token.find(':');
        std::string name = token.substr(0, colon);
        int pc = PitchClass(name[0]);
        size_t i = 1;
        // The bounds checks matter here, because a plain chord such as "D" has only its letter.
        if (i < name.size() && name[i] == '#')
            ++pc, ++i;
        else if (i < name.size() && name[i] == 'b')
            --pc, ++i;
        const std::string q = name.substr(i);
        // "m" means minor and "7" means dominant seventh; anything else is major.
        const int quality = q == "m" ? 1 : q == "7" ? 2 : 0;
        // The root is wrapped into 0..11 even when transpose is negative or a flat takes C below
        // zero: "Cb" gives -1, which wraps to 11.
        chords.push_back({((pc + transpose) % 12 + 12) % 12, quality, std::stod(token.substr(colon + 1))});
    }
    return chords;
}

enum class Accomp { OomPah, Pad, Arpeggio };

// One pass through a phrase with its own orchestration.
struct Part {
    std::string melody; // empty: the accompaniment plays alone
    std::string chords;
    // These have no default, so each Part builder below sets both.
    double bpmFrom, bpmTo;
    // With the defaults, a part is an accordion tune over an oom-pah accompaniment of accordion
    // and acoustic bass.
    int leadProgram = kAccordion;
    int leadShift = 0; // semitones
    int leadVelocity = 60;
    bool tremolo = false;   // balalaika style: long notes become repeated sixteenths
    bool ornaments = false; // a quick upper grace note before long notes
    bool thirds = false;    // a second voice a diatonic third below
    int harmonyProgram = kAccordion;
    Accomp accomp = Accomp::OomPah;
    int chordProgram = kAccordion;
    int bassProgram = kAcousticBass;
    int chordVelocity = 38;
    int bassVelocity = 54;
};

struct Song {
    std::string title;
    int tonic;  // pitch class of the key before transposing
    bool minor; // natural minor, else major
    int beatsPerBar;
    // Semitones added to every melody note, every chord root and the scale; BirchLament uses 5 to
    // move A minor to D minor.
    int transpose;
    std::vector<Part> parts;
};

// Beats to ticks, rounded: 0.22 beats is 105.6 ticks, which rounds to 106.
std::uint32_t Ticks(double beats) {
    return std::uint32_t(std::lround(beats * kTicksPerQuarter));
}

// Owns the five tracks of one song and a running beat position; Render plays each part directly
// after the previous one.
class Arranger {
public:
    explicit Arranger(const Song& song)
        : song_(song), conductor_(song.title), lead_("Tune"), harmony_("Second voice"), chords_("Chords"),
          bass_("Bass") {
        // The scale uses the transposed tonic: E minor (4) gives {4, 6, 7, 9, 11, 0, 2}.
        const int tonic = ((song.tonic + song.transpose) % 12 + 12) % 12;
        static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
        static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
        for (int i = 0; i < 7; ++i)
            scale_[i] = (tonic + (song.minor ? kMinor[i] : kMajor[i])) % 12;
        // A denominator power of 2 makes the beat a quarter note.
        conductor_.TimeSignature(0, song.beatsPerBar, 2);
        // Quiet mix: channel volumes well under full, plus a little reverb.
        struct Setup {
            MidiTrack* track;
            int channel, volume, pan;
        };
        for (const Setup& s : {Setup{&lead_, kLead, 84, 64}, Setup{&harmony_, kHarmony, 64, 80},
                               Setup{&chords_, kChords, 62, 46}, Setup{&bass_, kBass, 80, 64}}) {
            // Controller 7 is channel volume, 10 is pan (64 is centre), 11 is expression, 91 is
            // reverb send and 93 is chorus send.
            s.track->Control(0, s.channel, 7, s.volume);
            s.track->Control(0, s.channel, 10, s.pan);
            s.track->Control(0, s.channel, 11, 127);
            s.track->Control(0, s.channel, 91, 48);
            s.track->Control(0, s.channel, 93, 12);
        }
    }

    std::vector<std::uint8_t> Render() {
        for (const Part& part : song_.parts)
            Play(part);
        // A bar of silence lets the last chord ring out before the track ends.
        const std::uint32_t end = Ticks(beat_ + song_.beatsPerBar);
        conductor_.Control(end, 15, 121, 0); // reset controllers on an unused channel: marks the end
        // The conductor goes first and carries tempo and metre. Calling Render a second time would
        // play every part again on the same tracks, because beat_ and the stored events remain.
        return EncodeMidiFile({conductor_, lead_, harmony_, chords_, bass_}, kTicksPerQuarter);
    }

private:
    // A program change is written only when the part's instrument differs from the one already on
    // the channel. current starts at -1, so the first part always writes one. It goes at the
    // part's start tick, where its rank puts it before that tick's notes.
    void SetProgram(MidiTrack& track, int channel, int program, int& current) {
        if (program != current)
            track.Program(Ticks(beat_), channel, program);
        current = program;
    }

    // Velocity accent, measured from the part's start: +8 on a bar line, 0 on other whole beats,
    // -5 off the beat. In 2/4, beats 0 and 2 give 8, beat 1 gives 0 and beat 0.5 gives -5.
    int Accent(double beatInPart) const {
        const double inBar = std::fmod(beatInPart, song_.beatsPerBar);
        if (inBar < 1e-6)
            return 8;
        if (std::fabs(inBar - std::round(inBar)) < 1e-6)
            return 0;
        return -5;
    }

    // A diatonic third below `key` (a minor third when the note is outside the scale).
    int ThirdBelow(int key) const {
        const int pc = key % 12;
        for (int i = 0; i < 7; ++i) {
            if (scale_[i] == pc) {
                // Five degrees up the scale is two degrees down. In E minor, G (67, index 2) maps
                // to E, giving 67 - 3 = 64; B (71, index 4) maps to G, giving 71 - 4 = 67.
                const int target = scale_[(i + 5) % 7];
                return key - ((pc - target + 12) % 12);
            }
        }
        return key - 3;
    }

    // The next degree up: in E minor, F# (66) gives G (67) and B (71) gives C (72). A note outside
    // the scale goes up a whole tone.
    int StepAbove(int key) const {
        const int pc = key % 12;
        for (int i = 0; i < 7; ++i)
            if (scale_[i] == pc)
                return key + ((scale_[(i + 1) % 7] - pc + 12) % 12);
        return key + 2;
    }

    // at is the position in beats from the part's start; a rest only advances it.
    void PlayTune(const Part& part, const std::vector<Note>& notes, double start) {
        double at = 0;
        for (size_t n = 0; n < notes.size(); ++n) {
            const Note& note = notes[n];
            if (note.key >= 0) {
                const int key = note.key + part.leadShift;
                const int vel = std::clamp(part.leadVelocity + Accent(at), 1, 127);
                double from = at;
                // Grace notes skip the first note of a part and any note under one beat. The grace
                // lasts an eighth of a beat (60 ticks), is 10 softer, and pushes the main note
                // back by the same amount.
                if (part.ornaments && note.beats >= 1 && n > 0) {
                    lead_.Note(Ticks(start + at), kLead, StepAbove(key), vel - 10, Ticks(0.125));
                    from += 0.125;
                }
                if (part.tremolo && note.beats >= 1) {
                    // Tremolo turns a note of a beat or more into notes every quarter beat, each
                    // 106 ticks long, with every second one 12 softer. A 1-beat note gives four
                    // notes at 0, 0.25, 0.5 and 0.75, or at 0.125 to 0.875 after a grace note.
                    int i = 0;
                    for (double t = from; t < at + note.beats - 1e-6; t += 0.25, ++i)
                        lead_.Note(Ticks(start + t), kLead, key, vel - (i % 2 ? 12 : 0), Ticks(0.22));
                } else {
                    // Other notes are shortened to leave a gap before the next one: a 1-beat note
                    // at 0.93 becomes 446 ticks. Short notes in a tremolo part keep only 80
                    // percent of their length.
                    const double len = (at + note.beats - from) * (part.tremolo ? 0.8 : 0.93);
                    lead_.Note(Ticks(start + from), kLead, key, vel, Ticks(len));
                }
                // The second voice starts on the note's own beat, not after any grace note, and is
                // 14 softer than the tune.
                if (part.thirds)
                    harmony_.Note(Ticks(start + at), kHarmony, ThirdBelow(key), vel - 14,
                                  Ticks(note.beats * 0.93));
            }
            at += note.beats;
        }
    }

    // Chord tones near the middle of the keyboard (G3..G4), and the bass root in E2..D#3.
    std::vector<int> Voicing(const Chord& c) const {
        // Root, third (3 semitones in minor, 4 otherwise) and fifth, plus the minor seventh for a
        // dominant seventh.
        std::vector<int> tones = {c.root, c.root + (c.quality == 1 ? 3 : 4), c.root + 7};
        if (c.quality == 2)
            tones.push_back(c.root + 10);
        // Each tone is placed at 55 or above: Em gives 64, 55 and 59, sorted to {55, 59, 64}, and
        // B7 gives {57, 59, 63, 66}. A voicing always has at least three tones.
        for (int& t : tones) {
            t %= 12;
            t += 48;
            while (t < 55)
                t += 12;
        }
        std::sort(tones.begin(), tones.end());
        return tones;
    }

    // The root is placed in 40..51: D (2) gives 38, which is raised to 50.
    int BassRoot(const Chord& c) const {
        int k = 36 + c.root;
        while (k < 40)
            k += 12;
        return k;
    }

    void PlayChords(const Part& part, const std::vector<Chord>& chords, double start) {
        double at = 0;
        for (const Chord& c : chords) {
            const std::vector<int> voice = Voicing(c);
            const int root = BassRoot(c);
            switch (part.accomp) {
            case Accomp::OomPah:
                // One bass note on each whole beat, alternating root and fifth, with the chord
                // tones half a beat later. A fifth above 52 drops an octave: root 40 keeps its
                // fifth at 47, while root 50 gets 45.
                for (int b = 0; b < int(std::lround(c.beats)); ++b) {
                    const double t = start + at + b;
                    const int bassKey = (b % 2 == 0) ? root : root + 7 - (root + 7 > 52 ? 12 : 0);
                    bass_.Note(Ticks(t), kBass, bassKey, part.bassVelocity + Accent(at + b), Ticks(0.45));
                    for (int k : voice)
                        chords_.Note(Ticks(t + 0.5), kChords, k, part.chordVelocity, Ticks(0.3));
                }
                break;
            case Accomp::Pad:
                // Bass and chord tones are held for almost the whole length of the chord.
                bass_.Note(Ticks(start + at), kBass, root, part.bassVelocity, Ticks(c.beats * 0.95));
                for (int k : voice)
                    chords_.Note(Ticks(start + at), kChords, k, part.chordVelocity, Ticks(c.beats * 0.98));
                break;
            case Accomp::Arpeggio: {
                bass_.Note(Ticks(start + at), kBass, root, part.bassVelocity, Ticks(c.beats * 0.95));
                // Half-beat steps through six tones, the two lowest taken an octave down. Each
                // note rings for 1.2 beats so they overlap, and the first of every six is 6
                // louder.
                const int pattern[6] = {voice[0] - 12, voice[1] - 12, voice[0], voice[1], voice[2], voice[1]};
                int i = 0;
                for (double t = 0; t < c.beats - 1e-6; t += 0.5, ++i)
                    chords_.Note(Ticks(start + at + t), kChords, pattern[i % 6],
                                 part.chordVelocity + (i % 6 == 0 ? 6 : 0), Ticks(1.2));
                break;
            }
            }
            at += c.beats;
        }
    }

    void Play(const Part& part) {
        // Both strings are parsed with the song's transpose.
        const std::vector<Note> notes = ParseMelody(part.melody, song_.transpose);
        const std::vector<Chord> chords = ParseChords(part.chords, song_.transpose);
        double length = 0;
        for (const Chord& c : chords)
            length += c.beats;
        double tuneLength = 0;
        for (const Note& n : notes)
            tuneLength += n.beats;
        // The chords set the part's length, and a melody, when there is one, must add up to the
        // same number of beats. An empty melody gives an accompaniment-only part.
        if (!notes.empty() && std::fabs(tuneLength - length) > 1e-6)
            throw std::logic_error(song_.title + ": tune and chords differ in length");

        SetProgram(lead_, kLead, part.leadProgram, leadProgram_);
        SetProgram(harmony_, kHarmony, part.harmonyProgram, harmonyProgram_);
        SetProgram(chords_, kChords, part.chordProgram, chordProgram_);
        SetProgram(bass_, kBass, part.bassProgram, bassProgram_);
        // The tempo glides from bpmFrom to bpmTo, one step per beat.
        for (int b = 0; b < int(std::lround(length)); ++b)
            conductor_.Tempo(Ticks(beat_ + b), part.bpmFrom + (part.bpmTo - part.bpmFrom) * b / length);
        // The tempo events above use bpmFrom + (bpmTo - bpmFrom) * b / length. Kalinka's second
        // refrain, 16 beats from 114 to 116, gives 114 at beat 0, 115 at beat 8 and 115.875 at
        // beat 15. bpmTo itself is reached only if the next part starts there. Tune and chords
        // both start at beat_.
        PlayTune(part, notes, beat_);
        PlayChords(part, chords, beat_);
        // The next part starts where this one ends.
        beat_ += length;
    }

    // Only a reference, so the Song must outlive the Arranger; in MakeMusic the song lasts for the
    // whole Render call.
    const Song& song_;
    // The seven pitch classes of the transposed key, filled in by the constructor.
    int scale_[7] = {};
    MidiTrack conductor_, lead_, harmony_, chords_, bass_;
    // -1 marks a channel that has no program yet.
    int leadProgram_ = -1, harmonyProgram_ = -1, chordProgram_ = -1, bassProgram_ = -1;
    // Running position in beats, advanced by each part.
    double beat_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Kalinka, in E minor, 2/4. The refrain ("Kalinka, kalinka, kalinka moya") and the slower verse.

const char* const kKalinkaOpen = "A4:1 F#4:.5 G4:.5 A4:1 F#4:.5 G4:.5 A4:1 G4:.5 F#4:.5 E4:1 B4:1 "
                                 "A4:.75 G4:.25 F#4:.5 G4:.5 A4:1 F#4:.5 G4:.5 A4:1 G4:.5 F#4:.5 E4:1 B4:1";
const char* const kKalinkaClose = "A4:1 F#4:.5 G4:.5 A4:1 F#4:.5 G4:.5 A4:1 G4:.5 F#4:.5 E4:1 B4:1 "
                                  "A4:.75 G4:.25 F#4:.5 G4:.5 A4:1 F#4:.5 G4:.5 A4:1 G4:.5 F#4:.5 E4:2";
// 16 beats, the same total as each refrain tune.
const char* const kKalinkaRefrainChords = "D:4 B7:2 Em:2 D:4 B7:2 Em:2";
const char* const kKalinkaVerse =
    "E5:2 D5:2 "
    "B4:.5 D5:.5 C5:.5 B4:.25 A4:.25 G4:1 D4:1 B4:.5 D5:.5 C5:.5 B4:.25 A4:.25 G4:1 D4:1 "
    "E4:1 E4:.5 F#4:.5 A4:.5 G4:.5 F#4:.5 E4:.5 D4:1 D5:1 D5:2 "
    "B4:.5 D5:.5 C5:.5 B4:.25 A4:.25 G4:1 E4:1 B4:.5 D5:.5 C5:.5 B4:.25 A4:.25 G4:1 D4:1 "
    "E4:1 E4:.5 F#4:.5 A4:.5 G4:.5 F#4:.5 E4:.5 D5:1 C5:1 B4:2";
// 36 beats, matching the verse tune.
const char* const kKalinkaVerseChords =
    "Em:2 D:2 G:2 G:2 G:2 G:2 C:2 D:2 G:2 D7:2 G:2 Em:2 G:2 G:2 C:2 D:2 D7:2 G:2";

// E minor (tonic 4), 2/4, no transpose. Refrains and verses alternate: the tempo rises through the
// refrains from 112, drops to 90 and 96 for the two verses, and climbs toward 156 before an ending
// at 150.
Song Kalinka() {
    Song s{"Kalinka", 4, true, 2, 0, {}};
    // Each refrain uses the default accordion tune over oom-pah accompaniment.
    auto refrain = [](const char* tune, double from, double to) {
        Part p;
        p.melody = tune;
        p.chords = kKalinkaRefrainChords;
        p.bpmFrom = from;
        p.bpmTo = to;
        return p;
    };
    Part intro;
    // An 8-beat intro of chords only.
    intro.chords = "Em:2 B7:2 Em:2 B7:2";
    intro.bpmFrom = intro.bpmTo = 112;
    s.parts.push_back(intro);
    s.parts.push_back(refrain(kKalinkaOpen, 112, 112));
    // The closing phrase, gliding from 114 to 116, with a second voice a third below.
    Part r2 = refrain(kKalinkaClose, 114, 116);
    r2.thirds = true;
    s.parts.push_back(r2);
    Part verse;
    verse.melody = kKalinkaVerse;
    verse.chords = kKalinkaVerseChords;
    verse.bpmFrom = verse.bpmTo = 90;
    verse.leadProgram = kClarinet;
    verse.leadVelocity = 56;
    verse.ornaments = true;
    // The verse has a clarinet lead with grace notes, over held slow strings and contrabass.
    verse.accomp = Accomp::Pad;
    verse.chordProgram = kSlowStrings;
    verse.chordVelocity = 40;
    verse.bassProgram = kContrabass;
    verse.bassVelocity = 46;
    s.parts.push_back(verse);
    Part r3 = refrain(kKalinkaOpen, 118, 126);
    r3.leadProgram = kSteelGuitar;
    // Tremolo on steel guitar for this refrain.
    r3.tremolo = true;
    r3.leadVelocity = 64;
    s.parts.push_back(r3);
    Part r4 = refrain(kKalinkaClose, 126, 134);
    r4.thirds = true;
    s.parts.push_back(r4);
    // A copy of the verse, so it keeps the grace notes and the contrabass, but changes the lead,
    // the tempo and the accompaniment.
    Part verse2 = verse;
    verse2.bpmFrom = verse2.bpmTo = 96;
    verse2.leadProgram = kFlute;
    // The flute plays an octave above the written tune.
    verse2.leadShift = 12;
    verse2.leadVelocity = 52;
    verse2.accomp = Accomp::Arpeggio;
    verse2.chordProgram = kNylonGuitar;
    verse2.chordVelocity = 42;
    s.parts.push_back(verse2);
    s.parts.push_back(refrain(kKalinkaOpen, 124, 138));
    Part r6 = refrain(kKalinkaOpen, 140, 148);
    r6.leadProgram = kSteelGuitar;
    r6.tremolo = true;
    r6.thirds = true;
    s.parts.push_back(r6);
    Part r7 = refrain(kKalinkaClose, 150, 156);
    r7.thirds = true;
    r7.leadVelocity = 66;
    s.parts.push_back(r7);
    Part end;
    // Two beats, matched by the single "Em:2".
    end.melody = "E5:.5 r:.5 E4:1";
    end.chords = "Em:2";
    end.bpmFrom = end.bpmTo = 150;
    end.accomp = Accomp::Pad;
    s.parts.push_back(end);
    return s;
}

// ---------------------------------------------------------------------------------------------
// "Vo pole beryoza stoyala", in A minor, 6/4: one stanza of four bars.

const char* const kBirch = "E4:.5 E4:.5 E4:.5 E4:.5 D4:1 C4:.5 C4:.5 B3:1 A3:1 "
                           "E4:.5 E4:.5 G4:.5 E4:.5 D4:.5 D4:.5 C4:.5 C4:.5 B3:1 A3:1 "
                           "B3:1.5 C4:.5 D4:1 C4:.5 C4:.5 B3:1 A3:1 "
                           "B3:.5 B3:.5 B3:.5 C4:.5 D4:.5 D4:.5 C4:.5 C4:.5 B3:1 A3:1";
// Four bars of six beats, 24 in all, matching the tune.
const char* const kBirchChords = "Am:2 Dm:2 E:1 Am:1 C:2 Dm:2 E:1 Am:1 G:2 Dm:2 E:1 Am:1 G:2 Dm:2 E7:1 Am:1";

// ---------------------------------------------------------------------------------------------
// "Svetit mesyats", in D major, 2/4: a balalaika serenade that starts gently and speeds up.

const char* const kMesyats = "D5:1.5 E5:.5 F#5:1 E5:.5 D5:.5 C#5:1.5 D5:.5 E5:1 A4:1 "
                             "D5:1.5 E5:.5 F#5:1 E5:.5 D5:.5 C#5:1.5 D5:.5 E5:1 E5:1 "
                             "B4:1.5 C#5:.5 D5:1 C#5:.5 B4:.5 A4:1 C#5:1 E5:1 D5:.5 C#5:.5 "
                             "B4:1.5 C#5:.5 D5:1 C#5:.5 B4:.5 A4:1 C#5:1 A4:2";
// 32 beats, matching the tune.
const char* const kMesyatsChords = "D:4 A:4 D:4 A:4 E7:4 A:4 E7:4 A:4";

// D major (tonic 2), 2/4. After a guitar intro the tune is played six times with changing lead
// instruments while the tempo climbs from 88 to 160, then a two-beat ending.
Song Mesyats() {
    Song s{"Svetit mesyats", 2, false, 2, 0, {}};
    auto pass = [](double from, double to, int program, bool tremolo, bool thirds, int shift) {
        Part p;
        p.melody = kMesyats;
        p.chords = kMesyatsChords;
        p.bpmFrom = from;
        p.bpmTo = to;
        p.leadProgram = program;
        p.tremolo = tremolo;
        p.thirds = thirds;
        p.leadShift = shift;
        return p;
    };
    Part intro;
    intro.chords = "D:2 A:2 D:2 A:2";
    intro.bpmFrom = intro.bpmTo = 88;
    intro.accomp = Accomp::Arpeggio;
    intro.chordProgram = kNylonGuitar;
    s.parts.push_back(intro);
    // The first pass plays a tremolo lead over guitar arpeggios and a soft contrabass.
    Part gentle = pass(88, 88, kSteelGuitar, true, false, 0);
    gentle.accomp = Accomp::Arpeggio;
    gentle.chordProgram = kNylonGuitar;
    gentle.bassProgram = kContrabass;
    gentle.bassVelocity = 44;
    s.parts.push_back(gentle);
    s.parts.push_back(pass(100, 108, kAccordion, false, true, 0));
    // Flute an octave up, with grace notes.
    Part flute = pass(112, 120, kFlute, false, false, 12);
    flute.ornaments = true;
    flute.leadVelocity = 52;
    s.parts.push_back(flute);
    Part duet = pass(124, 136, kSteelGuitar, true, true, 0);
    duet.harmonyProgram = kAccordion;
    s.parts.push_back(duet);
    s.parts.push_back(pass(138, 150, kAccordion, false, true, 0));
    Part last = pass(150, 160, kSteelGuitar, true, false, 0);
    last.leadVelocity = 64;
    s.parts.push_back(last);
    Part end;
    end.melody = "D5:.5 r:.5 D4:1";
    end.chords = "D:2";
    end.bpmFrom = end.bpmTo = 160;
    end.accomp = Accomp::Pad;
    s.parts.push_back(end);
    return s;
}

// Written in A minor (tonic 9) and moved by 5 semitones to D minor, in 6/4. Stanzas over guitar
// arpeggios, with the tempo easing from 68 down to 50 at the end.
Song BirchLament() {
    // Slow and sad, in D minor.
    Song s{"Vo pole beryoza stoyala (lament)", 9, true, 6, 5, {}};
    // Sets the shared orchestration: nylon guitar arpeggios, contrabass, and slow strings for the
    // second voice.
    auto stanza = [](double from, double to, int program, bool thirds, bool ornaments, int shift) {
        Part p;
        p.melody = kBirch;
        p.chords = kBirchChords;
        p.bpmFrom = from;
        p.bpmTo = to;
        p.leadProgram = program;
        p.thirds = thirds;
        p.ornaments = ornaments;
        p.leadShift = shift;
        p.leadVelocity = 54;
        p.accomp = Accomp::Arpeggio;
        p.chordProgram = kNylonGuitar;
        p.chordVelocity = 40;
        p.bassProgram = kContrabass;
        p.bassVelocity = 44;
        p.harmonyProgram = kSlowStrings;
        return p;
    };
    Part intro = stanza(68, 68, kAccordion, false, false, 0);
    // With the melody cleared, the intro is accompaniment only; "Am:6 E:6" is two bars.
    intro.melody.clear();
    intro.chords = "Am:6 E:6";
    s.parts.push_back(intro);
    s.parts.push_back(stanza(68, 68, kAccordion, false, false, 0));
    s.parts.push_back(stanza(68, 70, kAccordion, true, true, 0));
    // Soft strings an octave up, over held slow strings.
    Part strings = stanza(70, 70, kStrings, false, false, 12);
    strings.leadVelocity = 34;
    strings.accomp = Accomp::Pad;
    strings.chordProgram = kSlowStrings;
    strings.chordVelocity = 30;
    s.parts.push_back(strings);
    s.parts.push_back(stanza(70, 68, kFlute, true, true, 12));
    s.parts.push_back(stanza(68, 58, kAccordion, false, true, 0));
    Part end = stanza(58, 50, kAccordion, false, false, 0);
    // A3 becomes D4 (62) after the transpose, held for one bar.
    end.melody = "A3:6";
    end.chords = "Am:6";
    end.accomp = Accomp::Pad;
    end.chordProgram = kSlowStrings;
    s.parts.push_back(end);
    return s;
}

// ---------------------------------------------------------------------------------------------
// "Ey, ukhnem", in E minor, 4/4: the boatmen come near, pass and go away.

const char* const kVolga = "G4:1 E4:1 A4:2 E4:4 G4:1 E4:1 A4:2 E4:4 G4:2 C5:2 B4:2 A4:2 G4:1 E4:1 A4:2 E4:4";
// 32 beats, matching the tune.
const char* const kVolgaChords = "Em:2 Am:2 Em:4 Em:2 Am:2 Em:4 C:4 G:2 Am:2 Em:2 Am:2 Em:4";

// E minor, 4/4. The tempo slows from 64 to 52, and the lead's velocity rises and then falls across
// the passes.
Song Volga() {
    Song s{"Ey, ukhnem", 4, true, 4, 0, {}};
    // The accompaniment levels follow the lead: a velocity of 58 gives chords at 36 and bass at
    // 52.
    auto pass = [](double from, double to, int program, int shift, int velocity, bool thirds) {
        Part p;
        p.melody = kVolga;
        p.chords = kVolgaChords;
        p.bpmFrom = from;
        p.bpmTo = to;
        p.leadProgram = program;
        p.leadShift = shift;
        p.leadVelocity = velocity;
        p.thirds = thirds;
        p.harmonyProgram = kBandoneon;
        p.accomp = Accomp::Pad;
        p.chordProgram = kSlowStrings;
        p.bassProgram = kContrabass;
        p.chordVelocity = velocity - 22;
        p.bassVelocity = velocity - 6;
        return p;
    };
    // Once the melody is cleared, the lead settings have no effect in the intro.
    Part intro = pass(64, 64, kBandoneon, -12, 44, false);
    intro.melody.clear();
    intro.chords = "Em:4 Am:2 Em:2";
    s.parts.push_back(intro);
    s.parts.push_back(pass(64, 64, kBandoneon, -12, 46, false));
    s.parts.push_back(pass(64, 66, kAccordion, 0, 58, true));
    Part middle = pass(66, 66, kBandoneon, 0, 54, false);
    // 16 beats, matching "Em:4 G:4 C:2 Am:2 B7:4".
    middle.melody = "E5:4 D5:4 C5:4 B4:4";
    middle.chords = "Em:4 G:4 C:2 Am:2 B7:4";
    middle.leadProgram = kStrings;
    middle.leadVelocity = 32; // the soundfont's strings are much louder than its reeds
    middle.accomp = Accomp::Arpeggio;
    middle.chordProgram = kNylonGuitar;
    middle.chordVelocity = 32;
    s.parts.push_back(middle);
    Part near = pass(66, 64, kStrings, 12, 36, true);
    near.chordVelocity = 30;
    s.parts.push_back(near);
    Part away = pass(64, 58, kBandoneon, -12, 42, false); // the boat goes away: softer, slower
    // The first half of the tune, 16 beats, with matching chords.
    away.melody = "G4:1 E4:1 A4:2 E4:4 G4:1 E4:1 A4:2 E4:4";
    away.chords = "Em:2 Am:2 Em:4 Em:2 Am:2 Em:4";
    s.parts.push_back(away);
    Part end = pass(58, 52, kBandoneon, -12, 38, false);
    // A held E over two bars.
    end.melody = "E4:8";
    end.chords = "Em:8";
    s.parts.push_back(end);
    return s;
}

} // namespace

// Four songs in a fixed order, each rendered by its own Arranger.
std::vector<MusicFile> MakeMusic() {
    std::vector<MusicFile> files;
    auto add = [&](const char* name, const Song& song) {
        // The Song passed in lives until add returns, which covers the Arranger's reference to it.
        files.push_back({name, song.title, Arranger(song).Render()});
    };
    // Tracks 1..4 of the game's rotation.
    const auto& names = tarvelo::files::MusicTracks;
    add(names[0], Kalinka());
    add(names[1], Mesyats());
    add(names[2], Volga());
    add(names[3], BirchLament());
    return files;
}

} // namespace genassets
