/*
 * Builds the FileError exceptions that the data layer throws. Each factory picks a Kind and a
 * code: an errno value, file-type bits, or 0. The public constructor turns that pair into the
 * what() text through MessageOf. MessageOf returns a fixed sentence for the four common kinds, a
 * file-type sentence for NotRegularFile, and OtherMessage's text for the rest. TooLarge alone
 * passes its own text to the private constructor. The path is stored beside the message and never
 * placed inside it.
 */
#include "data/FileError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace tarvelo {
namespace {

// What a player reads for the failures that hostile or mistaken files cause; the system's own words
// (strerror) for anything rarer, which are still words rather than a number.
std::string OtherMessage(int code) {
    switch (code) {
    case EISDIR:
        return "This is a folder, not a file";
    case ELOOP:
        return "The symbolic links loop back on themselves";
    case ENOTDIR:
        return "A part of the path is not a folder";
    case ENAMETOOLONG:
        return "The name is too long";
    case EIO:
        return "The disk could not be read or written";
    case EMFILE:
    case ENFILE:
        return "Too many files are open";
    default:
        break;
    }
    // strerror can give a null or empty text. In that case the number is shown instead, so code
    // 9999 reads "Unknown error 9999".
    const char* words = std::strerror(code);
    return words != nullptr && *words != '\0' ? std::string(words) : "Unknown error " + std::to_string(code);
}

std::string NotRegularMessage(int type) {
    // Only the type bits count. A pipe whose st_mode also carries permissions 0644 masks to
    // S_IFIFO and gets the pipe sentence.
    switch (type & S_IFMT) {
    case S_IFIFO:
        return "This is a named pipe (FIFO), not a regular file";
    case S_IFCHR:
    case S_IFBLK:
        return "This is a device, not a regular file";
    case S_IFSOCK:
        return "This is a socket, not a regular file";
    // Regular files, folders, symbolic links and a code of 0 all land here.
    default:
        return "This is not a regular file";
    }
}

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
    case FileError::Kind::NotRegularFile:
        // For this kind the code holds file-type bits, not an errno value.
        return NotRegularMessage(code);
    case FileError::Kind::TooLarge:
    case FileError::Kind::Other:
        break;
    }
    return OtherMessage(code);
}

} // namespace

FileError::FileError(Kind kind, int code, std::filesystem::path file)
    : FileError(kind, code, std::move(file), MessageOf(kind, code)) {}

FileError::FileError(Kind kind, int code, std::filesystem::path file, const std::string& message)
    : std::runtime_error(message), kind_(kind), code_(code), file_(std::move(file)) {}

FileError FileError::FromErrno(int errnoValue, std::filesystem::path file) {
    Kind kind = Kind::Other;
    // Errors without a kind of their own, such as EISDIR or ELOOP, stay Other and get their
    // sentence from OtherMessage.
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

FileError FileError::NotRegularFile(mode_t mode, std::filesystem::path file) {
    return FileError(Kind::NotRegularFile, static_cast<int>(mode & S_IFMT), std::move(file));
}

FileError FileError::TooLarge(std::size_t maxBytes, std::filesystem::path file) {
    // The code is 0 here. With maxBytes 1048576 the text ends "more than 1048576 bytes".
    return FileError(Kind::TooLarge, 0, std::move(file),
                     "The file is too large: more than " + std::to_string(maxBytes) + " bytes");
}

} // namespace tarvelo
