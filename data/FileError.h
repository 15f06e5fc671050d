#pragma once
// The error every load and save of Opt.dat and Rec.dat raises, and every read of the game's own
// files (pictures, rules). what() is the text the main window shows in its error box, captioned
// "Tarvelo", after the file's path:
//   "File not found", "Read beyond end of file", "File access denied", "Disk full",
// and for the other failures a sentence that says what is wrong ("This is a folder, not a file",
// "This is a named pipe (FIFO), not a regular file", "The symbolic links loop back on themselves",
// "The file is too large: more than N bytes", or the system's own words for a rarer error).

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <sys/types.h>

namespace tarvelo {

class FileError : public std::runtime_error {
public:
    enum class Kind { NotFound, ReadBeyondEnd, AccessDenied, DiskFull, NotRegularFile, TooLarge, Other };

    FileError(Kind kind, int code, std::filesystem::path file);

    // Maps a system error number: ENOENT is NotFound; EACCES, EPERM and EROFS are AccessDenied;
    // ENOSPC and EDQUOT are DiskFull; any other number is Other.
    static FileError FromErrno(int errnoValue, std::filesystem::path file);
    static FileError ReadBeyondEnd(std::filesystem::path file);
    // Something other than a regular file or a folder (a pipe, a device, a socket); `mode` is its
    // st_mode, which names the kind in the message.
    static FileError NotRegularFile(mode_t mode, std::filesystem::path file);
    // A file larger than `maxBytes`.
    static FileError TooLarge(std::size_t maxBytes, std::filesystem::path file);

    Kind kind() const { return kind_; }
    // The system's error number (Other and the mapped kinds); the file type bits for NotRegularFile;
    // 0 otherwise.
    int code() const { return code_; }
    // The file the failed step worked on (not part of what()).
    const std::filesystem::path& file() const { return file_; }

private:
    FileError(Kind kind, int code, std::filesystem::path file, const std::string& message);

    Kind kind_;
    int code_;
    std::filesystem::path file_;
};

} // namespace tarvelo
