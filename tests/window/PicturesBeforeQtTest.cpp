// The program entry starts decoding the pictures before it makes its QApplication. The decoding
// threads make Qt objects (the files they read), and Qt takes the first thread that makes one for
// the program's main thread; the thread of main() must stay that thread, or the application it then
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

TEST(PicturesBeforeQt, TheThreadThatStartsThemStaysQtsMainThread) {
    // The folder is made without Qt: nothing on this thread may make a Qt object before the
    // pictures do. A thumbnail is a pipe, which holds the thread that reads it until this test
    // closes the other end, so a decoding thread is at work while the application is made.
    char folder[] = "/tmp/tarvelo-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    ASSERT_EQ(mkdir((base + "/datas").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((base + "/datas/cars").c_str(), 0700), 0);
    const std::string pipe = base + "/" + tarvelo::files::PictureFile(1, true);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    StartupPictures pictures(QString::fromStdString(base));
    const int writer = open(pipe.c_str(), O_WRONLY); // returns once a thread is reading the pipe
    ASSERT_GE(writer, 0);

    qInstallMessageHandler(Record);
    int argc = 1;
    char name[] = "test_pictures_before_qt";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    close(writer);
    EXPECT_TRUE(g_messages.filter(QStringLiteral("main() thread")).isEmpty())
        << g_messages.join("; ").toStdString();

    // Every other file is missing; the first of the list is the one named, and the pipe, which
    // gave no bytes, is a failed picture.
    const StartupPictureSet set = pictures.Take();
    EXPECT_TRUE(set.firstError.contains(QStringLiteral("Numbers.jpg"))) << set.firstError.toStdString();
    EXPECT_TRUE(set.thumbnails[1].isNull());
    unlink(pipe.c_str());
    rmdir((base + "/datas/cars").c_str());
    rmdir((base + "/datas").c_str());
    rmdir(folder);
}

} // namespace
