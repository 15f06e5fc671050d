#include "tools/assets/Sound.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace genassets {

namespace {

void PutLE(QByteArray& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

} // namespace

QByteArray MakeDropWav() {
    constexpr int rate = kDropSampleRate;
    constexpr int count = rate * kDropMilliseconds / 1000;
    constexpr double pi = 3.14159265358979323846;
    std::vector<double> mix(count, 0.0);

    // The body: a sine gliding from 520 Hz down toward 250 Hz, as a wooden piece that settles, with
    // an inharmonic partial (2.76 x, a struck bar's second mode) that dies away faster.
    double phase = 0, phase2 = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double f = 250.0 + 270.0 * std::exp(-t / 0.028);
        phase += 2 * pi * f / rate;
        phase2 += 2 * pi * f * 2.76 / rate;
        mix[size_t(i)] =
            0.80 * std::sin(phase) * std::exp(-t / 0.040) + 0.22 * std::sin(phase2) * std::exp(-t / 0.012);
    }

    // The contact: 4 ms of noise through a two-pole resonator at 1.8 kHz, the knock of the landing.
    std::uint32_t seed = 0x2545f491u; // fixed: the file is the same on every build
    const double fc = 1800.0, bw = 900.0;
    const double rr = std::exp(-pi * bw / rate);
    const double a1 = 2 * rr * std::cos(2 * pi * fc / rate), a2 = -rr * rr;
    double y1 = 0, y2 = 0;
    for (int i = 0; i < count; ++i) {
        double x = 0;
        if (i < rate * 4 / 1000) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            x = (double(seed) / 4294967295.0 * 2.0 - 1.0) * (1.0 - double(i) / (rate * 4 / 1000));
        }
        const double y = x * (1 - rr) + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        mix[size_t(i)] += 1.1 * y;
    }

    // A 1 ms fade-in and a 20 ms fade-out so neither end clicks; peak at about -5 dBFS.
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    const double gain = 0.56 / peak;
    QByteArray pcm;
    pcm.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        double env = 1.0;
        if (i < rate / 1000)
            env = double(i) / (rate / 1000);
        const int tail = rate * 20 / 1000;
        if (i > count - tail)
            env *= double(count - i) / tail;
        const long s = std::lround(mix[size_t(i)] * env * gain * 32767.0);
        PutLE(pcm, std::uint32_t(std::int16_t(std::max(-32768L, std::min(32767L, s)))), 2);
    }

    QByteArray wav;
    wav.append("RIFF", 4);
    PutLE(wav, std::uint32_t(36 + pcm.size()), 4);
    wav.append("WAVEfmt ", 8);
    PutLE(wav, 16, 4);       // fmt chunk size
    PutLE(wav, 1, 2);        // PCM
    PutLE(wav, 1, 2);        // mono
    PutLE(wav, rate, 4);     // sample rate
    PutLE(wav, rate * 2, 4); // byte rate
    PutLE(wav, 2, 2);        // block align
    PutLE(wav, 16, 2);       // bits per sample
    wav.append("data", 4);
    PutLE(wav, std::uint32_t(pcm.size()), 4);
    wav.append(pcm);
    return wav;
}

} // namespace genassets
