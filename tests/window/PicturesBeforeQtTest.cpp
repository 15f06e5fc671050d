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
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

QStringList g_messages;

void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_messages << text;
}

// A bitmap of `width` x `height` pixels, 24 bits, all black, written byte by byte: no Qt object may be
// made on this thread before the pictures are.
std::string Bitmap(std::uint32_t width, std::uint32_t height) {
    const std::uint32_t row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + row * height;
    std::string bytes(size, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4); // where the pixels start
    put(14, 40, 4); // the info header's size
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);  // planes
    put(28, 24, 2); // bits per pixel
    put(34, row * height, 4);
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (fd >= 0)
        close(fd);
    return written;
}

TEST(PicturesBeforeQt, TheThreadThatStartsThemStaysQtsMainThread) {
    // The folder is made without Qt. The bitmaps are read through Qt's image reader, a Qt object
    // that the decoding thread makes; the header is decoded last, and is large enough that its thread
    // is still at work while the application is made. Every other file is missing.
    char folder[] = "/tmp/tarvelo-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    ASSERT_EQ(mkdir((base + "/datas").c_str(), 0700), 0);
    const std::string lock = base + "/" + tarvelo::files::LockPicture;
    const std::string dot = base + "/" + tarvelo::files::SkinOne.dot;
    const std::string header = base + "/" + tarvelo::files::SkinOne.header;
    ASSERT_TRUE(WriteBytes(lock, Bitmap(1, 1)));
    ASSERT_TRUE(WriteBytes(dot, Bitmap(1, 1)));
    ASSERT_TRUE(WriteBytes(header, Bitmap(4000, 4000)));
    // The header's file is closed once it is read whole; its decoding starts then.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, header.c_str(), IN_CLOSE_NOWRITE), 0);

    StartupPictures pictures(QString::fromStdString(base));
    alignas(inotify_event) char event[sizeof(inotify_event) + 256];
    ASSERT_GT(read(watch, event, sizeof event), 0);
    close(watch);

    qInstallMessageHandler(Record);
    int argc = 1;
    char name[] = "test_pictures_before_qt";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(g_messages.filter(QStringLiteral("main() thread")).isEmpty())
        << g_messages.join("; ").toStdString();

    // The bitmaps were read; the first missing file of the list is the one named.
    const StartupPictureSet set = pictures.Take();
    EXPECT_EQ(set.dot.size(), QSize(1, 1));
    EXPECT_EQ(set.header.size(), QSize(4000, 4000));
    EXPECT_TRUE(set.firstError.contains(QStringLiteral("Numbers.jpg"))) << set.firstError.toStdString();
    for (const std::string& file : {lock, dot, header})
        unlink(file.c_str());
    rmdir((base + "/datas").c_str());
    rmdir(folder);
}

} // namespace
