/*
 * Implements the sound-test helpers: a tap that keeps the loudest mixed sample and a buffer count
 * in atomics shared with SDL's audio thread, MIDI and WAV generators, and an AudioRig that sets
 * the driver's environment, then builds device, player, recorder and controller in order and tears
 * them down in reverse.
 */
#include "tests/support/AudioSupport.h"

#include "data/RuntimeFiles.h"
#include "tests/support/WindowSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace support {

namespace {

// Written on the audio thread, read and reset on the test's.
std::atomic<int> g_peak{0};
std::atomic<long> g_buffers{0};

// Runs on SDL's audio thread for every mixed buffer (16-bit samples: the device the game asks for).
void PeakTap(const std::uint8_t* stream, int len) {
    // len counts bytes, so a buffer holds len / 2 samples; an odd last byte is ignored.
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    int peak = 0;
    for (int i = 0; i < len / 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // Raised, never written back: a ResetMixPeak while this buffer was read must not be undone by
    // storing the peak from before it.
    int seen = g_peak.load(std::memory_order_relaxed);
    // A failed compare_exchange_weak reloads seen, so the loop stops once the stored peak is at
    // least this buffer's: stored 900, buffer 1200 gives 1200.
    while (peak > seen && !g_peak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
    }
    ++g_buffers;
}

// Little-endian bytes of value's low size bytes: Le(0x1234, 2) gives 0x34 then 0x12.
QByteArray Le(quint32 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

void ListenToTheMix() {
    g_peak = 0;
    SdlSound::SetMixTap(PeakTap);
}

void StopListening() {
    SdlSound::SetMixTap(nullptr);
}

int MixPeak() {
    return g_peak;
}

void ResetMixPeak() {
    g_peak = 0;
}

bool MixMoreBuffers(long count) {
    // A resting device mixes nothing: the rest of the buffers would have been silence.
    const long target = g_buffers + count;
    return WaitFor([target] { return g_buffers >= target || !SdlSound::Mixing(); }, 20000);
}

QByteArray MidiOfNotes(int notes) {
    // Format 0; a tempo of 500000 us a beat, piano, then each note on and off a quarter apart.
    QByteArray track("\x00\xFF\x51\x03\x07\xA1\x20\x00\xC0\x00", 10);
    for (int i = 0; i < notes; ++i) {
        const char key = static_cast<char>(60 + i);
        track +=
            QByteArray("\x00\x90", 2) + key + QByteArray("\x64\x83\x60\x80", 4) + key + QByteArray("\x00", 1);
    }
    track += QByteArray("\x00\xFF\x2F\x00", 4);
    QByteArray midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    // Track length, written big-endian after MTrk: one note gives 10 + 9 + 4 = 23 bytes.
    const auto n = static_cast<quint32>(track.size());
    midi += "MTrk";
    for (const int shift : {24, 16, 8, 0})
        midi += static_cast<char>((n >> shift) & 0xFF);
    return midi + track;
}

QByteArray ToneWav(double seconds, int hertz) {
    const int rate = 22050;
    // Truncated: 0.5 s gives 11025 frames, 22050 data bytes, and a RIFF size of 36 + 22050.
    const int frames = static_cast<int>(rate * seconds);
    QByteArray data;
    for (int i = 0; i < frames; ++i)
        data +=
            Le(static_cast<quint16>(static_cast<qint16>(16000 * std::sin(2 * M_PI * hertz * i / rate))), 2);
    const auto size = static_cast<quint32>(data.size());
    return "RIFF" + Le(36 + size, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(rate, 4) +
           Le(rate * 2, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(size, 4) + data;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

bool RecordingPlayer::Open(const QString& path, QString* error) {
    opened << QFileInfo(path).fileName();
    return inner_.Open(path, error);
}

void RecordingPlayer::SetEndNotice(std::function<void()> notice) {
    // An empty notice clears the inner one directly instead of wrapping it, so nothing is counted.
    if (!notice) {
        inner_.SetEndNotice({});
        return;
    }
    inner_.SetEndNotice([this, notice] {
        ++notices;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++foreignThreadNotices;
        notice();
    });
}

AudioRig::AudioRig(Driver driver, SdlSound::Opening opening, int firstTrack, QStringList soundFonts) {
    EnsureApplication();
    switch (driver) {
    case Driver::Dummy:
        env.emplace_back("SDL_AUDIODRIVER", "dummy");
        break;
    case Driver::Disk:
        env.emplace_back("SDL_AUDIODRIVER", "disk");
        env.emplace_back("SDL_DISKAUDIOFILE", QFile::encodeName(dir.filePath(QStringLiteral("out.raw"))));
        env.emplace_back("SDL_DISKAUDIODELAY", "2");
        break;
    case Driver::None:
        env.emplace_back("SDL_AUDIODRIVER", "nosuch");
        break;
    }
    // Each later member holds a reference to the one before, so they are built in this order.
    sound.emplace(opening);
    player.emplace(*sound, std::move(soundFonts));
    recorder.emplace(*player);
    controller.emplace(
        *sound, *recorder, [this](const QString& text) { errors << text; }, dir.path(),
        [firstTrack](int lo, int hi) { return std::clamp(firstTrack, lo, hi); });
    if (sound->Available()) {
        ListenToTheMix();
        listening_ = true;
    }
}

AudioRig::~AudioRig() {
    // The tap is removed first; env and dir, destroyed after this body, restore the variables only
    // once the device is gone.
    if (listening_)
        StopListening();
    controller.reset();
    recorder.reset();
    player.reset();
    sound.reset();
}

QString AudioRig::Path(const char* name) const {
    return dir.filePath(QString::fromLatin1(name));
}

void AudioRig::WriteTracks(int notes) {
    for (const char* name : tarvelo::files::MusicTracks)
        WriteFile(Path(name), MidiOfNotes(notes));
}

bool AudioRig::WaitUntilOpened() {
    if (!WaitFor([this] { return !sound->IsOpening(); }, 20000))
        return false;
    // listening_ keeps a second ListenToTheMix from zeroing the peak already heard.
    if (sound->Available() && !listening_) {
        ListenToTheMix();
        listening_ = true;
    }
    return true;
}

} // namespace support
