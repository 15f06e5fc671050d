#include "media/pictures/ImageFiles.h"

#include "data/FileError.h"
#include "data/PosixFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSysInfo>

#include <csetjmp>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <jerror.h> // the message codes, after jpeglib.h

#include <vector>

namespace {

// Everything the decoding needs to report lives here, in the caller's frame: the decoder keeps no
// state of its own, so pictures can be decoded on several threads at once.
struct JpegErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg hands &pub around
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool failed;
};

[[noreturn]] void Fail(j_common_ptr cinfo) {
    auto* em = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, em->message);
    em->failed = true;
    std::longjmp(em->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    Fail(cinfo);
}

// A truncated file (libjpeg's "Premature end of JPEG file") stops the decoding at once and fails it:
// left alone, libjpeg would fill every missing row with grey, which for a large picture takes
// seconds. Other corrupt-data warnings (stray bytes before a marker, say) leave pictures that other
// viewers show, so they are counted and the decoding goes on. Trace messages are ignored.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        Fail(cinfo);
    cinfo->err->num_warnings++;
}

// The decoding itself keeps only C objects in its frame, so a longjmp out of it destroys nothing
// that has a destructor. Rows are written into a buffer that the caller owns, at 1/scaleDenominator
// of the picture's size (1, 2, 4 or 8).
struct JpegTarget {
    unsigned char* (*rowAt)(void* ctx, int y, int width, int height);
    void* ctx;
    unsigned scaleDenominator = 1;
};

bool DecodeJpegC(const unsigned char* data, unsigned long size, JpegTarget target, JpegErrorManager& em) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&em.pub);
    em.pub.error_exit = ErrorExit;
    em.pub.emit_message = EmitMessage;
    em.failed = false;
    em.message[0] = '\0';
    if (setjmp(em.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    // Refused before libjpeg allocates anything for the picture: a few hundred damaged bytes can
    // claim a picture of gigabytes.
    if (cinfo.image_width > MaxPictureSide || cinfo.image_height > MaxPictureSide) {
        std::snprintf(em.message, sizeof em.message,
                      "The picture is too large: %u x %u pixels (at most %d x %d)", cinfo.image_width,
                      cinfo.image_height, MaxPictureSide, MaxPictureSide);
        em.failed = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // YCbCr and greyscale both come out as QImage's RGB32 pixels (0xffRRGGBB in native order):
    // libjpeg sets the padding byte to 0xff, and writing four bytes a pixel is faster than three.
    cinfo.out_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = target.scaleDenominator;
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = target.rowAt(target.ctx, static_cast<int>(cinfo.output_scanline), width, height);
        if (row == nullptr) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

unsigned char* QImageRow(void* ctx, int y, int width, int height) {
    auto* image = static_cast<QImage*>(ctx);
    if (image->isNull()) {
        *image = QImage(width, height, QImage::Format_RGB32);
        if (image->isNull())
            return nullptr;
    }
    return image->scanLine(y);
}

// Every row of a picture goes through the same row of one buffer.
unsigned char* ScratchRow(void* ctx, int /*y*/, int width, int /*height*/) {
    auto* row = static_cast<std::vector<unsigned char>*>(ctx);
    row->resize(static_cast<size_t>(width) * 4);
    return row->data();
}

QString TooLargeMessage(qint64 width, qint64 height) {
    return QStringLiteral("The picture is too large: %1 x %2 pixels (at most %3 x %3)")
        .arg(width)
        .arg(height)
        .arg(MaxPictureSide);
}

} // namespace

PictureLoad DecodeJpeg(const QByteArray& bytes) {
    PictureLoad result;
    QImage image;
    JpegErrorManager em;
    const bool ok = DecodeJpegC(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<unsigned long>(bytes.size()), JpegTarget{QImageRow, &image}, em);
    if (ok)
        result.image = image;
    else
        result.error = em.failed ? QString::fromLocal8Bit(em.message) : QStringLiteral("Out of memory");
    return result;
}

QString JpegDecodeError(const QByteArray& bytes) {
    std::vector<unsigned char> row;
    JpegErrorManager em;
    // At 1/8 of the size each 8 x 8 block gives one pixel: every code of every block is still read
    // and checked, but the inverse transform and the colour conversion are a fraction of the work.
    if (DecodeJpegC(reinterpret_cast<const unsigned char*>(bytes.constData()),
                    static_cast<unsigned long>(bytes.size()), JpegTarget{ScratchRow, &row, 8}, em))
        return {};
    return em.failed ? QString::fromLocal8Bit(em.message) : QStringLiteral("Out of memory");
}

PictureLoad DecodeBmp(const QByteArray& bytes) {
    PictureLoad result;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // size() reads only the header, so an oversized picture is refused before it is allocated. A
    // picture stored top row first has a negative height there, and Qt's size() passes it on.
    const QSize size = reader.size();
    const qint64 width = qAbs(qint64{size.width()});
    const qint64 height = qAbs(qint64{size.height()});
    if (width > MaxPictureSide || height > MaxPictureSide) {
        result.error = TooLargeMessage(width, height);
        return result;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        result.error = QStringLiteral("Bitmap image is not valid");
        return result;
    }
    result.image = image.convertToFormat(QImage::Format_RGB32);
    return result;
}

bool ReadPictureFile(const QString& path, QByteArray& bytes, QString& error) {
    try {
        const std::string content =
            tarvelo::ReadRegularFile(QFile::encodeName(path).toStdString(), std::size_t{MaxPictureFileSize});
        bytes = QByteArray(content.data(), qsizetype(content.size()));
        return true;
    } catch (const tarvelo::FileError& failure) {
        using Kind = tarvelo::FileError::Kind;
        error = QStringLiteral("Cannot open file %1").arg(path);
        if (failure.kind() != Kind::NotFound && failure.kind() != Kind::AccessDenied)
            error += QStringLiteral(": ") + QString::fromStdString(failure.what());
        return false;
    }
}

PictureLoad LoadPictureFile(const QString& path) {
    QByteArray bytes;
    PictureLoad result;
    if (!ReadPictureFile(path, bytes, result.error))
        return result;
    const bool jpeg = path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
                      path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
    result = jpeg ? DecodeJpeg(bytes) : DecodeBmp(bytes);
    if (!result.ok())
        result.error = QStringLiteral("%1: %2").arg(path, result.error);
    return result;
}

QImage KeyedImage(const QImage& picture, QRgb keyColor) {
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyColor | 0xff000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            row[x] = (row[x] | 0xff000000u) == key ? 0u : (row[x] | 0xff000000u);
    }
    return keyed;
}

QRgb BottomLeftKey(const QImage& picture) {
    if (picture.isNull())
        return qRgb(255, 255, 255);
    return picture.pixel(0, picture.height() - 1);
}
