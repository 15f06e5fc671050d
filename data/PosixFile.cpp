/*
 * Wraps POSIX descriptors in an owner that closes them, and gives read and write loops that keep
 * going after short transfers and EINTR. It also provides a guarded open that accepts only regular
 * files within a size limit. ReadRegularFile builds on OpenRegularFile and ReadFully: it sizes its
 * buffer from fstat plus one byte, so a read that fills the buffer shows the file grew, and then
 * it doubles the buffer up to maxBytes + 1. Every failure past the open is turned into a FileError
 * from errno or from the file's kind.
 */
#include "data/PosixFile.h"

#include "data/FileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The descriptor is marked gone whatever close returned, so the destructor never closes it a
// second time.
int UniqueFd::Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
}

ssize_t ReadFully(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // A zero-byte read is end of file: the count so far is returned, which may then be less
        // than size.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes makes no progress and would loop for ever; errno is set to EIO so
        // the caller sees a real error code rather than a stale one.
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

UniqueFd OpenRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // O_NONBLOCK: opening a named pipe for reading would wait until something opens it for writing.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.ok())
        throw FileError::FromErrno(errno, file);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw FileError::FromErrno(errno, file);
    if (S_ISDIR(info.st_mode))
        throw FileError::FromErrno(EISDIR, file);
    if (!S_ISREG(info.st_mode))
        throw FileError::NotRegularFile(info.st_mode, file);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw FileError::TooLarge(maxBytes, file);
    // Reads of a regular file never wait anyway; the flag is dropped so that nothing later sees it.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    UniqueFd fd = OpenRegularFile(file, maxBytes);
    struct stat info {};
    (void)::fstat(fd.get(), &info);
    std::string bytes;
    // One byte more than fstat reported, so a read that fills the whole buffer means the file
    // holds more. A 10-byte file gets 11 bytes; reading 10 leaves done below 11 and the loop
    // stops.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    while (true) {
        const ssize_t got = ReadFully(fd.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0)
            throw FileError::FromErrno(errno, file);
        done += static_cast<std::size_t>(got);
        if (done < bytes.size())
            break;
        // The file grew while it was read: go on, but never past the limit.
        if (bytes.size() > maxBytes)
            throw FileError::TooLarge(maxBytes, file);
        // The cap of maxBytes + 1 makes a further full read trip the size check above instead of
        // growing without bound.
        bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    // Drops the unused spare byte, and any unfilled tail after growth.
    bytes.resize(done);
    if (fd.Close() != 0)
        throw FileError::FromErrno(errno, file);
    return bytes;
}

} // namespace tarvelo
