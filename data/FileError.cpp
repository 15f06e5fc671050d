#include "data/FileError.h"

#include <cerrno>
#include <string>
#include <utility>

namespace tarvelo {
namespace {

std::string MessageOf(FileError::Kind kind, int code) {
    switch (kind) {
    case FileError::Kind::NotFound:
        return "File not found";
    case FileError::Kind::ReadBeyondEnd:
        return "Read beyond end of file";
    case FileError::Kind::AccessDenied:
        return "File access denied";
    case FileError::Kind::DiskFull:
        return "Disk full";
    case FileError::Kind::Other:
        break;
    }
    return "I/O error " + std::to_string(code);
}

} // namespace

FileError::FileError(Kind kind, int code, std::filesystem::path file)
    : std::runtime_error(MessageOf(kind, code)), kind_(kind), code_(code), file_(std::move(file)) {}

FileError FileError::FromErrno(int errnoValue, std::filesystem::path file) {
    Kind kind = Kind::Other;
    switch (errnoValue) {
    case ENOENT:
        kind = Kind::NotFound;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        kind = Kind::AccessDenied;
        break;
    case ENOSPC:
    case EDQUOT:
        kind = Kind::DiskFull;
        break;
    default:
        break;
    }
    return FileError(kind, errnoValue, std::move(file));
}

FileError FileError::ReadBeyondEnd(std::filesystem::path file) {
    return FileError(Kind::ReadBeyondEnd, 0, std::move(file));
}

} // namespace tarvelo
