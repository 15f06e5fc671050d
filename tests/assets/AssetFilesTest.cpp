// The runtime folder that the build lays out: every file the game opens is there and decodes with
// the game's own loaders at the size the drawing code relies on; the skins' key colours, the music
// and the rules texts are what the game expects of them; and the generator repeats itself exactly.

#include "data/RuntimeFiles.h"
#include "match/Levels.h"
#include "media/audio/MusicController.h"
#include "media/pictures/ImageFiles.h"
#include "media/rtf/RtfReader.h"
#include "tests/assets/MidiReader.h"
#include "ui/Fonts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Fonts and text documents want a GUI application object; one lives for the whole run.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_assets";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QGuiApplication* app_ = nullptr;
};
[[maybe_unused]] testing::Environment* const g_gui = testing::AddGlobalTestEnvironment(new GuiEnvironment);

const QString kGame = QStringLiteral(TARVELO_GAME_DIR);

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage Load(const QString& relative) {
    const PictureLoad load = LoadPictureFile(kGame + "/" + relative);
    EXPECT_TRUE(load.ok()) << relative.toStdString() << ": " << load.error.toStdString();
    return load.image;
}

QRgb Opaque(QRgb c) {
    return c | 0xff000000u;
}

// The largest difference of one channel between two colours.
int Distance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// ---------------------------------------------------------------------------------------------

struct PictureCase {
    const char* file;
    int width, height;
};

class PictureSizes : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureSizes, DecodesWithTheGamesLoaderAtItsSize) {
    const PictureCase& c = GetParam();
    const QImage image = Load(c.file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), c.width) << c.file;
    EXPECT_EQ(image.height(), c.height) << c.file;
}

// The digit sheets must hold the 3 x 3 tiles at a pitch of 236; backgrounds cover the whole board
// image (the outer window size 566 x 558); the header fills the score panel's picture (558 x 46); the lock
// fits in the corner of a 97 x 57 thumbnail; the about box shows a 33 x 33 picture.
INSTANTIATE_TEST_SUITE_P(
    Generated, PictureSizes,
    testing::Values(PictureCase{"datas/Numbers.jpg", 707, 707}, PictureCase{"datas/NumbersS.jpg", 707, 707},
                    PictureCase{"datas/fon.jpg", 566, 558}, PictureCase{"datas/fonS.jpg", 566, 558},
                    PictureCase{"datas/Border.bmp", 16, 16}, PictureCase{"datas/BorderS.bmp", 16, 16},
                    PictureCase{"datas/Borderup.bmp", 558, 46}, PictureCase{"datas/BorderupS.bmp", 558, 46},
                    PictureCase{"datas/close.bmp", 24, 28}, PictureCase{"datas/about.bmp", 33, 33}),
    [](const testing::TestParamInfo<PictureCase>& info) {
        return QString(info.param.file).mid(6).replace('.', '_').toStdString();
    });

// The gallery's pictures, copied from assets/datas: the asset tables name a full picture j.jpg and a
// thumbnail <prefix>j.jpg per place j of each category folder ("car" is the Cars prefix).
struct Category {
    const char* folder;
    const char* thumbnailPrefix;
};
constexpr Category kCategories[4] = {
    {"cars", "car"}, {"bulding", "bulding"}, {"nature", "nature"}, {"girls", "girls"}};

QStringList GalleryFiles() {
    QStringList files;
    for (const Category& c : kCategories)
        for (int j = 1; j <= 6; ++j)
            files << QString("%1/%2.jpg").arg(c.folder).arg(j)
                  << QString("%1/%2%3.jpg").arg(c.folder, c.thumbnailPrefix).arg(j);
    return files;
}

TEST(GalleryPictures, AllFortyEightAreInTheRuntimeFolderAtTheirSizes) {
    const QStringList files = GalleryFiles();
    ASSERT_EQ(files.size(), 48);
    for (const QString& f : files) {
        // Full pictures fill the 562 x 458 board area; thumbnails fill the 97 x 57 gallery controls.
        const bool thumbnail = !QFileInfo(f).baseName().front().isDigit();
        const QImage image = Load("datas/" + f);
        EXPECT_EQ(image.size(), thumbnail ? QSize(97, 57) : QSize(562, 458)) << f.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------

// The mean absolute difference per channel of two images of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))) +
                   std::abs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))) +
                   std::abs(qBlue(a.pixel(x, y)) - qBlue(b.pixel(x, y)));
    return sum / (3.0 * a.width() * a.height());
}

// ---------------------------------------------------------------------------------------------
// Double-size pictures. A board drawn at more than 1x takes each picture's @2x file instead: it
// must be the same picture at twice the pixels, drawn or resampled again from its source rather
// than enlarged from the 1x file.

// Every picture of the runtime folder at 1x: the generated ones and the gallery's.
std::vector<std::string> OneXPictures() {
    std::vector<std::string> pictures;
    for (const std::string& name : tarvelo::files::GameFiles())
        if (name.starts_with("datas/") && name.find("@2x") == std::string::npos)
            pictures.push_back(name);
    return pictures;
}

using Channel = int (*)(QRgb);
const Channel kChannels[] = {qRed, qGreen, qBlue};

// Each 2 x 2 block averaged into one pixel: the 2x picture brought back to the 1x grid.
QImage HalfSize(const QImage& image) {
    const QImage in = image.convertToFormat(QImage::Format_RGB32);
    QImage half(in.width() / 2, in.height() / 2, QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y) {
        const auto* top = reinterpret_cast<const QRgb*>(in.constScanLine(2 * y));
        const auto* bottom = reinterpret_cast<const QRgb*>(in.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const QRgb c[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            auto mean = [&c](Channel channel) {
                return (channel(c[0]) + channel(c[1]) + channel(c[2]) + channel(c[3]) + 2) / 4;
            };
            out[x] = qRgb(mean(qRed), mean(qGreen), mean(qBlue));
        }
    }
    return half;
}

// The root mean square deviation of every pixel from the mean of its 2 x 2 block: the detail finer
// than the 1x pixel grid. A nearest-neighbour enlargement of a 1x picture has none, a bilinear one
// only a quarter of the 1x picture's local slope.
double DetailFinerThanOneX(const QImage& image) {
    const QImage in = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y + 1 < in.height(); y += 2) {
        const auto* top = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        const auto* bottom = reinterpret_cast<const QRgb*>(in.constScanLine(y + 1));
        for (int x = 0; x + 1 < in.width(); x += 2) {
            const QRgb c[4] = {top[x], top[x + 1], bottom[x], bottom[x + 1]};
            for (const Channel channel : kChannels) {
                const double mean = (channel(c[0]) + channel(c[1]) + channel(c[2]) + channel(c[3])) / 4.0;
                for (const QRgb v : c)
                    sum += (channel(v) - mean) * (channel(v) - mean);
            }
        }
    }
    return std::sqrt(sum / (3.0 * (in.width() / 2 * 2) * (in.height() / 2 * 2)));
}

class DoubleSizePictures : public testing::TestWithParam<std::string> {};

TEST_P(DoubleSizePictures, AreTwiceTheSizeAndShrinkBackToTheirPicture) {
    const QImage one = Load(QString::fromStdString(GetParam()));
    const QImage two = Load(QString::fromStdString(tarvelo::files::DoubleSizeFile(GetParam())));
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    ASSERT_EQ(two.size(), one.size() * 2);
    // The same layout, crop and colours: brought back to 1x, the 2x picture differs from the 1x one
    // only by what edges drawn at another resolution, grain and JPEG coding leave (at most 9 of 255,
    // on the small hard-edged lock). Another picture, crop or skin differs by 20 and more.
    EXPECT_LT(MeanDifference(HalfSize(two), one), 12.0);
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolder, DoubleSizePictures, testing::ValuesIn(OneXPictures()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return QString::fromStdString(info.param)
                                 .mid(6)
                                 .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                          QStringLiteral("_"))
                                 .toStdString();
                         });

TEST(DoubleSizeFiles, TheTableCoversTheGeneratedAndTheGalleryPictures) {
    EXPECT_EQ(OneXPictures().size(), 10u + 2u * tarvelo::PictureCount);
}

// Pictures whose sources have all the pixels 2x needs: the drawn digits, a hard-edged generated
// picture, a car rendered from its SVG and a photograph. Each 2x file holds clearly more detail finer
// than the 1x grid than a bilinear enlargement of its 1x file (1.5 to 2.7 times as much); a bilinear
// or nearest-neighbour enlargement, even coded as JPEG again, has at most about as much as the
// bilinear one.
TEST(DoubleSizeFiles, AreDrawnAgainNotEnlargedFromTheirOneXPicture) {
    for (const char* name :
         {"datas/Numbers.jpg", "datas/close.bmp", "datas/cars/3.jpg", "datas/nature/4.jpg"}) {
        const QImage one = Load(name);
        const QImage two = Load(QString::fromStdString(tarvelo::files::DoubleSizeFile(name)));
        ASSERT_EQ(two.size(), one.size() * 2) << name;
        const QImage enlarged = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(DetailFinerThanOneX(two), 1.35 * DetailFinerThanOneX(enlarged)) << name;
    }
}

QImage Tile(const QImage& sheet, int digit) {
    return sheet.copy(236 * ((digit - 1) % 3), 236 * ((digit - 1) / 3), 235, 235);
}

TEST(DigitSheets, EveryTileDiffersFromEveryOtherEvenAtTheSmallestCellSize) {
    for (const char* name : {"datas/Numbers.jpg", "datas/NumbersS.jpg"}) {
        const QImage sheet = Load(name);
        ASSERT_EQ(sheet.size(), QSize(707, 707));
        // The 8 x 8 board stretches a tile to 70 x 57; the digits must still tell apart there.
        QImage small[10];
        for (int d = 1; d <= 9; ++d)
            small[d] = Tile(sheet, d).scaled(70, 57, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int a = 1; a <= 9; ++a)
            for (int b = a + 1; b <= 9; ++b)
                EXPECT_GT(MeanDifference(small[a], small[b]), 4.0) << name << ": tiles " << a << " and " << b;
    }
}

// The board cuts the 2x sheet at twice the 1x geometry: 470 x 470 tiles at a pitch of 472. Each 2x
// tile brought back to 1x matches its 1x tile closely (about 1 of 255); a tile out of place by one 1x
// pixel differs by about 4 and more.
TEST(DigitSheets, TheDoubleSizeSheetsHoldTheSameTilesAtTwiceThePitch) {
    for (const char* name : {"datas/Numbers.jpg", "datas/NumbersS.jpg"}) {
        const QImage sheet = Load(name);
        const QImage doubled = Load(QString::fromStdString(tarvelo::files::DoubleSizeFile(name)));
        ASSERT_EQ(doubled.size(), QSize(1414, 1414)) << name;
        for (int d = 1; d <= 9; ++d) {
            const QImage tile = doubled.copy(472 * ((d - 1) % 3), 472 * ((d - 1) / 3), 470, 470);
            EXPECT_LT(MeanDifference(HalfSize(tile), Tile(sheet, d)), 2.5) << name << ": tile " << d;
        }
    }
}

TEST(DigitSheets, TheTwoSkinsLookClearlyDifferent) {
    const QImage warm = Load("datas/Numbers.jpg");
    const QImage cool = Load("datas/NumbersS.jpg");
    ASSERT_EQ(warm.size(), cool.size());
    EXPECT_GT(MeanDifference(warm, cool), 60.0);
    const QImage fon = Load("datas/fon.jpg");
    const QImage fonS = Load("datas/fonS.jpg");
    ASSERT_EQ(fon.size(), fonS.size());
    EXPECT_GT(MeanDifference(fon, fonS), 60.0);
}

// ---------------------------------------------------------------------------------------------
// Key colours. The dot and the header are drawn with the colour of their bottom-left pixel left
// out; the lock with white left out. Anti-aliased edges would leave a fringe of near-key pixels that
// show as a halo, so the visible pixels must all be clearly apart from the key.

struct KeyedCase {
    const char* file;
    bool keyIsWhite;  // the lock: the key is fixed white, not taken from the picture
    int cornerMargin; // key pixels may occur only within this distance of a picture corner
};

class KeyedPictures : public testing::TestWithParam<KeyedCase> {};

TEST_P(KeyedPictures, KeyColourOnlyAroundTheShapeAndNoFringe) {
    const KeyedCase& c = GetParam();
    const QImage image = Load(c.file);
    ASSERT_FALSE(image.isNull());
    const QRgb key = c.keyIsWhite ? qRgb(255, 255, 255) : Opaque(BottomLeftKey(image));
    if (c.keyIsWhite) {
        EXPECT_EQ(Opaque(image.pixel(0, image.height() - 1)), key) << "the lock's corner is see-through";
    }
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = Opaque(image.pixel(x, y));
            if (p == key) {
                if (c.cornerMargin > 0) {
                    const int dx = std::min(x, image.width() - 1 - x);
                    const int dy = std::min(y, image.height() - 1 - y);
                    EXPECT_TRUE(dx < c.cornerMargin && dy < c.cornerMargin)
                        << c.file << ": key colour inside the picture at " << x << "," << y;
                }
                continue;
            }
            ++visible;
            EXPECT_GT(Distance(p, key), 24)
                << c.file << ": pixel " << x << "," << y << " blends into the key";
        }
    }
    EXPECT_GT(visible, image.width() * image.height() / 3) << c.file << " is mostly see-through";
}

INSTANTIATE_TEST_SUITE_P(
    Generated, KeyedPictures,
    testing::Values(KeyedCase{"datas/Border.bmp", false, 0}, KeyedCase{"datas/BorderS.bmp", false, 0},
                    KeyedCase{"datas/Borderup.bmp", false, 7}, KeyedCase{"datas/BorderupS.bmp", false, 7},
                    KeyedCase{"datas/close.bmp", true, 0}, KeyedCase{"datas/Border@2x.bmp", false, 0},
                    KeyedCase{"datas/BorderS@2x.bmp", false, 0},
                    KeyedCase{"datas/Borderup@2x.bmp", false, 14},
                    KeyedCase{"datas/BorderupS@2x.bmp", false, 14}, KeyedCase{"datas/close@2x.bmp", true, 0}),
    [](const testing::TestParamInfo<KeyedCase>& info) {
        return QString(info.param.file).mid(6).replace('.', '_').replace('@', '_').toStdString();
    });

TEST(Dots, AreRoundWithTheKeyInTheCornersAndNeverWhite) {
    for (const char* name :
         {"datas/Border.bmp", "datas/BorderS.bmp", "datas/Border@2x.bmp", "datas/BorderS@2x.bmp"}) {
        const QImage dot = Load(name);
        ASSERT_FALSE(dot.isNull());
        const QRgb key = Opaque(BottomLeftKey(dot));
        const double r = dot.width() / 2.0;
        for (int y = 0; y < dot.height(); ++y) {
            for (int x = 0; x < dot.width(); ++x) {
                const QRgb p = Opaque(dot.pixel(x, y));
                const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
                if (d < r - 1.5) {
                    EXPECT_NE(p, key) << name << ": hole in the dot at " << x << "," << y;
                }
                // The line frames are drawn with white left out: a white dot pixel would vanish.
                EXPECT_NE(p, qRgb(255, 255, 255)) << name << " at " << x << "," << y;
            }
        }
        for (QPoint corner :
             {QPoint(0, 0), QPoint(dot.width() - 1, 0), QPoint(dot.width() - 1, dot.height() - 1)})
            EXPECT_EQ(Opaque(dot.pixel(corner)), key) << name;
    }
}

TEST(Headers, AreDarkBehindTheLimeAquaAndWhiteLabels) {
    // Contrast of the label colours against the mean colour under each label of the score panel
    // (image coordinates = panel coordinates - 1), as WCAG relative luminance; 4.5 is the usual
    // threshold for small text.
    auto luminance = [](QRgb c) {
        auto lin = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
    };
    const QRect labels[] = {QRect(22, 0, 137, 13), QRect(406, 0, 137, 13),  QRect(222, 0, 120, 13),
                            QRect(6, 14, 164, 28), QRect(390, 12, 164, 28), QRect(254, 11, 57, 26)};
    for (const char* name : {"datas/Borderup.bmp", "datas/BorderupS.bmp"}) {
        const QImage header = Load(name);
        ASSERT_EQ(header.size(), QSize(558, 46));
        for (const QRect& r : labels) {
            double sum = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    sum += luminance(header.pixel(x, y));
            const double under = sum / (r.width() * r.height());
            for (QRgb label : {qRgb(0, 255, 0), qRgb(0, 255, 255), qRgb(255, 255, 255)})
                EXPECT_GT((luminance(label) + 0.05) / (under + 0.05), 4.5)
                    << name << " under the label at " << r.x();
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(MoveSound, IsAShortSixteenBitPcmDropThatDoesNotClip) {
    const QByteArray wav = ReadAll(kGame + "/" + tarvelo::files::MoveSound);
    ASSERT_GE(wav.size(), 44);
    auto le = [&](int at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(wav[at + i]);
        return v;
    };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(20, 2), 1u) << "PCM";
    const quint32 channels = le(22, 2), rate = le(24, 4), bits = le(34, 2);
    EXPECT_EQ(bits, 16u);
    ASSERT_EQ(wav.mid(36, 4), "data");
    const quint32 bytes = le(40, 4);
    ASSERT_EQ(qsizetype(44 + bytes), wav.size());
    const double ms = 1000.0 * bytes / (rate * channels * 2);
    EXPECT_GE(ms, 120.0);
    EXPECT_LE(ms, 150.0);
    int peak = 0, last = 0;
    for (quint32 i = 0; i < bytes / 2; ++i) {
        const int s = qint16(le(44 + int(2 * i), 2));
        peak = std::max(peak, std::abs(s));
        last = std::abs(s);
    }
    EXPECT_GT(peak, 32768 / 4) << "audible";
    EXPECT_LT(peak, 32767) << "no clipping";
    EXPECT_LT(last, 200) << "ends in silence, without a click";
}

// ---------------------------------------------------------------------------------------------

TEST(Music, EveryTrackParsesLastsOneAndAHalfToTwoAndAHalfMinutesAndStaysQuiet) {
    for (const char* name : tarvelo::files::MusicTracks) {
        SCOPED_TRACE(name);
        const QByteArray bytes = ReadAll(kGame + "/" + name);
        ASSERT_FALSE(bytes.isEmpty());
        const MidiSummary m = ReadMidi(bytes);
        ASSERT_TRUE(m.ok) << m.error.toStdString();
        EXPECT_EQ(m.format, 1);
        EXPECT_GE(m.seconds, 90.0);
        EXPECT_LE(m.seconds, 150.0);
        EXPECT_EQ(m.hangingNotes, 0);
        // Lead, chords and bass: at least three channels play a good number of notes.
        EXPECT_GE(
            std::count_if(m.notesPerChannel.begin(), m.notesPerChannel.end(), [](int n) { return n >= 20; }),
            3);
        EXPECT_EQ(m.notesPerChannel[9], 0)
            << "no drum channel: the tracks are for melodic General MIDI sounds";
        EXPECT_LE(m.maxVelocity, 90) << "background music stays soft";
        EXPECT_GE(m.maxVolume, 0) << "channel volumes are set";
        EXPECT_LE(m.maxVolume, 100);
        for (int p : m.programs)
            EXPECT_LT(p, 112) << "only melodic instruments, no sound effects";
    }
}

TEST(MidiReaderSelfCheck, ReadsRunningStatusTempoChangesAndRejectsCutTracks) {
    // One track, 96 ticks per quarter: 60 bpm for a quarter, then 120 bpm for a quarter, with the
    // second note-on using running status.
    const QByteArray file = QByteArray::fromHex("4d546864000000060001000100604d54726b00000021"
                                                "00ff51030f4240" // tempo 1 000 000 us
                                                "00903c40"       // note on
                                                "60ff510307a120" // tick 96: tempo 500 000 us
                                                "003e40"         // running status: second note on
                                                "60803c40"       // tick 192: offs
                                                "00803e40"
                                                "00ff2f00");
    const MidiSummary m = ReadMidi(file);
    ASSERT_TRUE(m.ok) << m.error.toStdString();
    EXPECT_EQ(m.notes, 2);
    EXPECT_EQ(m.hangingNotes, 0);
    EXPECT_NEAR(m.seconds, 1.5, 1e-9);
    EXPECT_FALSE(ReadMidi(file.left(file.size() - 3)).ok);
}

// ---------------------------------------------------------------------------------------------

struct HelpCase {
    const char* file;
    const char* codePage;
    const char* heading; // a text the reader must find, in UTF-8
    // The line of one picture's level as a regular expression: %1 the place in the group, %2 the
    // board size, %3 the highest digit, %4 who moves first, %5 how many moves the computer looks ahead.
    const char* levelLine;
    const char* computerOpens;
    const char* playerOpens;
    const char* keysHeading; // the heading of the section on the keys
};

class RulesTexts : public testing::TestWithParam<HelpCase> {};

TEST_P(RulesTexts, AreRtfInTheirCodePageAndReadBack) {
    const HelpCase& c = GetParam();
    const QByteArray bytes = ReadAll(kGame + "/" + c.file);
    ASSERT_TRUE(bytes.startsWith("{\\rtf1\\ansi")) << c.file;
    EXPECT_TRUE(bytes.contains(QByteArray("\\ansicpg") + c.codePage)) << c.file;
    int depth = 0;
    for (char ch : bytes) {
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80)
            << c.file << ": bytes above 127 must be \\'hh escapes";
        depth += ch == '{' ? 1 : ch == '}' ? -1 : 0; // the texts hold no escaped braces
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0) << "balanced groups";
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(bytes, doc));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.heading))) << text.left(200).toStdString();
    for (const char* word : {"Tarvelo", "5", "24"})
        EXPECT_TRUE(text.contains(word)) << word;
    // The keys a keyboard player needs, under their own heading.
    const qsizetype keys = text.indexOf(QString::fromUtf8(c.keysHeading) + QLatin1Char('\n'));
    ASSERT_GE(keys, 0) << "no section " << c.keysHeading;
    for (const char* key : {"Enter", "F1", "F2", "F10", "Ctrl+Q", "Alt", "Tab", "Escape", "Page Up", "Home"})
        EXPECT_GT(text.indexOf(QLatin1String(key), keys), keys) << key;
    // Each picture's level as the game plays it.
    for (int place = 1; place <= tarvelo::PicturesPerCategory; ++place) {
        const tarvelo::LevelInfo level = tarvelo::LevelTable(place);
        const QString line =
            QString::fromUtf8(c.levelLine)
                .arg(place)
                .arg(level.boardSize)
                .arg(level.highestDigit)
                .arg(QString::fromUtf8(level.computerOpens ? c.computerOpens : c.playerOpens))
                .arg(level.searchDepth);
        EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RulesTexts,
                         testing::Values(HelpCase{"help.1", "1252", "The row and the column",
                                                  "picture %1: an? %2 × %2 board, digits 1 to %3; %4; "
                                                  "[^;.]*looks %5 moves? ahead",
                                                  "the computer moves first", "you move first", "Keys"},
                                         HelpCase{"help.2", "1251", "Строка и столбец",
                                                  "картина %1: поле %2 на %2, цифры от 1 до %3; %4; "
                                                  "[^;.]*на %5 ход",
                                                  "первым ходит компьютер", "первым ходите вы", "Клавиши"}),
                         [](const testing::TestParamInfo<HelpCase>& info) {
                             return QString(info.param.file).replace('.', '_').toStdString();
                         });

// ---------------------------------------------------------------------------------------------

TEST(RuntimeFolder, HoldsEveryFileTheGameReads) {
    for (const std::string& name : tarvelo::files::GameFiles())
        EXPECT_TRUE(QFileInfo(kGame + "/" + QString::fromStdString(name)).isFile()) << name;
}

TEST(Generator, WritesTheSameBytesOnEveryRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess gen;
    gen.start(QStringLiteral(TARVELO_GENASSETS), {QStringLiteral(TARVELO_FONTS_DIR), dir.path()});
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    QStringList files;
    for (const QString& f : QDir(dir.path() + "/datas").entryList(QDir::Files))
        files << "datas/" + f;
    files << QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    QStringList generated;
    for (const std::string& name : tarvelo::files::GeneratedFiles())
        generated << QString::fromStdString(name);
    generated.sort();
    EXPECT_EQ(files, generated) << "the generator writes exactly the files the game names";
    for (const QString& f : files)
        EXPECT_EQ(ReadAll(dir.path() + "/" + f), ReadAll(kGame + "/" + f)) << f.toStdString();
}

// ---------------------------------------------------------------------------------------------

TEST(Fonts, EveryBundledFontIsInTheResourceListCreditedAndGivesItsFamily) {
    const QString dir = QStringLiteral(TARVELO_FONTS_DIR);
    const QString qrc = QString::fromUtf8(ReadAll(dir + "/fonts.qrc"));
    const QString credits = QString::fromUtf8(ReadAll(dir + "/CREDITS.md"));
    QStringList listed;
    const QRegularExpression entry(QStringLiteral("<file>([^<]+)</file>"));
    for (auto it = entry.globalMatch(qrc); it.hasNext();)
        listed << it.next().captured(1);
    listed.sort();
    QStringList present = QDir(dir).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(listed, present) << "fonts.qrc lists exactly the font files of the folder";

    // The families the window code asks for.
    const struct {
        const char* file;
        const char* family;
    } kFonts[] = {{"DejaVuSans-BoldOblique.ttf", "DejaVu Sans"},
                  {"NotoSerifDisplay-Black.ttf", "Noto Serif Display"},
                  {"ms_sans_serif.ttf", "MS Sans Serif"},
                  {"LiberationSans-Bold.ttf", "Liberation Sans"}};
    EXPECT_EQ(present.size(), int(std::size(kFonts)));
    for (const auto& f : kFonts) {
        EXPECT_TRUE(credits.contains(f.file)) << f.file << " is credited";
        const int id = QFontDatabase::addApplicationFont(dir + "/" + f.file);
        ASSERT_GE(id, 0) << f.file;
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(f.family)) << f.file;
    }
}

TEST(Fonts, TheGameRegistersTheBundledFilesFromItsResources) {
    // "MS Sans Serif" exists on no Linux system: only the bundled file can provide it.
    RegisterGameFonts();
    QStringList inResources = QDir(QStringLiteral(":/fonts")).entryList(QDir::Files, QDir::Name);
    QStringList inFolder =
        QDir(QStringLiteral(TARVELO_FONTS_DIR)).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(inResources, inFolder);
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")));
    EXPECT_TRUE(
        QFontDatabase::styles(QStringLiteral("Noto Serif Display")).contains(QStringLiteral("Black")));
}

// The score panel's number font is the largest size whose character cell fits, found by measuring
// only a few sizes; every size from the cell's height down, measured, must give the same one.
TEST(Fonts, ThePanelNumberFontIsTheLargestSizeThatFitsItsCell) {
    RegisterGameFonts();
    for (const bool bold : {false, true}) {
        for (int cell = 4; cell <= 48; ++cell) {
            QFont reference = PanelNumberFont(cell, bold);
            int expected = cell;
            for (; expected > 6; --expected) {
                reference.setPixelSize(expected);
                if (QFontMetrics(reference).height() <= cell)
                    break;
            }
            EXPECT_EQ(PanelNumberFont(cell, bold).pixelSize(), expected)
                << "cell " << cell << " bold " << bold;
        }
    }
}

// ---------------------------------------------------------------------------------------------

// assets/datas holds exactly the pictures the main window loads for its gallery, each with its
// double-size file, each credited in assets/CREDITS.md, and every picture the credits name is there:
// no orphan, no uncredited file, no credit without its file.
TEST(DatasFolder, HoldsExactlyThePicturesTheGameLoadsAndEachIsCredited) {
    const QString root = QStringLiteral(TARVELO_SOURCE_DIR "/assets/datas");
    QStringList present;
    for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        present << QDir(root).relativeFilePath(it.next());
    present.sort();
    // The names the main window loads the 24 full pictures and 24 thumbnails from, and their
    // double-size files.
    const auto inDatas = [](const std::string& name) {
        return QString::fromStdString(name).remove(QRegularExpression(QStringLiteral("^datas/")));
    };
    QStringList loaded, loadedWithDoubles;
    for (int picture = 1; picture <= tarvelo::PictureCount; ++picture)
        for (bool thumbnail : {false, true}) {
            const std::string name = tarvelo::files::PictureFile(picture, thumbnail);
            loaded << inDatas(name);
            loadedWithDoubles << inDatas(name) << inDatas(tarvelo::files::DoubleSizeFile(name));
        }
    loaded.sort();
    loadedWithDoubles.sort();
    EXPECT_EQ(present, loadedWithDoubles)
        << "every file is loaded by the game, and every file it loads is there";
    QStringList tabled = GalleryFiles();
    tabled.sort();
    EXPECT_EQ(loaded, tabled) << "the game's names follow the asset tables";

    const QString credits =
        QString::fromUtf8(ReadAll(QStringLiteral(TARVELO_SOURCE_DIR "/assets/CREDITS.md")));
    ASSERT_FALSE(credits.isEmpty());
    for (const QString& f : present)
        EXPECT_TRUE(credits.contains("`datas/" + f + "`")) << f.toStdString() << " is not credited";
    const QRegularExpression named(QStringLiteral("`datas/([A-Za-z0-9_/@]+\\.(?:jpg|bmp))`"));
    for (auto it = named.globalMatch(credits); it.hasNext();) {
        const QString f = it.next().captured(1);
        EXPECT_TRUE(present.contains(f)) << "credited but missing: " << f.toStdString();
    }
}

} // namespace
