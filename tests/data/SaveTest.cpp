// Saving and the error texts: atomic replacement, read-only folders and files, a write that fails
// part-way, both files saved at shutdown even when one fails, and the shipped data files.

#include "DataTestSupport.h"

#include "data/FileError.h"
#include "data/PlayerFiles.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using datatest::Bytes;
using datatest::TempDir;
using tarvelo::FileError;

Bytes RecordBytes(const auto& record) {
    return Bytes(record.Bytes().begin(), record.Bytes().end());
}

// A registry and a settings record that differ from the files already on disk.
struct ChangedRecords {
    tarvelo::SettingsRecord settings;
    tarvelo::PlayerRegistry registry{[] { return 42u; }};
    ChangedRecords() {
        settings.SetLanguageIndex(2);
        registry.AddPlayer("Пётр", "pw");
        registry.SetSkinNumber(2);
    }
};

// Old files of recognisable content in `folder`.
void WriteOldFiles(const fs::path& folder) {
    datatest::WriteFile(folder / "Opt.dat", Bytes(5208, 0x11));
    datatest::WriteFile(folder / "Rec.dat", Bytes(3560, 0x22));
}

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
    if (failures.size() != 2)
        return 1;
    for (const auto& failure : failures) {
        if (failure.kind() != kind)
            return 2;
        if (code != 0 && failure.code() != code)
            return 3;
    }
    return 0;
}

using support::BecomeUnprivileged;
constexpr int kCannotDropRoot = support::CannotDropRoot;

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
        {EIO, "I/O error 5", FileError::Kind::Other},
        {EISDIR, "I/O error 21", FileError::Kind::Other},
    };
    for (const auto& c : cases) {
        const FileError error = FileError::FromErrno(c.error, "Rec.dat");
        EXPECT_STREQ(error.what(), c.text);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.code(), c.error);
    }
    EXPECT_STREQ(FileError::ReadBeyondEnd("Opt.dat").what(), "Read beyond end of file");
}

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
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path folder = dir / "game";
        fs::create_directory(folder);
        WriteOldFiles(folder);
        fs::permissions(folder / "Opt.dat", c.files);
        fs::permissions(folder / "Rec.dat", c.files);
        fs::permissions(folder, c.folder);

        const int result = datatest::RunInChild([&] {
            if (!BecomeUnprivileged())
                return kCannotDropRoot;
            return ExpectBothSavesFail(folder, FileError::Kind::AccessDenied, 0);
        });
        if (result == kCannotDropRoot)
            GTEST_SKIP() << "cannot drop root privileges here";
        EXPECT_EQ(result, 0);
        fs::permissions(folder, fs::perms(0755));
        ExpectOldFilesWhole(folder);
    }
}

TEST(SaveFiles, WriteFailingPartWayLeavesThePreviousFilesWhole) {
    TempDir dir;
    WriteOldFiles(dir.path());
    // A file size limit below both record sizes makes the write of the temporary file fail midway.
    const int result = datatest::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        return ExpectBothSavesFail(dir.path(), FileError::Kind::Other, EFBIG);
    });
    EXPECT_EQ(result, 0);
    ExpectOldFilesWhole(dir.path());
}

TEST(SaveFiles, RegistryIsSavedEvenWhenTheSettingsSaveFails) {
    TempDir dir;
    fs::create_directory(dir / "Opt.dat"); // nothing can be renamed over a folder
    ChangedRecords records;
    const auto failures = tarvelo::SavePlayerFiles(records.settings, records.registry, dir.path());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_STREQ(failures[0].what(), "I/O error 21");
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
    const auto failures = tarvelo::LoadPlayerFiles(settings, registry, dir.path());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_STREQ(failures[0].what(), "File not found");
    EXPECT_EQ(settings.LanguageText(1), "Game");
    EXPECT_EQ(registry.PlayerName(1), "Пётр");
    EXPECT_EQ(registry.SkinNumber(), 2);
}

TEST(SaveFiles, SaveReplacesTheFileBehindALinkAndKeepsItsPermissions) {
    TempDir dir;
    fs::create_directory(dir / "real");
    datatest::WriteFile(dir / "real" / "Rec.dat", Bytes(3560, 0x22));
    fs::permissions(dir / "real" / "Rec.dat", fs::perms(0640));
    fs::create_symlink(dir / "real" / "Rec.dat", dir / "Rec.dat");

    ChangedRecords records;
    tarvelo::SavePlayerRegistry(records.registry, dir / "Rec.dat");
    EXPECT_TRUE(fs::is_symlink(dir / "Rec.dat"));
    EXPECT_EQ(datatest::ReadFile(dir / "real" / "Rec.dat"), RecordBytes(records.registry));
    EXPECT_EQ(fs::status(dir / "real" / "Rec.dat").permissions(), fs::perms(0640));
}

TEST(ShippedDataFiles, ToolWritesTheBuiltInRecordsOnceAndNeverReplacesThem) {
    TempDir dir;
    const fs::path folder = dir / "game";
    const std::string command =
        std::string(TARVELO_DATAFILES_TOOL) + " '" + folder.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(datatest::ReadFile(folder / "Opt.dat"), RecordBytes(tarvelo::SettingsRecord()));
    EXPECT_EQ(datatest::ReadFile(folder / "Rec.dat"), Bytes(3560, 0));

    datatest::WriteFile(folder / "Opt.dat", Bytes(5208, 0x11));
    fs::remove(folder / "Rec.dat");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(datatest::ReadFile(folder / "Opt.dat"), Bytes(5208, 0x11));
    EXPECT_EQ(datatest::ReadFile(folder / "Rec.dat"), Bytes(3560, 0));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

} // namespace
