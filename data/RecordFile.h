#pragma once
// Whole-file reads and atomic whole-file writes of the fixed-size records. Used by the settings and
// registry loaders; every failure is raised as a FileError.

#include <cstdint>
#include <filesystem>
#include <span>

namespace tarvelo {

// Reads the first record.size() bytes of `file` into `record`; bytes of the file beyond them are
// ignored. A shorter file leaves the bytes it had in the front of `record` (the rest untouched) and
// then raises "Read beyond end of file". A missing file raises before touching `record`, and so does
// anything that is not a regular file (a folder, a named pipe, a device): it is never waited on.
void ReadRecord(const std::filesystem::path& file, std::span<std::uint8_t> record);

// Writes `record` as the whole content of `file`: a temporary file beside it is written, flushed to
// disk and renamed over `file`, so a failure at any step leaves the previous file whole. An existing
// `file` that we may not write (a read-only file) is refused with "File access denied" and left alone.
// The file written is readable and writable by its owner only (0600), whatever mode the old one had,
// since the registry holds the players' password digests. A symbolic link is followed to the file
// it names.
void WriteRecordAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> record);

// Removes the temporary files that writes of `file` by earlier runs left beside it when they were
// cut short (".<name>.tmp-<pid>-<n>", made by WriteRecordAtomic). A temporary of a process that is
// still running (another copy of the game saving right now) is left alone. The temporaries of
// first-run copies of the templates killed before they were done (".<name>.XXXXXX", six letters or
// digits) go too once they are two minutes old, which no copy under way is. Failures are ignored: a
// leftover costs a few kilobytes, never data.
void RemoveLeftoverTemporaries(const std::filesystem::path& file);

} // namespace tarvelo
