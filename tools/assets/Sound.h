#pragma once
// The move sound: a short wooden "drop", synthesised.

#include <QByteArray>

namespace genassets {

inline constexpr int kDropSampleRate = 44100;
inline constexpr int kDropMilliseconds = 140;

// A complete RIFF/WAVE file: 16-bit signed PCM, mono, 44.1 kHz, 140 ms.
QByteArray MakeDropWav();

} // namespace genassets
