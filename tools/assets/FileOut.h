#pragma once
// Encoders and the atomic file write used by the asset generator. Every encoder is deterministic:
// the same image gives the same bytes on every run.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace genassets {

// Baseline (sequential, Huffman-optimised off) JPEG with 4:4:4 sampling, so thin digit strokes keep
// their colour edges. The image is converted to RGB888 first.
QByteArray EncodeJpeg(const QImage& image, int quality);

// Uncompressed 24-bit bottom-up BMP (BITMAPINFOHEADER), rows padded to four bytes.
QByteArray EncodeBmp24(const QImage& image);

// Writes the bytes to a temporary file beside `path`, flushes it and renames it over `path`.
// Returns false (and leaves any old file untouched) when any step fails; `error` then says why.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error);

} // namespace genassets
