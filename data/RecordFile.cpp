#include "data/RecordFile.h"

#include "data/FileError.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// Closes the descriptor on every path out of a scope unless released.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the outcome (close can report a delayed write error).
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Reads up to `size` bytes, retrying short reads and interruptions. Returns the count read, or -1.
ssize_t ReadFully(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The temporary file lives in the target's folder so that the final rename stays on one file
// system and is atomic. O_EXCL with a fresh name per attempt avoids clobbering anybody's file.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter.fetch_add(1)));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

void ReadRecord(const fs::path& file, std::span<std::uint8_t> record) {
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileError::FromErrno(errno, file);
    const ssize_t got = ReadFully(fd.get(), record.data(), record.size());
    if (got < 0)
        throw FileError::FromErrno(errno, file);
    if (fd.Close() != 0)
        throw FileError::FromErrno(errno, file);
    if (static_cast<std::size_t>(got) < record.size())
        throw FileError::ReadBeyondEnd(file);
}

void WriteRecordAtomic(const fs::path& file, std::span<const std::uint8_t> record) {
    fs::path target = file;
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A read-only file stays read-only: renaming over it would silently defeat that protection.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        throw FileError::FromErrno(errno, target);

    fs::path temporary;
    Fd fd(CreateTemporaryBeside(target, temporary));
    if (fd.get() < 0)
        throw FileError::FromErrno(errno, target);

    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return FileError::FromErrno(error, target);
    };
    if (exists && S_ISREG(old.st_mode))
        (void)::fchmod(fd.get(), old.st_mode & 07777); // best effort: the old permissions carry over
    if (!WriteFully(fd.get(), record.data(), record.size()) || ::fsync(fd.get()) != 0) {
        const int error = errno;
        throw fail(error);
    }
    if (fd.Close() != 0) {
        const int error = errno;
        throw fail(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        throw fail(error);
    }

    // Make the rename itself durable; the data is already safe, so a failure here is not reported.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
}

} // namespace tarvelo
