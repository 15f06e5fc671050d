#include "app/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Rounds of "open, lock, check that the name still leads to what was locked": another start that
// removes a lock file as it ends, or takes over something in the way, can make one round miss.
constexpr int Rounds = 20;
// How long a take-over waits for another start's take-over of the same folder (a few system calls).
constexpr int TakeOverWaits = 200;
constexpr auto TakeOverPause = std::chrono::milliseconds(10);

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

PlayerFolderLock::PlayerFolderLock(const QString& folder)
    : folder_(folder), path_(QDir(folder).filePath(QLatin1String(FileName))) {}

PlayerFolderLock::~PlayerFolderLock() {
    if (fd_ < 0)
        return;
    // Removed while still locked: a start that opened this file meanwhile finds, once it has the
    // lock, that the name no longer leads to it, and makes a new one. Only this process's file is.
    const QByteArray path = QFile::encodeName(path_);
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(path.constData(), &named) == 0 && SameFile(held, named))
        ::unlink(path.constData());
    ::close(fd_);
}

PlayerFolderLock::State PlayerFolderLock::Take() {
    if (state_ == State::Held)
        return state_;
    const QByteArray path = QFile::encodeName(path_);
    auto unavailable = [this](int error) {
        error_ = error;
        return state_ = State::Unavailable;
    };
    for (int round = 0; round < Rounds; ++round) {
        // Read-only is enough for flock(), so a lock file the user may read but not write still
        // serves. O_NOFOLLOW: a symbolic link is in the way, never followed to whatever it names;
        // O_NONBLOCK: a named pipe in its place is not waited on.
        const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            struct stat there {};
            if (::lstat(path.constData(), &there) != 0) {
                // What was in the way has gone meanwhile (another start took it over): again.
                if (error == EISDIR || error == ELOOP || error == ENXIO || error == EOPNOTSUPP)
                    continue;
                // Nothing by that name and no way to make one: the folder itself is the problem.
                return unavailable(error);
            }
            if (!TakeOver())
                return state_;
            continue;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            if (!TakeOver())
                return state_;
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                error_ = 0;
                return state_ = State::HeldByOther;
            }
            return unavailable(error); // a file system without locks
        }
        struct stat named {};
        if (::lstat(path.constData(), &named) == 0 && SameFile(named, opened)) {
            fd_ = fd;
            error_ = 0;
            return state_ = State::Held;
        }
        ::close(fd); // the file locked is no longer the one by that name: another round
    }
    return unavailable(EAGAIN);
}

bool PlayerFolderLock::TakeOver() {
    const QByteArray path = QFile::encodeName(path_);
    auto failed = [this](int error) {
        error_ = error;
        state_ = State::Unavailable;
        return false;
    };
    // Two starts that both found something in the way must not both remove it and make a lock
    // file each: the take-over is done with the folder itself locked, and what is in the way is
    // looked at again once it is.
    const int folder = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return failed(errno);
    int waits = 0;
    while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || ++waits > TakeOverWaits) {
            const int error = errno;
            ::close(folder);
            return failed(error);
        }
        std::this_thread::sleep_for(TakeOverPause);
    }
    auto done = [folder](bool result) {
        ::close(folder); // lets the folder's lock go
        return result;
    };

    struct stat there {};
    if (::lstat(path.constData(), &there) != 0)
        return done(true); // gone meanwhile: the next round makes the file
    if (S_ISREG(there.st_mode)) {
        // A regular file another take-over has just made, or one this user cannot open.
        const int probe = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (probe >= 0) {
            ::close(probe);
            return done(true);
        }
    }
    if (S_ISDIR(there.st_mode)) {
        if (::rmdir(path.constData()) == 0)
            return done(true);
        // A folder with something in it is kept, under a name of its own beside it.
        const QByteArray aside =
            path + ".aside-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toLatin1() +
            "-" + QByteArray::number(::getpid());
        if (::rename(path.constData(), aside.constData()) != 0) {
            const int error = errno;
            return done(failed(error));
        }
        return done(true);
    }
    if (::unlink(path.constData()) != 0) {
        const int error = errno;
        return done(failed(error));
    }
    return done(true);
}

bool PlayerFolderLock::SavesFailToo() const {
    switch (error_) {
    case ENOENT:
    case ENOTDIR:
    case EROFS:
    case ENOSPC:
    case EDQUOT:
        return true;
    default:
        // A folder this user may not write: the game's saves are refused there as the lock is.
        return ::access(QFile::encodeName(folder_).constData(), W_OK | X_OK) != 0;
    }
}
