/*
 * Turns picture files into RGB888 images and makes colour-keyed copies of them. LoadPictureFile
 * reads the whole file and chooses by extension: .jpg and .jpeg go to DecodeJpeg, and anything
 * else is decoded as BMP by Qt. DecodeJpeg runs the libjpeg decoder in DecodeJpegC, which writes
 * rows through a callback into a QImage allocated on the first row. Errors come back by longjmp,
 * and warnings mark the file as damaged. KeyedImage and BottomLeftKey turn one colour of a picture
 * transparent.
 */
#include "ui/media/ImageFiles.h"

#include <QFile>
#include <QImageReader>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <csetjmp>
#include <jpeglib.h>

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg hands &pub around
    std::jmp_buf jump;
    char firstMessage[JMSG_LENGTH_MAX];
    // Set by the first error or warning; firstMessage holds that message only.
    bool damaged;
};

// libjpeg's error_exit must not return, so control jumps back to the setjmp in DecodeJpegC.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* em = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (!em->damaged) {
        (*cinfo->err->format_message)(cinfo, em->firstMessage);
        em->damaged = true;
    }
    std::longjmp(em->jump, 1);
}

// Warnings (level -1) mean corrupt data that libjpeg papers over with grey; the game treats the
// file as damaged and reports the first such message. Trace messages are ignored.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto* em = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (!em->damaged) {
        (*cinfo->err->format_message)(cinfo, em->firstMessage);
        em->damaged = true;
    }
    cinfo->err->num_warnings++;
}

// The decoding itself keeps only C objects in its frame, so a longjmp out of it destroys nothing
// that has a destructor. Rows are written into a buffer that the caller owns.
struct JpegTarget {
    unsigned char* (*rowAt)(void* ctx, int y, int width, int height);
    void* ctx;
};

bool DecodeJpegC(const unsigned char* data, unsigned long size, JpegTarget target, JpegErrorManager& em) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&em.pub);
    em.pub.error_exit = ErrorExit;
    em.pub.emit_message = EmitMessage;
    em.damaged = false;
    em.firstMessage[0] = '\0';
    // setjmp returns nonzero only when ErrorExit jumps back; the decoder is destroyed there, and
    // the caller's image may be partly written.
    if (setjmp(em.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB; // YCbCr and greyscale both come out as RGB
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Called once per scanline, in order. A null row, from a failed allocation, ends decoding
        // as a failure.
        JSAMPROW row = target.rowAt(target.ctx, static_cast<int>(cinfo.output_scanline), width, height);
        if (row == nullptr) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // A file that decoded to the end but raised a warning still fails.
    return !em.damaged;
}

unsigned char* QImageRow(void* ctx, int y, int width, int height) {
    auto* image = static_cast<QImage*>(ctx);
    // The size is known only once decoding starts, so the image is made on the first row.
    if (image->isNull()) {
        *image = QImage(width, height, QImage::Format_RGB888);
        if (image->isNull())
            return nullptr;
    }
    return image->scanLine(y);
}

} // namespace

PictureLoad DecodeJpeg(const QByteArray& bytes) {
    PictureLoad result;
    QImage image;
    JpegErrorManager em;
    const bool ok = DecodeJpegC(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<unsigned long>(bytes.size()), JpegTarget{QImageRow, &image}, em);
    if (ok) {
        result.image = image;
    } else {
        // Without a libjpeg message, the only way to fail is a null row from QImageRow.
        result.error = em.damaged ? QString::fromLocal8Bit(em.firstMessage) : QStringLiteral("Out of memory");
    }
    return result;
}

PictureLoad LoadPictureFile(const QString& path) {
    PictureLoad result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot open file %1").arg(path);
        return result;
    }
    const QByteArray bytes = file.readAll();
    // The extension check ignores case; no other extension reaches the JPEG decoder.
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
        path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive))
        return DecodeJpeg(bytes);

    QImage image;
    if (!image.loadFromData(bytes, "BMP")) {
        result.error = QStringLiteral("Bitmap image is not valid");
        return result;
    }
    result.image = image.convertToFormat(QImage::Format_RGB888);
    return result;
}

QImage KeyedImage(const QImage& picture, QRgb keyColor) {
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced opaque on both sides, so only RGB is compared. Key 0x0000ff00 becomes
    // 0xff00ff00; matching pixels become 0 (fully transparent) and all others become opaque.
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
    // The bottom-left pixel; a null picture gives white.
    return picture.pixel(0, picture.height() - 1);
}
