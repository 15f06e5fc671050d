// The start-up pictures, decoded on several threads: every picture as a one-by-one load gives it,
// the full pictures kept as their files and decoded again to the same pixels, and only the first
// failing file reported in the order the files are listed, however fast each decode fails.

#include "tests/window/WindowTestFixture.h"

#include "data/RuntimeFiles.h"
#include "media/pictures/StartupPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

using namespace windowtest;
namespace files = tarvelo::files;

QString FullPictureFile(int k) {
    return QString::fromStdString(files::PictureFile(k, false));
}
QString ThumbnailFile(int k) {
    return QString::fromStdString(files::PictureFile(k, true));
}

void Truncate(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.resize(file.size() / 3));
}

class StartupPicturesTest : public ::testing::Test {
protected:
    StartupPicturesTest() { EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WriteRuntimeFolder(dir.path());
    }
    QString Path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
};

TEST_F(StartupPicturesTest, EveryPictureLoadsAsAOneByOneLoadGivesIt) {
    StartupPictureSet set = StartupPictures(dir.path()).Take();
    EXPECT_TRUE(set.firstError.isEmpty()) << set.firstError.toStdString();

    const files::SkinPictures& skin = files::SkinOne;
    auto fileImage = [this](const char* relative) {
        return LoadPictureFile(Path(QString::fromLatin1(relative))).image;
    };
    EXPECT_EQ(set.digitSheet, fileImage(skin.digitSheet));
    EXPECT_EQ(set.background, fileImage(skin.background));
    EXPECT_EQ(set.lock, fileImage(files::LockPicture));
    EXPECT_EQ(set.dot, fileImage(skin.dot));
    EXPECT_EQ(set.header, fileImage(skin.header));
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        ASSERT_FALSE(set.fullPictures[k].isNull()) << k;
        // Read from the file and decoded when shown: the pixels of a load of the file.
        const QImage decoded = set.fullPictures[k].Decode();
        EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
        EXPECT_EQ(decoded, LoadPictureFile(Path(FullPictureFile(k))).image) << k;
        EXPECT_EQ(set.thumbnails[k], LoadPictureFile(Path(ThumbnailFile(k))).image) << k;
    }
}

struct FailureCase {
    const char* name;
    std::vector<QString> truncated; // damaged JPEGs, whose decode fails only after reading them
    std::vector<QString> removed;   // missing files, which fail at once
    QString reported;               // the file whose failure is the one reported
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupFailure : public StartupPicturesTest, public ::testing::WithParamInterface<FailureCase> {};

// Later files are decoded at the same time as earlier ones and a missing file fails long before a
// damaged picture is decoded; the report must still be the first failure of the list.
TEST_P(StartupFailure, OnlyTheFirstListedFailureIsReported) {
    const FailureCase& c = GetParam();
    for (const QString& file : c.truncated)
        Truncate(Path(file));
    for (const QString& file : c.removed)
        ASSERT_TRUE(QFile::remove(Path(file)));

    StartupPictureSet set = StartupPictures(dir.path()).Take();
    const QString expected = LoadPictureFile(Path(c.reported)).error;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(set.firstError, expected);
    auto listed = [](const std::vector<QString>& list, const QString& file) {
        return std::find(list.begin(), list.end(), file) != list.end();
    };
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        const bool failed = listed(c.truncated, FullPictureFile(k)) || listed(c.removed, FullPictureFile(k));
        EXPECT_EQ(set.fullPictures[k].isNull(), failed) << k;
        EXPECT_EQ(set.thumbnails[k].isNull(),
                  listed(c.truncated, ThumbnailFile(k)) || listed(c.removed, ThumbnailFile(k)))
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupFailure,
                         ::testing::Values(FailureCase{"DamagedDigitSheetBeforeMissingLastThumbnail",
                                                       {QString::fromLatin1(files::SkinOne.digitSheet)},
                                                       {ThumbnailFile(24)},
                                                       QString::fromLatin1(files::SkinOne.digitSheet)},
                                           FailureCase{"DamagedFullPictureBeforeMissingThumbnails",
                                                       {FullPictureFile(3)},
                                                       {ThumbnailFile(1), ThumbnailFile(12)},
                                                       FullPictureFile(3)},
                                           FailureCase{"MissingFullPictureBeforeDamagedLaterOnes",
                                                       {FullPictureFile(20), ThumbnailFile(2)},
                                                       {FullPictureFile(9)},
                                                       FullPictureFile(9)},
                                           FailureCase{"MissingHeaderBeforeEveryFullPicture",
                                                       {},
                                                       {QString::fromLatin1(files::SkinOne.header)},
                                                       QString::fromLatin1(files::SkinOne.header)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupPicturesTest, AnEmptyFolderNamesTheFirstListedFile) {
    QTemporaryDir empty;
    StartupPictureSet set = StartupPictures(empty.path()).Take();
    EXPECT_EQ(set.firstError,
              LoadPictureFile(empty.filePath(QString::fromLatin1(files::SkinOne.digitSheet))).error);
    EXPECT_TRUE(set.digitSheet.isNull());
    EXPECT_TRUE(set.fullPictures[1].isNull());
    EXPECT_TRUE(set.thumbnails[24].isNull());
}

// A start-up that ends before the pictures are taken (the program is closed while a box is open)
// leaves no thread running on the folder.
TEST_F(StartupPicturesTest, PicturesNeverTakenStopTheirThreads) {
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // A first start-up and its end, so that threads a runtime keeps once any thread has started
    // (ThreadSanitizer's own) are there before the count.
    StartupPictures(dir.path()).Take();
    const qsizetype before = threads();
    for (int i = 0; i < 5; ++i)
        StartupPictures pictures(dir.path());
    EXPECT_EQ(threads(), before);
}

// The window shows the one box, the first failure of the list, before it is on screen, and plays
// the damaged picture's game without its picture.
TEST_F(GameWindowTest, TheWindowReportsTheFirstListedFailureEvenWhenALaterFileFailsFaster) {
    WriteRuntimeFolder(dir.path());
    Truncate(Path(FullPictureFile(2)));
    ASSERT_TRUE(QFile::remove(Path(ThumbnailFile(24))));
    StartupPictures pictures(dir.path());
    Create();
    Main().Start(&pictures);
    ASSERT_EQ(prompt.errors.size(), 1) << prompt.errors.join("; ").toStdString();
    EXPECT_EQ(prompt.errors[0], LoadPictureFile(Path(FullPictureFile(2))).error);
    EXPECT_TRUE(Images().FullPictures[2].isNull());
    EXPECT_FALSE(Images().FullPictures[1].isNull());
    EXPECT_TRUE(Images().Thumbnails[24].isNull());
}

} // namespace

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
