#pragma once
// Reading the game's picture files: JPEG through libjpeg with our own error manager, BMP through
// Qt's reader. Every loaded picture is an opaque RGB image in QImage::Format_RGB32, the format the
// window composes in, so drawing one needs no conversion.

#include <QColor>
#include <QImage>
#include <QString>

// The widest and tallest picture accepted. The game's largest is 707 x 707; a damaged header can
// claim tens of thousands of pixels each way, which would take gigabytes before a row is read.
inline constexpr int MaxPictureSide = 4096;

// The largest picture file read: a picture of the largest accepted size as an uncompressed 32-bit
// bitmap, with room for its headers. The game's own files are under 200 KB; the limit keeps a file
// that is not what it seems (a link to /dev/zero is refused as a device anyway) from filling memory.
inline constexpr qint64 MaxPictureFileSize = qint64{MaxPictureSide} * MaxPictureSide * 4 + 1024 * 1024;

struct PictureLoad {
    QImage image;  // null when the load failed
    QString error; // the text to report when the load failed
    bool ok() const { return !image.isNull(); }
};

// Decodes JPEG bytes; the error is the bare message. A picture wider or taller than MaxPictureSide
// fails with "The picture is too large: W x H pixels (at most 4096 x 4096)" before anything is
// allocated for it. A truncated file fails with libjpeg's "Premature end of JPEG file" where
// libjpeg itself would only warn and fill the rest with grey; a damaged file that libjpeg cannot
// decode fails with its message. Other corrupt-data warnings do not fail the picture.
// Safe to call on several threads at once.
PictureLoad DecodeJpeg(const QByteArray& bytes);

// Checks that JPEG bytes decode, for a picture that is only checked now and decoded by DecodeJpeg
// when it is shown. Runs the same decoder over the whole file (every block's codes, the inverse
// transform, upsampling, colour conversion) with the same limits, but gives the picture at 1/8 of
// its size through one row of memory that is dropped at the end. Empty when DecodeJpeg would give
// a picture; otherwise the message it would give.
QString JpegDecodeError(const QByteArray& bytes);

// Decodes BMP bytes with Qt's reader; the error is the bare message. A picture wider or taller than
// MaxPictureSide fails as in DecodeJpeg, from its header alone.
PictureLoad DecodeBmp(const QByteArray& bytes);

// The bytes of the picture file `path`, read without ever waiting on it: only a regular file of at
// most MaxPictureFileSize bytes is read. On failure returns false with `error` set: "Cannot open
// file <path>" for a missing or unreadable file, and "Cannot open file <path>: <what is wrong>" for
// anything else (a folder, a named pipe, a device, a file too large, a symbolic link loop).
bool ReadPictureFile(const QString& path, QByteArray& bytes, QString& error);

// Loads "path" by its extension: .jpg and .jpeg (any case) as JPEG, anything else as BMP, which
// has the same size limit. A file that cannot be read gives ReadPictureFile's error; a damaged or
// oversized picture "<path>: <message>", with the path as given.
PictureLoad LoadPictureFile(const QString& path);

// The picture as an ARGB image in which every pixel of the key colour is fully transparent and
// every other pixel opaque, ready to be drawn with the key colour left out.
QImage KeyedImage(const QImage& picture, QRgb keyColor);

// The colour of the bottom-left pixel, the key colour of the dot and header pictures.
QRgb BottomLeftKey(const QImage& picture);
