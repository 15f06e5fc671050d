// The window's size and state kept between runs: the file's round trip, and what a missing,
// damaged or impossible file gives.

#include "ui/WindowPlacement.h"

#include "tests/support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(WindowPlacement, WrittenPlacementsReadBackAndTheFolderIsMadePrivate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/tarvelo/window.conf"));
    for (const WindowPlacement& placement :
         {WindowPlacement{QSize(1200, 900), false, false}, WindowPlacement{QSize(700, 600), true, false},
          WindowPlacement{QSize(560, 514), false, true}, WindowPlacement{QSize(800, 700), true, true}}) {
        QString error;
        ASSERT_TRUE(WriteWindowPlacement(path, placement, 1, &error)) << error.toStdString();
        EXPECT_EQ(ReadWindowPlacement(path), placement);
    }
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("config/tarvelo"))).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST(WindowPlacement, MissingDamagedOrImpossibleFilesGiveTheDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.conf"));
    EXPECT_EQ(ReadWindowPlacement(path), WindowPlacement{});
    struct Case {
        const char* what;
        QByteArray text;
        WindowPlacement expected;
    };
    const Case cases[] = {
        {"smaller than the smallest window", "width=400\nheight=300\nmaximized=1\n", {QSize(), true, false}},
        {"smaller than the default, as on a small screen", "width=400\nheight=367\n", {QSize(400, 367)}},
        {"one side missing", "width=900\n", {}},
        {"not numbers", "width=big\nheight=tall\nfullscreen=yes\n", {}},
        {"absurdly large", "width=900000\nheight=700\n", {}},
        {"binary garbage", QByteArray("\x00\xff=\x01\nwidth=\x02", 11), {}},
        {"spaces and unknown keys", " width = 900 \nheight=700\ncolour=3\nfullscreen=1\n", {QSize(900, 700), false, true}},
    };
    for (const Case& c : cases) {
        WriteText(path, c.text);
        EXPECT_EQ(ReadWindowPlacement(path), c.expected) << c.what;
    }
    // A folder where the file should be, and a file far too large to be one, are not read.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.conf")));
    EXPECT_EQ(ReadWindowPlacement(dir.filePath(QStringLiteral("folder.conf"))), WindowPlacement{});
    WriteText(path, "width=900\nheight=700\n" + QByteArray(8192, '#'));
    EXPECT_EQ(ReadWindowPlacement(path), WindowPlacement{});
    // Writing where no folder can be made fails and says so.
    WriteText(dir.filePath(QStringLiteral("blocker")), "x");
    QString error;
    EXPECT_FALSE(WriteWindowPlacement(dir.filePath(QStringLiteral("blocker/tarvelo/window.conf")),
                                      WindowPlacement{QSize(900, 700)}, 1, &error));
    EXPECT_FALSE(error.isEmpty());
}

// What is not a placement file in its place is never waited on nor read whole: each read runs in a
// child with a time limit (opened the usual way, a named pipe with no writer blocks for ever), and
// gives the default placement with one line on the standard error naming the file.
TEST(WindowPlacement, APipeADeviceOrAHugeFileGivesTheDefaultAtOnceAndALine) {
    const struct {
        const char* what;
        std::function<bool(const QByteArray&)> make;
        const char* said;
    } cases[] = {
        {"a named pipe", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600) == 0; }, "named pipe"},
        {"a link to a device", [](const QByteArray& p) { return ::symlink("/dev/zero", p.constData()) == 0; },
         "device"},
        {"a huge file",
         [](const QByteArray& p) {
             QFile file(QFile::decodeName(p));
             return file.open(QIODevice::WriteOnly) && file.write("width=900\nheight=700\n") > 0 &&
                    file.resize(64 * 1024 * 1024);
         },
         "too large"},
        {"a folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0700) == 0; }, "folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("window.conf"));
        ASSERT_TRUE(c.make(QFile::encodeName(path)));
        const QByteArray errFile = QFile::encodeName(dir.filePath(QStringLiteral("stderr.txt")));
        const int result = support::RunInChild(
            [&] {
                const int err = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (err < 0 || ::dup2(err, STDERR_FILENO) < 0)
                    return 2;
                // A start reads the file more than once; it is said once.
                return ReadWindowPlacement(path) == WindowPlacement{} && ReadWindowPlacement(path) == WindowPlacement{}
                           ? 0
                           : 1;
            },
            10);
        ASSERT_EQ(result, 0) << (result == support::TimedOut ? "the read waited on the file" : "not the default");
        QFile err(QFile::decodeName(errFile));
        ASSERT_TRUE(err.open(QIODevice::ReadOnly));
        const QByteArray said = err.readAll();
        EXPECT_EQ(said.count('\n'), 1) << said.constData();
        EXPECT_TRUE(said.contains(QFile::encodeName(path))) << said.constData();
        EXPECT_TRUE(said.contains(c.said)) << said.constData();
    }
}

TEST(WindowPlacement, EachScaleKeepsItsOwnSizeAndState) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("window.conf"));
    const WindowPlacement large{QSize(1200, 900), false, false};
    const WindowPlacement doubled{QSize(600, 440), true, false};
    const WindowPlacement half{QSize(700, 600), false, true};
    // A 2x run after a 1x one, then a 1.5x one, then 1x again: each reads back what it wrote, and
    // a scale that never ran reads the default.
    ASSERT_TRUE(WriteWindowPlacement(path, large, 1));
    ASSERT_TRUE(WriteWindowPlacement(path, doubled, 2));
    ASSERT_TRUE(WriteWindowPlacement(path, half, 1.5));
    EXPECT_EQ(ReadWindowPlacement(path, 1), large);
    EXPECT_EQ(ReadWindowPlacement(path, 2), doubled);
    EXPECT_EQ(ReadWindowPlacement(path, 2.0000001), doubled);
    EXPECT_EQ(ReadWindowPlacement(path, 1.5), half);
    EXPECT_EQ(ReadWindowPlacement(path, 1.25), WindowPlacement{});
    const WindowPlacement smaller{QSize(640, 540), false, false};
    ASSERT_TRUE(WriteWindowPlacement(path, smaller, 1));
    EXPECT_EQ(ReadWindowPlacement(path, 1), smaller);
    EXPECT_EQ(ReadWindowPlacement(path, 2), doubled);

    // A file of the earlier form, one group without a heading, is the 1x one; a file that kept only
    // a 2x run says nothing of 1x, not even that it was maximized.
    WriteText(path, "width=900\nheight=700\nmaximized=1\n");
    EXPECT_EQ(ReadWindowPlacement(path, 1), (WindowPlacement{QSize(900, 700), true, false}));
    EXPECT_EQ(ReadWindowPlacement(path, 2), WindowPlacement{});
    WriteText(path, "");
    ASSERT_TRUE(WriteWindowPlacement(path, doubled, 2));
    EXPECT_EQ(ReadWindowPlacement(path, 1), WindowPlacement{});
    // A heading of no ratio hides its lines from every ratio.
    WriteText(path, "width=900\nheight=700\n[big]\nwidth=1000\nheight=800\nmaximized=1\n");
    EXPECT_EQ(ReadWindowPlacement(path, 1), WindowPlacement{QSize(900, 700)});
    ASSERT_TRUE(WriteWindowPlacement(path, doubled, 2));
    EXPECT_EQ(ReadWindowPlacement(path, 1), WindowPlacement{QSize(900, 700)});
    EXPECT_EQ(ReadWindowPlacement(path, 2), doubled);
}

TEST(WindowPlacement, TheFileLivesInTheUsersConfigFolder) {
    EXPECT_EQ(WindowPlacementFile(QStringLiteral("/x/conf"), QStringLiteral("/home/a")),
              QStringLiteral("/x/conf/tarvelo/window.conf"));
    // A relative or empty XDG_CONFIG_HOME is ignored, as the XDG rules say.
    EXPECT_EQ(WindowPlacementFile(QStringLiteral("conf"), QStringLiteral("/home/a")),
              QStringLiteral("/home/a/.config/tarvelo/window.conf"));
    EXPECT_EQ(WindowPlacementFile(QString(), QStringLiteral("/home/a/")),
              QStringLiteral("/home/a/.config/tarvelo/window.conf"));
    EXPECT_TRUE(WindowPlacementFile(QString(), QString()).isEmpty());
}

} // namespace

namespace {

TEST(WindowPlacement, PicturesAtTwiceThePixelsAreDecodedForAWindowThatOpensAbove1x) {
    struct Case {
        WindowPlacement kept;
        const char* scale;
        const char* screens;
        int expected;
    };
    const Case cases[] = {
        {{}, "", "", 1},
        {{QSize(560, 514)}, "1", "1", 1},
        {{QSize(561, 514)}, "", "", 2},
        {{QSize(400, 367)}, "", "", 1},
        {{QSize(), true, false}, "", "", 2},
        {{QSize(), false, true}, "", "", 2},
        {{}, "2", "", 2},
        {{}, "1.25", "", 2},
        {{}, "0.5", "", 1},
        {{}, "", "1;2", 2},
        {{}, "", "DP-1=1;HDMI-1=1.5", 2},
        {{}, "", "DP-1=1", 1},
        {{}, "big", "x=y", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupPictureScale(c.kept, QString::fromLatin1(c.scale), QString::fromLatin1(c.screens)),
                  c.expected)
            << c.scale << " / " << c.screens;
}

} // namespace
