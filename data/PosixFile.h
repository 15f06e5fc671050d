#pragma once
// Plain POSIX file descriptors, for the code that writes files atomically (the player's files, the
// first-run copies of the templates): a descriptor closed on every way out of a scope, and reads and
// writes that go on after short transfers and interruptions.

#include <cstddef>
#include <sys/types.h>

namespace tarvelo {

// Owns a descriptor (negative: none) and closes it on destruction.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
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

} // namespace tarvelo
