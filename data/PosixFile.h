#pragma once
// Plain POSIX file descriptors, for the code that writes files atomically (the player's files, the
// first-run copies of the templates): a descriptor closed on every way out of a scope, and reads and
// writes that go on after short transfers and interruptions. Also the one way the game opens a file
// to read it, which never waits on a named pipe and reads nothing but regular files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace tarvelo {

// Owns a descriptor (negative: none) and closes it on destruction.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and returns close()'s result, which can report a delayed write error.
    int Close();

private:
    int fd_;
};

// Reads up to `size` bytes. Returns the count read (less only at the end of the file), or -1 with
// errno set.
ssize_t ReadFully(int fd, void* data, std::size_t size);

// Writes all `size` bytes. False with errno set on failure (EIO when nothing more could be written).
bool WriteFully(int fd, const void* data, std::size_t size);

// Opens `file` for reading when it is a regular file (a symbolic link is followed). The open never
// blocks: a named pipe with no writer would otherwise hold the game for ever. Anything that is not a
// regular file (a folder, a pipe, a device such as /dev/zero, a socket) is refused with a FileError
// that says what it is; so is a file larger than `maxBytes`. Every failure raises a FileError.
UniqueFd OpenRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// The whole content of the regular file `file`, at most `maxBytes` of it (see OpenRegularFile). A
// file that grows past `maxBytes` while it is read is refused as too large too.
std::string ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace tarvelo
