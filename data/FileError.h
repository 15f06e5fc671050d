#pragma once
// The error every load and save of Opt.dat and Rec.dat raises. what() is the text the main window
// shows in its error box, captioned "Tarvelo":
//   "File not found", "Read beyond end of file", "File access denied", "Disk full", "I/O error N"
// where N is the system's error number for any other failure.

#include <filesystem>
#include <stdexcept>

namespace tarvelo {

class FileError : public std::runtime_error {
public:
    enum class Kind { NotFound, ReadBeyondEnd, AccessDenied, DiskFull, Other };

    FileError(Kind kind, int code, std::filesystem::path file);

    // Maps a system error number: ENOENT is NotFound; EACCES, EPERM and EROFS are AccessDenied;
    // ENOSPC and EDQUOT are DiskFull; any other number is Other.
    static FileError FromErrno(int errnoValue, std::filesystem::path file);
    static FileError ReadBeyondEnd(std::filesystem::path file);

    Kind kind() const { return kind_; }
    // The system's error number; 0 for ReadBeyondEnd.
    int code() const { return code_; }
    // The file the failed step worked on (not part of what()).
    const std::filesystem::path& file() const { return file_; }

private:
    Kind kind_;
    int code_;
    std::filesystem::path file_;
};

} // namespace tarvelo
