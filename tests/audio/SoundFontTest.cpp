// The soundfont cut down to a track's instruments, heard through FluidSynth itself: every track of
// the game and a few made here render to the same samples from the cut soundfont as from the whole
// one, with the synthesizer's voices the player gives it; and the presets a MIDI file makes sound are
// those its channels have selected when they play. Rendering runs offline, with no audio device.

#include "media/audio/AudioSdl.h"
#include "media/audio/SoundFontSubset.h"

#include "data/RuntimeFiles.h"
#include "tests/support/AudioSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FluidRendering.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using soundfont::PresetId;

using support::Render;
using support::Rendering;
using support::SystemSoundFont;

// A one-track MIDI file at 480 ticks a beat: each event is its delta time (under 128 ticks) and bytes.
QByteArray Midi(const std::vector<QByteArray>& events) {
    QByteArray track;
    for (const QByteArray& event : events)
        track += event;
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    midi += "MTrk";
    for (const int shift : {24, 16, 8, 0})
        midi += char((track.size() >> shift) & 0xFF);
    return midi + track;
}

QByteArray Event(int delta, std::initializer_list<int> bytes) {
    QByteArray event(1, char(delta));
    for (const int b : bytes)
        event += char(b);
    return event;
}

// A note of a quarter of a second or so: on, then off after `length` ticks (with a long delta).
std::vector<QByteArray> Note(int channel, int key, int length = 0x7F, int velocity = 100) {
    return {Event(0, {0x90 | channel, key, velocity}), Event(length, {0x80 | channel, key, 0})};
}

std::vector<QByteArray> Join(std::initializer_list<std::vector<QByteArray>> parts) {
    std::vector<QByteArray> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---- which notes a file plays, and with which presets -------------------------------------------

struct NotesCase {
    const char* name;
    QByteArray midi;
    soundfont::NotesByPreset played;
};

void PrintTo(const NotesCase& c, std::ostream* os) {
    *os << c.name;
}

class NotesPlayed : public testing::TestWithParam<NotesCase> {};

TEST_P(NotesPlayed, AreThoseOfTheNotesOnWithThePresetTheirChannelHasSelected) {
    EXPECT_EQ(soundfont::NotesPlayed(GetParam().midi), GetParam().played);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotesPlayed,
    testing::Values(
        NotesCase{"NoteBeforeAnyProgramChangeIsPiano", Midi(Note(0, 60)), {{{0, 0}, {{60, 100}}}}},
        NotesCase{"ProgramChangeThenNote",
                  Midi(Join({{Event(0, {0xC2, 21})}, Note(2, 60)})),
                  {{{0, 21}, {{60, 100}}}}},
        NotesCase{
            "ProgramsWithoutNotesAndSilentNotesCountForNothing",
            Midi({Event(0, {0xC1, 40}), Event(0, {0xC3, 41}), Event(0, {0x93, 60, 0}), Event(0, {0xC3, 42})}),
            {}},
        NotesCase{"EachProgramANoteWasPlayedWith",
                  Midi(Join({Note(0, 60), {Event(0, {0xC0, 73})}, Note(0, 62), {Event(0, {0xC0, 24})}})),
                  {{{0, 0}, {{60, 100}}}, {{0, 73}, {{62, 100}}}}},
        NotesCase{"ChannelTenPlaysThePercussionBank",
                  Midi(Join({Note(9, 36), {Event(0, {0xC9, 16})}, Note(9, 38)})),
                  {{{128, 0}, {{36, 100}}}, {{128, 16}, {{38, 100}}}}},
        NotesCase{"BankSelectOnAMelodicChannel",
                  Midi(Join({{Event(0, {0xB4, 0, 5}), Event(0, {0xC4, 21})}, Note(4, 60)})),
                  {{{5, 21}, {{60, 100}}}}},
        NotesCase{"RunningStatusAndEachNoteWithItsVelocity",
                  Midi({Event(0, {0xC5, 48}), Event(0, {0x95, 60, 100}), Event(10, {62, 50}),
                        Event(10, {0x85, 60, 0}), Event(0, {62, 0}), Event(0, {0x95, 60, 100})}),
                  {{{0, 48}, {{60, 100}, {62, 50}}}}},
        NotesCase{"NotAMidiFile", QByteArray("RIFX not a midi file"), {}},
        NotesCase{"ATrackCutShortKeepsWhatCameBefore",
                  Midi(Join({Note(1, 60)})).left(14 + 8 + 4), // header, track header, the first note on
                  {{{0, 0}, {{60, 100}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the cut soundfont sounds as the whole one ---------------------------------------------------

struct TrackCase {
    const char* name;
    QByteArray midi;
};

class CutSoundFont : public testing::TestWithParam<TrackCase> {};

// What the music player does with a track: the soundfont cut to the zones its notes sound, the voices
// it gives the synthesizer, the frames it renders at a time. The same samples come out as the game
// has always played: the whole soundfont with FluidSynth's 256 voices, 4096 frames at a time.
TEST_P(CutSoundFont, SoundsAsTheWholeOneWithThePlayersVoices) {
    const QString whole = SystemSoundFont();
    ASSERT_FALSE(whole.isEmpty()) << "no General MIDI soundfont installed";
    const QByteArray midi = GetParam().midi;
    ASSERT_FALSE(midi.isEmpty());

    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const QByteArray cut = soundfont::SubsetOf(file, soundfont::NotesPlayed(midi), &error);
    ASSERT_FALSE(cut.isEmpty()) << error.toStdString();
    EXPECT_LT(cut.size(), file.size() / 4) << "the cut soundfont keeps too much";
    QTemporaryDir dir;
    support::WriteFile(dir.filePath("cut.sf2"), cut);

    const Rendering expected = Render(whole, midi, 256, 4096);
    const Rendering heard =
        Render(dir.filePath("cut.sf2"), midi, SdlMusicPlayer::Polyphony, SdlMusicPlayer::RenderFrames);
    ASSERT_GT(expected.samples.size(), 44100u);
    EXPECT_LT(expected.mostVoices, SdlMusicPlayer::Polyphony);
    ASSERT_EQ(heard.samples.size(), expected.samples.size());
    const auto differ = std::mismatch(heard.samples.begin(), heard.samples.end(), expected.samples.begin());
    EXPECT_TRUE(differ.first == heard.samples.end())
        << "first differs at frame " << (differ.first - heard.samples.begin()) / 2;
    EXPECT_GT(*std::max_element(heard.samples.begin(), heard.samples.end()), support::Audible);
}

// The piano over the whole keyboard, soft and loud: every key and velocity split of its zones.
QByteArray PianoKeyboard() {
    std::vector<QByteArray> notes;
    for (int key = 21; key <= 108; key += 3) {
        const std::vector<QByteArray> note = Note(0, key, 0x20, key % 2 ? 127 : 20);
        notes.insert(notes.end(), note.begin(), note.end());
    }
    return Midi(notes);
}

QByteArray GameTrack(int index) {
    QFile file(QDir(QString::fromUtf8(buildpaths::GameDir()))
                   .filePath(QString::fromLatin1(tarvelo::files::MusicTracks[index])));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutSoundFont,
    testing::Values(
        TrackCase{"GameTrack1", GameTrack(0)}, TrackCase{"GameTrack2", GameTrack(1)},
        TrackCase{"GameTrack3", GameTrack(2)}, TrackCase{"GameTrack4", GameTrack(3)},
        // A bank the soundfont lacks: FluidSynth plays the same program from bank 0.
        TrackCase{"MissingBankSubstituted",
                  Midi(Join({{Event(0, {0xB4, 0, 7}), Event(0, {0xC4, 21})}, Note(4, 60), Note(4, 64)}))},
        TrackCase{"PercussionAndPianoWithoutProgramChanges",
                  Midi(Join({Note(9, 36), Note(9, 38), Note(0, 60), Note(9, 42)}))},
        TrackCase{"PianoOverTheKeyboardSoftAndLoud", PianoKeyboard()}),
    [](const auto& info) { return std::string(info.param.name); });

// Of a preset only what its notes sound is kept: middle C alone keeps less of the piano than the
// whole keyboard does (each sounds as from the whole soundfont, above).
TEST(CutSoundFont, KeepsOnlyTheZonesTheNotesSound) {
    const QString whole = SystemSoundFont();
    ASSERT_FALSE(whole.isEmpty()) << "no General MIDI soundfont installed";
    auto cutSize = [&whole](const QByteArray& midi) {
        QFile file(whole);
        QString error;
        const qsizetype size = file.open(QIODevice::ReadOnly)
                                   ? soundfont::SubsetOf(file, soundfont::NotesPlayed(midi), &error).size()
                                   : 0;
        EXPECT_GT(size, 0) << error.toStdString();
        return size;
    };
    EXPECT_LT(cutSize(Midi(Note(0, 60))), cutSize(PianoKeyboard()));
}

TEST(CutSoundFont, WhatIsNotASoundFontSaysWhy) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("RIFF\x10\x00\x00\x00sfbk", 12),
                                    QByteArray("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14)}) {
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QString error;
        EXPECT_TRUE(soundfont::SubsetOf(buffer, {{{0, 0}, {{60, 100}}}}, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
