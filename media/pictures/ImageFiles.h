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

// Loads "path" by its extension: .jpg and .jpeg (any case) as JPEG, anything else as BMP, which
// has the same size limit. A missing or unreadable file gives "Cannot open file <path>"; a damaged
// or oversized one "<path>: <message>", with the path as given.
PictureLoad LoadPictureFile(const QString& path);

// The picture as an ARGB image in which every pixel of the key colour is fully transparent and
// every other pixel opaque, ready to be drawn with the key colour left out.
QImage KeyedImage(const QImage& picture, QRgb keyColor);

// The colour of the bottom-left pixel, the key colour of the dot and header pictures.
QRgb BottomLeftKey(const QImage& picture);
