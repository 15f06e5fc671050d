/*
 * Turns a QImage into JPEG or 24-bit BMP bytes, and writes byte arrays to disk through a temporary
 * file. EncodeJpeg drives libjpeg into a memory buffer, with an error handler that throws.
 * EncodeBmp24 builds the header and the padded bottom-up rows by hand with the little-endian
 * helpers. WriteFileAtomic is separate from both: callers encode first, then pass the bytes to it.
 */
#include "tools/assets/FileOut.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>

namespace genassets {

namespace {

// libjpeg calls error_exit on a fatal error and expects it never to return; this handler formats
// libjpeg's message and throws it as a std::runtime_error.
[[noreturn]] void JpegFail(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(message);
}

// Low byte first, the order BMP headers use for numbers.
void PutLE16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void PutLE32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
    // RGB888 gives three packed bytes per pixel, which matches the three RGB input components set
    // below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = JpegFail; // our own image data cannot be malformed; a failure is a bug
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows this buffer; it is copied into the QByteArray and then released
    // with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // A sampling factor of 1 on every component means no chroma subsampling (4:4:4).
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.dct_method = JDCT_ISLOW; // the integer DCT gives identical bytes on every machine
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows go one at a time; constScanLine starts each row at its own offset, so any padding
        // at the end of a QImage row is skipped.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

QByteArray EncodeBmp24(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
    // 18, so three zero bytes follow each row.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 pixelBytes = quint32(stride) * quint32(h);
    QByteArray out;
    // 54 is the 14-byte file header plus the 40-byte info header.
    out.reserve(54 + int(pixelBytes));
    out.append("BM", 2);
    PutLE32(out, 54 + pixelBytes); // file size
    PutLE32(out, 0);               // reserved
    PutLE32(out, 54);              // offset of the pixels
    PutLE32(out, 40);              // BITMAPINFOHEADER
    PutLE32(out, quint32(w));
    PutLE32(out, quint32(h)); // positive: rows stored bottom-up
    PutLE16(out, 1);          // planes
    PutLE16(out, 24);         // bits per pixel
    PutLE32(out, 0);          // BI_RGB
    PutLE32(out, pixelBytes);
    PutLE32(out, 2835); // 72 dpi
    PutLE32(out, 2835);
    PutLE32(out, 0);
    PutLE32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* src = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            out.append(char(src[3 * x + 2])); // BMP stores blue, green, red
            out.append(char(src[3 * x + 1]));
            out.append(char(src[3 * x + 0]));
        }
        for (int p = w * 3; p < stride; ++p)
            out.append('\0');
    }
    return out;
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    // The parent folder is made first so that a path inside a missing folder can still be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path); // writes "<path>.XXXXXX" beside the target and renames on commit
    // error must not be null, because every failure path writes through it.
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        // Discards the temporary file, so the old target stays as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("cannot replace %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace genassets
