// Saving and the error texts: atomic replacement, read-only folders and files, a write that fails
// part-way, both files saved at shutdown even when one fails, and the shipped data files.

#include "DataTestSupport.h"

#include "data/FileError.h"
#include "data/PlayerFiles.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using datatest::Bytes;
using datatest::TempDir;
using tarvelo::FileError;

// Copies the record's bytes into a Bytes vector so that whole records compare with EXPECT_EQ; the
// `auto` parameter lets it take both a SettingsRecord and a PlayerRegistry.
Bytes RecordBytes(const auto& record) {
    return Bytes(record.Bytes().begin(), record.Bytes().end());
}

// A registry and a settings record that differ from the files already on disk.
struct ChangedRecords {
    tarvelo::SettingsRecord settings;
    // The salt source always answers 42, a nonzero value. With it, AddPlayer in the constructor
    // can finish; a source of zeros makes AddPlayer throw, as a later test shows.
    tarvelo::PlayerRegistry registry{[] { return 42u; }};
    // Each change moves a record away from its default form and from the uniform bytes of
    // WriteOldFiles, so a file that was really replaced is told apart from one left alone.
    ChangedRecords() {
        settings.SetLanguageIndex(2);
        registry.AddPlayer("Пётр", "pw");
        registry.SetSkinNumber(2);
    }
};

// Old files of recognisable content in `folder`.
void WriteOldFiles(const fs::path& folder) {
    // One fill byte per file makes any byte a failed save changed stand out; 3560 is the registry
    // size the loader accepts.
    datatest::WriteFile(folder / "Opt.dat", Bytes(5208, 0x11));
    datatest::WriteFile(folder / "Rec.dat", Bytes(3560, 0x22));
}

// Besides the contents, the folder may hold only the two data files, so a temporary copy that a
// failed save left behind fails the test.
void ExpectOldFilesWhole(const fs::path& folder) {
    EXPECT_EQ(datatest::ReadFile(folder / "Opt.dat"), Bytes(5208, 0x11));
    EXPECT_EQ(datatest::ReadFile(folder / "Rec.dat"), Bytes(3560, 0x22));
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "Opt.dat" || name == "Rec.dat") << "left behind: " << name;
    }
}

// In a child process: the save of both files must fail with `kind` (and `code` when not 0).
// Exit 0 when both did; 1..4 name the step that went otherwise.
int ExpectBothSavesFail(const fs::path& folder, FileError::Kind kind, int code) {
    ChangedRecords records;
    const auto failures = tarvelo::SavePlayerFiles(records.settings, records.registry, folder);
    // Anything but two failures means one file was saved, or a failure was reported twice; each
    // nonzero return names the first check that went otherwise.
    if (failures.size() != 2)
        return 1;
    for (const auto& failure : failures) {
        if (failure.kind() != kind)
            return 2;
        // A `code` of 0 checks only the kind, for callers that cannot know which errno the system
        // gives.
        if (code != 0 && failure.code() != code)
            return 3;
    }
    return 0;
}

// EPERM and EROFS share EACCES's text and kind, and EDQUOT shares ENOSPC's. The rest keep their
// own text under Kind::Other, and code() always returns the errno passed in.
TEST(FileError, TextsFollowTheSystemError) {
    const struct {
        int error;
        const char* text;
        FileError::Kind kind;
    } cases[] = {
        {ENOENT, "File not found", FileError::Kind::NotFound},
        {EACCES, "File access denied", FileError::Kind::AccessDenied},
        {EPERM, "File access denied", FileError::Kind::AccessDenied},
        {EROFS, "File access denied", FileError::Kind::AccessDenied},
        {ENOSPC, "Disk full", FileError::Kind::DiskFull},
        {EDQUOT, "Disk full", FileError::Kind::DiskFull},
        {EIO, "The disk could not be read or written", FileError::Kind::Other},
        {EISDIR, "This is a folder, not a file", FileError::Kind::Other},
        {ELOOP, "The symbolic links loop back on themselves", FileError::Kind::Other},
        {ENOTDIR, "A part of the path is not a folder", FileError::Kind::Other},
        {EFBIG, "File too large", FileError::Kind::Other}, // the system's own words
    };
    for (const auto& c : cases) {
        const FileError error = FileError::FromErrno(c.error, "Rec.dat");
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.code(), c.error);
    }
    EXPECT_STREQ(FileError::ReadBeyondEnd("Opt.dat").what(), "Read beyond end of file");
    // NotRegularFile takes the file type bits of st_mode, such as S_IFIFO or S_IFCHR, and names
    // the kind of file in its text.
    EXPECT_STREQ(FileError::NotRegularFile(S_IFIFO, "Opt.dat").what(),
                 "This is a named pipe (FIFO), not a regular file");
    EXPECT_STREQ(FileError::NotRegularFile(S_IFCHR, "Opt.dat").what(),
                 "This is a device, not a regular file");
    EXPECT_STREQ(FileError::TooLarge(1048576, "help.1").what(),
                 "The file is too large: more than 1048576 bytes");
    // No message is a bare number ("I/O error 21").
    for (int code = 1; code < 134; ++code) {
        // Every errno from 1 to 133 must have a nonempty text that does not start with "I/O error
        // ".
        const std::string text = FileError::FromErrno(code, "Rec.dat").what();
        EXPECT_FALSE(text.empty() || text.starts_with("I/O error ")) << code << ": " << text;
    }
}

// In the second case the folder would allow the files to be replaced by renaming; the test expects
// the save to refuse them anyway, because the user may not write them.
TEST(SaveFiles, ReadOnlyFolderOrFileIsReportedAndTheOldFilesStayWhole) {
    const struct {
        const char* what;
        fs::perms folder;
        fs::perms files;
    } cases[] = {
        {"read-only folder, writable files", fs::perms(0555), fs::perms(0666)},
        {"writable folder, read-only files", fs::perms(0777), fs::perms(0444)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Permission bits refuse only a process without root's rights, hence the child from
        // RunUnprivileged; the outer folder is opened to 0755 so that child can reach `game`.
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path folder = dir / "game";
        fs::create_directory(folder);
        WriteOldFiles(folder);
        fs::permissions(folder / "Opt.dat", c.files);
        fs::permissions(folder / "Rec.dat", c.files);
        // The folder is made read-only last, because creating the old files needed write
        // permission on it.
        fs::permissions(folder, c.folder);

        const int result = support::RunUnprivileged(
            [&] { return ExpectBothSavesFail(folder, FileError::Kind::AccessDenied, 0); });
        // Skips the case when the result says no unprivileged user was available to run the child.
        SKIP_WITHOUT_UNPRIVILEGED_USER(result);
        EXPECT_EQ(result, 0);
        // Made writable again once the child is done; with 0555 the folder's entries could not be
        // removed.
        fs::permissions(folder, fs::perms(0755));
        ExpectOldFilesWhole(folder);
    }
}

TEST(SaveFiles, WriteFailingPartWayLeavesThePreviousFilesWhole) {
    TempDir dir;
    WriteOldFiles(dir.path());
    // A file size limit below both record sizes makes the write of the temporary file fail midway.
    const int result = datatest::RunInChild([&] {
        // By default, going past RLIMIT_FSIZE kills the process with SIGXFSZ. Ignored, the signal
        // gives way to a write that fails with EFBIG, which ExpectBothSavesFail checks for.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 1000-byte limit lies below both the 3560-byte registry and the 5208-byte settings
        // file, so both writes stop part-way.
        const rlimit limit{1000, 1000};
        // 10 keeps a failed setrlimit apart from the 1..3 of ExpectBothSavesFail.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        return ExpectBothSavesFail(dir.path(), FileError::Kind::Other, EFBIG);
    });
    EXPECT_EQ(result, 0);
    ExpectOldFilesWhole(dir.path());
}

TEST(SaveFiles, RegistryIsSavedEvenWhenTheSettingsSaveFails) {
    TempDir dir;
    // A folder named Opt.dat makes only the settings save fail; the one failure must carry that
    // path, and Rec.dat must still hold the new registry.
    fs::create_directory(dir / "Opt.dat"); // nothing can be renamed over a folder
    ChangedRecords records;
    const auto failures = tarvelo::SavePlayerFiles(records.settings, records.registry, dir.path());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_STREQ(failures[0].what(), "This is a folder, not a file");
    EXPECT_EQ(failures[0].file(), dir / "Opt.dat");
    EXPECT_EQ(datatest::ReadFile(dir / "Rec.dat"), RecordBytes(records.registry));
}

TEST(SaveFiles, LoadPlayerFilesReadsTheRegistryEvenWithoutSettings) {
    TempDir dir;
    ChangedRecords saved;
    tarvelo::SavePlayerRegistry(saved.registry, dir / "Rec.dat");
    tarvelo::SettingsRecord settings;
    settings.SetLanguageIndex(2);
    tarvelo::PlayerRegistry registry;
    // Opt.dat is absent, so the single failure is "File not found", while the registry still loads
    // the saved player and skin.
    const auto failures = tarvelo::LoadPlayerFiles(settings, registry, dir.path());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_STREQ(failures[0].what(), "File not found");
    EXPECT_EQ(settings.LanguageText(1), "Game");
    EXPECT_EQ(registry.PlayerName(1), "Пётр");
    EXPECT_EQ(registry.SkinNumber(), 2);
}

// The link stays a link, the file it points to receives the new bytes, and its mode drops from
// 0640 to 0600.
TEST(SaveFiles, SaveReplacesTheFileBehindALinkAndMakesItTheOwnersOnly) {
    TempDir dir;
    fs::create_directory(dir / "real");
    datatest::WriteFile(dir / "real" / "Rec.dat", Bytes(3560, 0x22));
    fs::permissions(dir / "real" / "Rec.dat", fs::perms(0640));
    fs::create_symlink(dir / "real" / "Rec.dat", dir / "Rec.dat");

    ChangedRecords records;
    tarvelo::SavePlayerRegistry(records.registry, dir / "Rec.dat");
    EXPECT_TRUE(fs::is_symlink(dir / "Rec.dat"));
    EXPECT_EQ(datatest::ReadFile(dir / "real" / "Rec.dat"), RecordBytes(records.registry));
    EXPECT_EQ(fs::status(dir / "real" / "Rec.dat").permissions(), fs::perms(0600));
}

// Files readable by others before (made by hand, by an older version, or under a lax umask) are the
// owner's alone after the first save; an open umask changes nothing.
TEST(SaveFiles, OldFilesOfAnyModeAreTheOwnersOnlyAfterASave) {
    for (const mode_t mode : {0644, 0666, 0640, 0604, 0755, 0700}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        WriteOldFiles(dir.path());
        for (const char* name : {"Opt.dat", "Rec.dat"})
            ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
        // With umask 0, a 0600 result comes from the saver and not from the process mask. The old
        // mask comes back before the ASSERT, so a failed case does not leave the mask open for
        // later tests.
        const mode_t umask = ::umask(0);
        ChangedRecords records;
        const auto failures = tarvelo::SavePlayerFiles(records.settings, records.registry, dir.path());
        ::umask(umask);
        // The streamed message is evaluated only when the assertion fails, so front() is never
        // called on an empty list.
        ASSERT_TRUE(failures.empty()) << failures.front().what();
        for (const char* name : {"Opt.dat", "Rec.dat"})
            EXPECT_EQ(fs::status(dir / name).permissions(), fs::perms(0600)) << name;
        EXPECT_EQ(datatest::ReadFile(dir / "Rec.dat"), RecordBytes(records.registry));
    }
}

TEST(SaveFiles, NewFilesAreTheOwnersOnly) {
    TempDir dir;
    ChangedRecords records;
    ASSERT_TRUE(tarvelo::SavePlayerFiles(records.settings, records.registry, dir.path()).empty());
    for (const char* name : {"Opt.dat", "Rec.dat"})
        EXPECT_EQ(fs::status(dir / name).permissions(), fs::perms(0600)) << name;
}

// Things that are not regular files in place of both data files. Each load runs in a child with a
// time limit: opened the usual way, a named pipe with no writer blocks the start for ever.
TEST(LoadFiles, WhatIsNotARegularFileIsRefusedAtOnceAndNamed) {
    // The cases are a FIFO, a link to a character device, a directory, and two links pointing at
    // each other.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* text;
    } cases[] = {
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "This is a named pipe (FIFO), not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "This is a device, not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "This is a folder, not a file"},
        {"a symbolic link loop",
         [](const fs::path& p) {
             // The first link dangles until the second one closes the loop, and opening either
             // then fails with ELOOP.
             fs::create_symlink(p.string() + ".other", p);
             fs::create_symlink(p, p.string() + ".other");
         },
         "The symbolic links loop back on themselves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir / "Opt.dat");
        c.make(dir / "Rec.dat");
        // The 10 is the child's time limit; a load that blocks on the FIFO shows up as
        // support::TimedOut.
        const int result = datatest::RunInChild(
            [&] {
                tarvelo::SettingsRecord settings;
                tarvelo::PlayerRegistry registry;
                const auto failures = tarvelo::LoadPlayerFiles(settings, registry, dir.path());
                if (failures.size() != 2)
                    return 1;
                for (const auto& failure : failures)
                    if (std::string(failure.what()) != c.text)
                        return 2;
                // Failures come in a fixed order, Opt.dat first, and a refused Rec.dat must leave
                // the registry without players.
                if (failures[0].file() != dir / "Opt.dat" || failures[1].file() != dir / "Rec.dat")
                    return 3;
                return registry.HasPlayers() ? 4 : 0;
            },
            10);
        EXPECT_EQ(result, 0) << (result == support::TimedOut ? "the load waited on the file" : "");
    }
}

TEST(SaveFiles, StartUpCleanUpRemovesOldLeftoversOfKilledFirstRunCopies) {
    TempDir dir;
    // An hour back, old enough for the clean-up to treat a copy as abandoned.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Removed names are a dot, the data file's name, a dot and six letters or digits. Kept are a
    // recent copy, suffixes of three or seven characters, a suffix with '-' or '_', and a name
    // without the leading dot.
    const char* removed[] = {".Opt.dat.a1B2c3", ".Rec.dat.ZZZZZZ"};
    // A copy that may still be under way, and names that are no copy's.
    const char* kept[] = {".Opt.dat.recent", ".Opt.dat.abc", ".Rec.dat.abcdefg", ".Rec.dat.ab-c_d",
                          "Opt.dat.a1B2c3"};
    for (const char* name : removed) {
        datatest::WriteFile(dir / name, Bytes(10, 1));
        fs::last_write_time(dir / name, old);
    }
    for (const char* name : kept) {
        datatest::WriteFile(dir / name, Bytes(10, 1));
        if (std::string(name) != ".Opt.dat.recent")
            fs::last_write_time(dir / name, old);
    }
    // This name matches the pattern of a copy, but its fresh time must protect it.
    datatest::WriteFile(dir / ".Rec.dat.young1", Bytes(10, 1)); // just written: another start's copy
    tarvelo::RemoveSaveLeftovers(dir.path());
    for (const char* name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / ".Rec.dat.young1"));
}

TEST(ShippedDataFiles, ToolWritesTheBuiltInRecordsOnceAndNeverReplacesThem) {
    TempDir dir;
    const fs::path folder = dir / "game";
    // The folder is quoted for the shell and the tool's output is discarded; the tool creates
    // `game` itself.
    const std::string command =
        std::string(buildpaths::DataFilesTool()) + " '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The first run writes a default SettingsRecord and an all-zero registry, both at mode 0600.
    EXPECT_EQ(datatest::ReadFile(folder / "Opt.dat"), RecordBytes(tarvelo::SettingsRecord()));
    EXPECT_EQ(datatest::ReadFile(folder / "Rec.dat"), Bytes(3560, 0));
    // As in the installed game's per-user folder, the runtime folder's files are the owner's only.
    EXPECT_EQ(fs::status(folder / "Opt.dat").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(folder / "Rec.dat").permissions(), fs::perms(0600));

    // The second run must keep the changed Opt.dat, write only the missing Rec.dat, and leave
    // exactly two entries in the folder.
    datatest::WriteFile(folder / "Opt.dat", Bytes(5208, 0x11));
    fs::remove(folder / "Rec.dat");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(datatest::ReadFile(folder / "Opt.dat"), Bytes(5208, 0x11));
    EXPECT_EQ(datatest::ReadFile(folder / "Rec.dat"), Bytes(3560, 0));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

} // namespace
