// One copy per player folder: the folder's lock, with whatever is found in the lock file's place,
// two starts at the same moment, a folder where no lock can be made; and a start without a session
// bus. Each case runs in a child process: the lock is the process's, and a named pipe opened the usual
// way would block for ever (the child's time limit turns that into a failure). Where permission bits
// must count, the child drops root to the unprivileged user and the folder is made that user's.

#include "app/FolderLock.h"
#include "app/SingleInstance.h"
#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using State = PlayerFolderLock::State;

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

bool WriteBytes(const QString& path, const QByteArray& bytes, mode_t mode = 0600) {
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok && ::chmod(Native(path).constData(), mode) == 0;
}

// The folder and everything in it become the unprivileged user's, when this process is root.
void GiveToUnprivilegedUser(const QString& folder) {
    if (::geteuid() != 0)
        return;
    const std::string command = "chown -hR 65534:65534 '" + Native(folder).toStdString() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// Runs `body` as the unprivileged user (or as this user when it is not root) with a time limit.
int RunAsPlayer(const std::function<int()>& body) {
    return support::RunInChild([&body] { return support::BecomeUnprivileged() ? body() : support::CannotDropRoot; },
                               20);
}

struct LockCase {
    const char* what;
    std::function<bool(const QString& lock)> make; // puts it in the lock file's place
};

// What can be found where the lock file goes; none of it is held by a running copy, so every start
// runs the game with the lock. Before, each of these but the first was read as "already running".
TEST(FolderLock, WhateverIsInTheLockFilesPlaceAndHeldByNoOneIsTaken) {
    const LockCase cases[] = {
        {"no file", [](const QString&) { return true; }},
        {"an empty file", [](const QString& p) { return WriteBytes(p, {}); }},
        {"garbage", [](const QString& p) { return WriteBytes(p, QByteArray("\x00\xff garbage\n\x01", 12)); }},
        {"the lock of a live copy elsewhere, copied with the folder",
         [](const QString& p) {
             // As the lock file of a game that runs: its process id (this test's parent, alive),
             // its host and its name.
             char host[256] = {};
             ::gethostname(host, sizeof host - 1);
             return WriteBytes(p, QByteArray::number(::getppid()) + "\ntarvelo\n" + host + "\n");
         }},
        {"a file its user may only read", [](const QString& p) { return WriteBytes(p, "x", 0400); }},
        {"a file its user cannot read", [](const QString& p) { return WriteBytes(p, "x", 0000); }},
        {"an empty folder", [](const QString& p) { return ::mkdir(Native(p).constData(), 0700) == 0; }},
        {"a folder with a file in it",
         [](const QString& p) {
             return ::mkdir(Native(p).constData(), 0700) == 0 && WriteBytes(p + QStringLiteral("/kept"), "k");
         }},
        {"a named pipe", [](const QString& p) { return ::mkfifo(Native(p).constData(), 0600) == 0; }},
        {"a link to a device", [](const QString& p) { return ::symlink("/dev/zero", Native(p).constData()) == 0; }},
        {"a link to nowhere", [](const QString& p) { return ::symlink("/nonexistent/x", Native(p).constData()) == 0; }},
        {"a link to a file elsewhere",
         [](const QString& p) {
             const QString target = QFileInfo(p).path() + QStringLiteral("/../elsewhere");
             return WriteBytes(target, "keep me") && ::symlink(Native(target).constData(), Native(p).constData()) == 0;
         }},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("players"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lock = QDir(folder).filePath(QLatin1String(PlayerFolderLock::FileName));
        ASSERT_TRUE(c.make(lock));
        GiveToUnprivilegedUser(dir.path());
        const int result = RunAsPlayer([&] {
            PlayerFolderLock first(folder);
            if (first.Take() != State::Held)
                return 10 + first.Error() % 50;
            struct stat info {};
            if (::lstat(Native(lock).constData(), &info) != 0 || !S_ISREG(info.st_mode))
                return 2;
            // Held means held: the next start for the folder sees a copy running.
            PlayerFolderLock second(folder);
            return second.Take() == State::HeldByOther ? 0 : 3;
        });
        SKIP_WITHOUT_UNPRIVILEGED_USER(result);
        EXPECT_EQ(result, 0) << (result == support::TimedOut ? "the start waited on what is there"
                                 : result >= 10 ? std::strerror(result - 10)
                                                : "");
        // A file a link named is never touched.
        if (QFile elsewhere(dir.filePath(QStringLiteral("elsewhere"))); elsewhere.exists()) {
            ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
            EXPECT_EQ(elsewhere.readAll(), QByteArray("keep me"));
        }
    }
    // A folder with something in it is moved aside whole.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("players"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/.tarvelo.lock")));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/.tarvelo.lock/kept"), "k"));
    ASSERT_EQ(support::RunInChild([&] { return PlayerFolderLock(folder).Take() == State::Held ? 0 : 1; }, 20), 0);
    const QStringList aside = QDir(folder).entryList({QStringLiteral(".tarvelo.lock.aside-*")}, QDir::AllEntries | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(aside.front() + QStringLiteral("/kept"))));
}

TEST(FolderLock, IsLetGoWhenItsHolderEndsHoweverItEnds) {
    QTemporaryDir dir;
    // A copy that is killed leaves its lock file behind, held by no one.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        PlayerFolderLock lock(dir.path());
        const char said = lock.Take() == State::Held ? 'y' : 'n';
        if (::write(ready[1], &said, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');
    EXPECT_EQ(support::RunInChild([&] { return PlayerFolderLock(dir.path()).Take() == State::HeldByOther ? 0 : 1; }, 20), 0);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral(".tarvelo.lock"))));
    EXPECT_EQ(support::RunInChild([&] { return PlayerFolderLock(dir.path()).Take() == State::Held ? 0 : 1; }, 20), 0);
    // A copy that ends as it should takes its lock file away.
    {
        PlayerFolderLock lock(dir.path());
        ASSERT_EQ(lock.Take(), State::Held);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral(".tarvelo.lock"))));
}

// Starts at the same moment, with nothing, garbage, a folder or a named pipe in the lock's place:
// exactly one holds the lock, the others see it held.
TEST(FolderLock, OfStartsAtTheSameMomentExactlyOneHoldsIt) {
    constexpr int Starts = 4;
    const std::function<void(const QString&)> before[] = {
        [](const QString&) {},
        [](const QString& p) { WriteBytes(p, "garbage"); },
        [](const QString& p) { ::mkdir(Native(p).constData(), 0700); },
        [](const QString& p) { ::mkfifo(Native(p).constData(), 0600); },
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir dir;
        before[round % 4](dir.filePath(QStringLiteral(".tarvelo.lock")));
        int go[2], told[2], release[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(told), 0);
        ASSERT_EQ(::pipe(release), 0);
        std::vector<pid_t> starts;
        for (int i = 0; i < Starts; ++i) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(go[1]);
                ::close(told[0]);
                ::close(release[1]);
                ::alarm(20);
                char byte = 0;
                if (::read(go[0], &byte, 1) < 0) // all begin when the pipe is closed
                    ::_exit(1);
                PlayerFolderLock lock(dir.path());
                const State state = lock.Take();
                const char said = state == State::Held ? 'H' : state == State::HeldByOther ? 'o' : 'u';
                if (::write(told[1], &said, 1) != 1)
                    ::_exit(1);
                if (::read(release[0], &byte, 1) < 0) // the lock is kept until the test has counted
                    ::_exit(1);
                ::_exit(0);
            }
            starts.push_back(pid);
        }
        ::close(go[0]);
        ::close(told[1]);
        ::close(release[0]);
        ::close(go[1]); // wakes every start at once
        QByteArray results;
        char said = 0;
        while (results.size() < Starts && ::read(told[0], &said, 1) == 1)
            results += said;
        ::close(release[1]);
        ::close(told[0]);
        for (const pid_t pid : starts)
            ::waitpid(pid, nullptr, 0);
        EXPECT_EQ(results.size(), Starts);
        EXPECT_EQ(results.count('H'), 1) << results.constData();
        EXPECT_EQ(results.count('o'), Starts - 1) << results.constData();
    }
}

// Where no lock can be made, the game runs without one and says once, with the folder and the
// reason, that nothing can be saved there; never that it is already running.
TEST(SingleInstance, AFolderWhereNoLockCanBeMadeRunsTheGameAndSaysProgressIsNotKept) {
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    GiveToUnprivilegedUser(dir.path());
    ASSERT_EQ(::chmod(Native(readOnly).constData(), 0500), 0);
    const QString missing = dir.filePath(QStringLiteral("gone"));
    for (const QString& folder : {readOnly, missing}) {
        SCOPED_TRACE(folder.toStdString());
        const int result = RunAsPlayer([&] {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1); // no session bus
            ::setenv("LANG", "C", 1);
            ::unsetenv("LANGUAGE");
            int argc = 1;
            char name[] = "tarvelo";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            SingleInstance instance(QStringLiteral("org.example.tarvelo.Tarvelo"), folder);
            if (instance.ClaimPlayerFolder() != SingleInstance::Claim::First)
                return 1;
            const QString said = instance.SaveProblem();
            const QString reason = folder == missing ? QStringLiteral("No such file or directory")
                                                     : QStringLiteral("Permission denied");
            if (!said.startsWith(QStringLiteral("Your progress cannot be saved in ") + folder) ||
                !said.contains(reason))
                return 2;
            return said.contains(QStringLiteral("already running")) ? 3 : 0;
        });
        SKIP_WITHOUT_UNPRIVILEGED_USER(result);
        EXPECT_EQ(result, 0);
    }
}

// A full disk: a file system of its own with no room for one more file (mounting needs root; the
// test is skipped where it cannot mount one).
TEST(SingleInstance, AFullDiskRunsTheGameAndSaysProgressIsNotKept) {
    QTemporaryDir dir;
    const QByteArray folder = Native(dir.path());
    if (::mount("tarvelo-full", folder.constData(), "tmpfs", 0, "size=16k,nr_inodes=4") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&folder] { ::umount2(folder.constData(), MNT_DETACH); });
    for (int i = 0; i < 16; ++i)
        WriteBytes(dir.filePath(QStringLiteral("filler-%1").arg(i)), QByteArray(4096, 'f'));
    ASSERT_FALSE(WriteBytes(dir.filePath(QStringLiteral("one-more")), "x")) << "the file system is not full";
    const int result = support::RunInChild(
        [&] {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            ::setenv("LANG", "C", 1);
            ::unsetenv("LANGUAGE");
            int argc = 1;
            char name[] = "tarvelo";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            SingleInstance instance(QStringLiteral("org.example.tarvelo.Tarvelo"), dir.path());
            if (instance.ClaimPlayerFolder() != SingleInstance::Claim::First)
                return 1;
            return instance.SaveProblem() ==
                           QStringLiteral("Your progress cannot be saved in %1 (No space left on device). The "
                                          "game runs, but nothing you do in it is kept.")
                               .arg(dir.path())
                       ? 0
                       : 2;
        },
        20);
    EXPECT_EQ(result, 0);
}

// Without a session bus the second start for a folder is told that a copy runs (its box is the
// program entry's), and the first runs on.
TEST(SingleInstance, WithoutABusTheSecondStartSeesTheFirstRunning) {
    QTemporaryDir dir;
    const int result = support::RunInChild(
        [&] {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            int argc = 1;
            char name[] = "tarvelo";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            SingleInstance first(QStringLiteral("org.example.tarvelo.Tarvelo"), dir.path());
            if (first.ClaimPlayerFolder() != SingleInstance::Claim::First || !first.SaveProblem().isEmpty())
                return 1;
            SingleInstance second(QStringLiteral("org.example.tarvelo.Tarvelo"), dir.path());
            return second.ClaimPlayerFolder() == SingleInstance::Claim::AlreadyRunning ? 0 : 2;
        },
        20);
    EXPECT_EQ(result, 0);
}

} // namespace
