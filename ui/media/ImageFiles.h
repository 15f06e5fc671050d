#pragma once
// Reading the game's picture files: JPEG through libjpeg with our own error manager, BMP through
// Qt's reader. Every loaded picture is a 24-bit RGB image (QImage::Format_RGB888).

#include <QColor>
#include <QImage>
#include <QString>

struct PictureLoad {
    QImage image;   // null when the load failed
    QString error;  // the text to report: "Cannot open file <path>" or the decoder's message
    bool ok() const { return !image.isNull(); }
};

// Decodes JPEG bytes. A truncated or otherwise damaged file fails with libjpeg's message even
// where libjpeg itself would only warn and fill the rest with grey.
PictureLoad DecodeJpeg(const QByteArray& bytes);

// Loads "path" by its extension (.jpg / .bmp, any case). A missing or unreadable file gives
// "Cannot open file <path>" with the path as given.
PictureLoad LoadPictureFile(const QString& path);

// The picture as an ARGB image in which every pixel of the key colour is fully transparent and
// every other pixel opaque, ready to be drawn with the key colour left out.
QImage KeyedImage(const QImage& picture, QRgb keyColor);

// The colour of the bottom-left pixel, the key colour of the dot and header pictures.
QRgb BottomLeftKey(const QImage& picture);
