// The picture loader on good and damaged files built here with libjpeg and Qt and edited byte by
// byte: what loads, what is refused and with which message, and that a damaged header claiming a
// huge picture costs neither the memory nor the grey fill of that picture.

#include "media/pictures/ImageFiles.h"
#include "data/RuntimeFiles.h"
#include "media/pictures/StartupPictures.h"
#include "tests/support/ChildProcess.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <fcntl.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <ostream>
#include <thread>
#include <vector>

namespace {

const QColor Left(200, 40, 90);
const QColor Right(30, 160, 220);

// 32 x 16 pixels: the left half one colour, the right half another.
QImage TwoColourPicture() {
    QImage image(32, 16, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x < 16 ? Left : Right);
    return image;
}

// `space`: the colour space stored (JCS_YCbCr from RGB, JCS_CMYK, JCS_GRAYSCALE); `lumaSampling`:
// the luma's horizontal and vertical sampling factors over the chroma's 1 x 1 (2 x 2 is 4:2:0).
QByteArray EncodeJpeg(const QImage& image, J_COLOR_SPACE space = JCS_YCbCr, int lumaSampling = 2) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    // CMYK is written from the four bytes of each ARGB32 pixel, grey from the first bytes of each
    // RGB row: any bytes make a picture.
    const QImage rows = space == JCS_CMYK ? image.convertToFormat(QImage::Format_ARGB32)
                                          : image.convertToFormat(QImage::Format_RGB888);
    cinfo.input_components = space == JCS_CMYK ? 4 : space == JCS_GRAYSCALE ? 1 : 3;
    cinfo.in_color_space = space == JCS_CMYK ? JCS_CMYK : space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, space);
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor =
        space == JCS_YCbCr ? lumaSampling : 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPROW>(rows.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    std::free(out);
    return bytes;
}

const QByteArray& GoodJpeg() {
    static const QByteArray bytes = EncodeJpeg(TwoColourPicture());
    return bytes;
}

qsizetype MarkerAt(const QByteArray& jpeg, unsigned char marker) {
    return jpeg.indexOf(QByteArray("\xFF") + static_cast<char>(marker));
}

// The picture's frame header (SOF0) claims width x height.
QByteArray WithClaimedSize(int width, int height) {
    QByteArray bytes = GoodJpeg();
    const qsizetype sof = MarkerAt(bytes, 0xC0);
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width);
    return bytes;
}

QByteArray Truncated(const QByteArray& jpeg) {
    const qsizetype scan = MarkerAt(jpeg, 0xDA);
    return jpeg.left(scan + (jpeg.size() - scan) / 2);
}

// The luma's sampling factors in the frame header changed to 3 x 1 over the chroma's 2 x 1, which
// no decoder can upsample.
QByteArray FractionalSampling() {
    QByteArray bytes = EncodeJpeg(TwoColourPicture(), JCS_YCbCr, 1);
    const qsizetype sof = MarkerAt(bytes, 0xC0);
    bytes[sof + 11] = static_cast<char>(0x31); // component 1: h 3, v 1
    bytes[sof + 14] = static_cast<char>(0x21); // component 2: h 2, v 1
    return bytes;
}

// The middle of the coded data overwritten with other bytes.
QByteArray ScrambledScan() {
    QByteArray bytes = GoodJpeg();
    const qsizetype scan = MarkerAt(bytes, 0xDA);
    for (qsizetype i = scan + 20; i < bytes.size() - 10; i += 7)
        bytes[i] = static_cast<char>(0x5a);
    return bytes;
}

// Two stray bytes before the start-of-scan marker: libjpeg warns "Corrupt JPEG data: 2 extraneous
// bytes before marker 0xda" and decodes the picture.
QByteArray StrayBytesBeforeAMarker() {
    QByteArray bytes = GoodJpeg();
    bytes.insert(MarkerAt(bytes, 0xDA), "\x12\x34");
    return bytes;
}

QByteArray GoodBmp() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TwoColourPicture().save(&buffer, "BMP");
    return bytes;
}

// The headers of a 24-bit 8000 x 6000 BMP, without its 144 MB of pixels. (Qt's reader itself
// refuses the headers of much larger BMPs.)
QByteArray OversizedBmpHeader() {
    QByteArray bytes = GoodBmp().left(54);
    auto put32 = [&](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>(value >> (8 * i));
    };
    put32(18, 8000); // biWidth
    put32(22, 6000); // biHeight
    return bytes;
}

// The input fuzz_images found, as it found it.
QByteArray TopDownBmpOfAHugeHeight() {
    static const unsigned char bytes[] = {0x42, 0x4d, 0x4e, 0x00, 0x00, 0x42, 0x4d, 0x4e, 0x42, 0x4d, 0x4e,
                                          0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
                                          0x04, 0x00, 0xb2, 0xff, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00,
                                          0x00, 0x18, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x75, 0x75,
                                          0x75, 0x75, 0x75, 0x75, 0x00, 0x00, 0x80, 0x80, 0x80, 0x00, 0x60};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct PictureCase {
    const char* name;
    const char* fileName;  // in a fresh folder
    QByteArray (*bytes)(); // nullptr: the file does not exist
    const char* error;     // "%1" stands for the path as given; empty for a good picture
};

const PictureCase Cases[] = {
    {"GoodJpeg", "good.jpg", [] { return GoodJpeg(); }, ""},
    {"GoodBmp", "good.bmp", GoodBmp, ""},
    {"StrayBytesBeforeAMarkerStillLoad", "stray.JPG", StrayBytesBeforeAMarker, ""},
    {"HeaderClaimingAWidePicture", "wide.jpg", [] { return WithClaimedSize(64926, 8448); },
     "%1: The picture is too large: 64926 x 8448 pixels (at most 4096 x 4096)"},
    {"HeaderClaimingAHugeThumbnail", "thumb.jpg", [] { return WithClaimedSize(20000, 20000); },
     "%1: The picture is too large: 20000 x 20000 pixels (at most 4096 x 4096)"},
    {"HeaderJustOverTheCap", "tall.jpg", [] { return WithClaimedSize(16, 4097); },
     "%1: The picture is too large: 16 x 4097 pixels (at most 4096 x 4096)"},
    {"TruncatedJpeg", "cut.jpg", [] { return Truncated(GoodJpeg()); }, "%1: Premature end of JPEG file"},
    // Stopped at the end of the data, not filled with 48 MB of grey rows.
    {"TruncatedJpegOfALargePicture", "cutlarge.jpeg", [] { return Truncated(WithClaimedSize(4000, 4000)); },
     "%1: Premature end of JPEG file"},
    {"OversizedBmpHeader", "big.bmp", OversizedBmpHeader,
     "%1: The picture is too large: 8000 x 6000 pixels (at most 4096 x 4096)"},
    // Found by fuzz_images: a picture stored top row first gives its height as a negative number,
    // which passed the size check; Qt then made a picture of 4 x 5111804 pixels.
    {"TopDownBmpClaimingAHugeHeight", "topdown.bmp", TopDownBmpOfAHugeHeight,
     "%1: The picture is too large: 4 x 5111804 pixels (at most 4096 x 4096)"},
    {"NotABmp", "text.bmp", [] { return QByteArray("BM but not a picture"); },
     "%1: Bitmap image is not valid"},
    {"MissingFile", "missing.jpg", nullptr, "Cannot open file %1"},
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureFiles : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureFiles, LoadOrReportTheFileAndWhatIsWrong) {
    const PictureCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(c.fileName));
    if (c.bytes != nullptr) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.bytes()), c.bytes().size());
    }

    const long peakBefore = PeakResidentKilobytes();
    const PictureLoad load = LoadPictureFile(path);
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 32 * 1024) << "kilobytes more at the peak";

    if (*c.error != '\0') {
        EXPECT_FALSE(load.ok());
        EXPECT_EQ(load.error.toStdString(), QString::fromLatin1(c.error).arg(path).toStdString());
        return;
    }
    ASSERT_TRUE(load.ok()) << load.error.toStdString();
    EXPECT_EQ(load.image.format(), QImage::Format_RGB32);
    ASSERT_EQ(load.image.size(), QSize(32, 16));
    // Opaque in the stored bytes too, not only as QImage::pixel() reports RGB32 pixels.
    int translucent = 0;
    for (int y = 0; y < load.image.height(); ++y)
        for (int x = 0; x < load.image.width(); ++x)
            translucent += qAlpha(reinterpret_cast<const QRgb*>(load.image.constScanLine(y))[x]) != 255;
    EXPECT_EQ(translucent, 0);
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
               std::abs(a.blue() - b.blue()) <= 12;
    };
    EXPECT_TRUE(near(load.image.pixelColor(3, 8), Left)) << load.image.pixelColor(3, 8).name().toStdString();
    EXPECT_TRUE(near(load.image.pixelColor(28, 8), Right))
        << load.image.pixelColor(28, 8).name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, PictureFiles, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

// The check of a picture that is shown later (JpegDecodeError) must say what the decoding says.
TEST(DecodeJpeg, GivesTheBareMessageAndTheCheckAgrees) {
    const struct {
        const char* name;
        QByteArray bytes;
        std::string error;
    } cases[] = {
        {"good", GoodJpeg(), ""},
        {"4:4:4", EncodeJpeg(TwoColourPicture(), JCS_YCbCr, 1), ""},
        {"grey", EncodeJpeg(TwoColourPicture(), JCS_GRAYSCALE), ""},
        {"stray bytes", StrayBytesBeforeAMarker(), ""},
        {"CMYK", EncodeJpeg(TwoColourPicture(), JCS_CMYK), "Unsupported color conversion request"},
        {"fractional sampling", FractionalSampling(), "Fractional sampling not implemented yet"},
        {"scrambled scan", ScrambledScan(), ""}, // warned about, decoded
        {"truncated", Truncated(GoodJpeg()), "Premature end of JPEG file"},
        {"too large", WithClaimedSize(5000, 10),
         "The picture is too large: 5000 x 10 pixels (at most 4096 x 4096)"},
        {"not a JPEG", "Not a JPEG", "Not a JPEG file: starts with 0x4e 0x6f"},
    };
    for (const auto& c : cases) {
        const PictureLoad load = DecodeJpeg(c.bytes);
        EXPECT_EQ(load.error.toStdString(), c.error) << c.name;
        EXPECT_EQ(load.ok(), c.error.empty()) << c.name;
        EXPECT_EQ(JpegDecodeError(c.bytes).toStdString(), c.error) << c.name;
    }
}

// Files that are not what they seem in place of a picture. Each load runs in a child with a time
// limit: opened the usual way, a named pipe with no writer blocks for ever, and a link to /dev/zero
// is read until memory runs out.
struct HostileCase {
    const char* name;
    std::function<bool(const QByteArray& path)> make; // false when it could not be made
    const char* reason;                               // after "Cannot open file <path>: "
};

const HostileCase HostileCases[] = {
    {"NamedPipe", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600) == 0; },
     "This is a named pipe (FIFO), not a regular file"},
    {"LinkToDevZero", [](const QByteArray& p) { return ::symlink("/dev/zero", p.constData()) == 0; },
     "This is a device, not a regular file"},
    {"Folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0700) == 0; },
     "This is a folder, not a file"},
    {"SymbolicLinkLoop",
     [](const QByteArray& p) {
         return ::symlink((p + ".b").constData(), p.constData()) == 0 &&
                ::symlink(p.constData(), (p + ".b").constData()) == 0;
     },
     "The symbolic links loop back on themselves"},
    // A sparse file: the size is checked before anything is read.
    {"FileLargerThanAnyPicture",
     [](const QByteArray& p) {
         const int fd = ::open(p.constData(), O_WRONLY | O_CREAT, 0600);
         const bool made = fd >= 0 && ::ftruncate(fd, MaxPictureFileSize + 1) == 0;
         ::close(fd);
         return made;
     },
     "The file is too large: more than 68157440 bytes"},
};

TEST(PictureFiles, WhatIsNotARegularPictureFileIsRefusedAtOnceAndNamed) {
    for (const HostileCase& c : HostileCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The same thing in place of the first picture the start-up reads and of a full picture,
        // which it only checks.
        const QString path = dir.filePath(QString::fromLatin1(tarvelo::files::SkinOne.digitSheet));
        const QString full = dir.filePath(QString::fromStdString(tarvelo::files::PictureFile(1, false)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        ASSERT_TRUE(c.make(QFile::encodeName(path)));
        ASSERT_TRUE(c.make(QFile::encodeName(full)));
        const QString expected = QStringLiteral("Cannot open file %1: %2").arg(path, QLatin1String(c.reason));
        const int result = support::RunInChild(
            [&] {
                const PictureLoad load = LoadPictureFile(path);
                if (load.ok() || load.error != expected)
                    return 1;
                StartupPictures pictures(dir.path());
                const StartupPictureSet set = pictures.Take();
                return set.firstError == expected && set.fullPictures[1].isNull() ? 0 : 2;
            },
            20);
        EXPECT_EQ(result, 0) << (result == support::TimedOut ? "the load waited on the file" : "")
                             << " expected: " << expected.toStdString();
    }
}

// Each thread decodes its own kind of file over and over; a decoder with shared state would let
// one thread's message or picture show up in another's result.
TEST(DecodeJpeg, DecodesOnSeveralThreadsAtOnce) {
    const QByteArray inputs[] = {GoodJpeg(), Truncated(GoodJpeg()), WithClaimedSize(20000, 20000),
                                 StrayBytesBeforeAMarker()};
    std::vector<PictureLoad> expected;
    for (const QByteArray& bytes : inputs)
        expected.push_back(DecodeJpeg(bytes));
    std::vector<int> mismatches(std::size(inputs), 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::size(inputs); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const PictureLoad load = DecodeJpeg(inputs[t]);
                if (load.error != expected[t].error || load.image != expected[t].image)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < std::size(inputs); ++t)
        EXPECT_EQ(mismatches[t], 0) << "input " << t;
}

} // namespace
