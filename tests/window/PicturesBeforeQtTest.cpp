// The program entry starts decoding the pictures before it makes its QApplication. The decoding
// threads make Qt objects (the readers of the bitmaps), and Qt takes the first thread that makes one
// for the program's main thread; the thread of main() must stay that thread, or the application it then
// makes is not Qt's main thread's. This suite makes no QApplication up front, unlike the others.

#include "data/RuntimeFiles.h"
#include "media/pictures/StartupPictures.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

QStringList g_messages;

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages << text;
}

// A bitmap of 1 x 1 pixel, 24 bits, written byte by byte: no Qt object may be made on this thread
// before the pictures are.
std::string OnePixelBmp() {
    const unsigned char bytes[] = {'B', 'M', 58, 0, 0,    0,    0,  0,  0,    0,    54, 0, 0, 0, // file
                                                                                                 // header
                                   40,  0,   0,  0, 1,    0,    0,  0,  1,    0,    0,  0, 1, 0, 24,
                                   0,   0,   0,  0, 0, // info header: 1 x 1, 24 bits
                                   4,   0,   0,  0, 0x13, 0x0b, 0,  0,  0x13, 0x0b, 0,  0, 0, 0, 0,
                                   0,   0,   0,  0, 0,    10,   20, 30, 0}; // one pixel and the row's padding
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(PicturesBeforeQt, TheThreadThatStartsThemStaysQtsMainThread) {
    // The folder is made without Qt. The bitmaps are read through Qt's image reader, a Qt object
    // that the decoding threads make; every other file is missing.
    char folder[] = "/tmp/tarvelo-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    ASSERT_EQ(mkdir((base + "/datas").c_str(), 0700), 0);
    const std::string bitmaps[] = {tarvelo::files::LockPicture, tarvelo::files::SkinOne.dot,
                                   tarvelo::files::SkinOne.header};
    for (const std::string& name : bitmaps) {
        const std::string bytes = OnePixelBmp();
        const int fd = open((base + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(fd);
    }

    // Every decoding thread has made its Qt objects and ended before the application is made.
    StartupPictures pictures(QString::fromStdString(base));
    const StartupPictureSet set = pictures.Take();

    qInstallMessageHandler(Record);
    int argc = 1;
    char name[] = "test_pictures_before_qt";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(g_messages.filter(QStringLiteral("main() thread")).isEmpty())
        << g_messages.join("; ").toStdString();

    // The bitmaps were read; the first missing file of the list is the one named.
    EXPECT_EQ(set.dot.size(), QSize(1, 1));
    EXPECT_TRUE(set.firstError.contains(QStringLiteral("Numbers.jpg"))) << set.firstError.toStdString();
    for (const std::string& name : bitmaps)
        unlink((base + "/" + name).c_str());
    rmdir((base + "/datas").c_str());
    rmdir(folder);
}

} // namespace
