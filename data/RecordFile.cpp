#include "data/RecordFile.h"

#include "data/FileError.h"
#include "data/PosixFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {
namespace {

namespace fs = std::filesystem;

// The temporary file lives in the target's folder so that the final rename stays on one file
// system and is atomic. O_EXCL with a fresh name per attempt avoids clobbering anybody's file.
// The name of the n-th temporary of `target` made by process `pid`: ".<name>.tmp-<pid>-<n>".
std::string TemporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                              std::to_string(counter.fetch_add(1)));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The process id in a temporary's name after its prefix ("<pid>-<n>"), or 0 when the rest of the
// name is not of that form.
pid_t WriterOf(std::string_view rest) {
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size())
        return 0;
    long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash || pid <= 0)
        return 0;
    for (const char c : rest.substr(dash + 1))
        if (c < '0' || c > '9')
            return 0;
    return static_cast<pid_t>(pid);
}

bool ProcessRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// A first-run copy of a template is written under ".<name>.XXXXXX" (mkstemp's six letters and
// digits) and then linked to its name; a start killed in between leaves the temporary behind.
bool CopyTemporaryName(std::string_view rest) {
    if (rest.size() != 6)
        return false;
    for (const char c : rest)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The copy takes milliseconds, and its name does not say which process makes it: one that has not
// changed for this long is no other start's copy under way.
constexpr auto CopyLeftoverAge = std::chrono::minutes(2);

} // namespace

void RemoveLeftoverTemporaries(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = TemporaryPrefix(file);
    const std::string copyPrefix = "." + file.filename().string() + ".";
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(copyPrefix, 0) == 0 &&
            CopyTemporaryName(std::string_view(name).substr(copyPrefix.size()))) {
            std::error_code ignored;
            const auto changed = fs::last_write_time(entry.path(), ignored);
            if (!ignored && entry.is_regular_file(ignored) &&
                fs::file_time_type::clock::now() - changed > CopyLeftoverAge)
                fs::remove(entry.path(), ignored);
            continue;
        }
        if (name.rfind(prefix, 0) != 0)
            continue;
        const pid_t writer = WriterOf(std::string_view(name).substr(prefix.size()));
        // This process has written nothing yet; a temporary with its id is an earlier process's.
        if (writer == 0 || (writer != ::getpid() && ProcessRunning(writer)))
            continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored))
            fs::remove(entry.path(), ignored);
    }
}

void ReadRecord(const fs::path& file, std::span<std::uint8_t> record) {
    // Bytes beyond the record are never read, so a file of any size is accepted.
    UniqueFd fd = OpenRegularFile(file, SIZE_MAX);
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
    UniqueFd fd(CreateTemporaryBeside(target, temporary));
    if (fd.get() < 0)
        throw FileError::FromErrno(errno, target);

    auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        return FileError::FromErrno(error, target);
    };
    // The registry holds the players' password digests: the file is its owner's alone whatever mode
    // it had before and whatever the umask, set on the descriptor before a byte is written.
    if (::fchmod(fd.get(), 0600) != 0) {
        const int error = errno;
        throw fail(error);
    }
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
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
}

} // namespace tarvelo
