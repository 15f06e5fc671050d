// Writes the data files that come with the game into its runtime folder: Opt.dat holding the
// built-in settings record (English) and Rec.dat holding an empty registry (all zero: no players,
// skin 1). A file that is already there holds a player's data and is never replaced. Both files are
// readable and writable by their owner only (0600), as in the installed game's per-user folder.
//
//   tarvelo_datafiles <runtime folder>

#include "data/FileError.h"
#include "data/PlayerFiles.h"
#include "data/PlayerRegistry.h"
#include "data/RecordFile.h"
#include "data/Settings.h"

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <span>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Writes `bytes` to a temporary name and hard-links it to `target`: the link fails when `target`
// exists, so even a file created meanwhile by a running game is left alone. Returns false on failure.
bool WriteIfAbsent(const fs::path& target, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    const fs::file_status there = fs::symlink_status(target, ec);
    if (fs::exists(there)) {
        // A folder laid out by an earlier build made them readable by everybody; the registry holds
        // the players' password digests, so the files become the owner's only, as new ones are.
        if (fs::is_regular_file(there))
            fs::permissions(target, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove,
                            ec);
        return true;
    }
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".new");
    try {
        tarvelo::WriteRecordAtomic(temporary, bytes);
    } catch (const tarvelo::FileError& error) {
        std::cerr << "tarvelo_datafiles: " << temporary.string() << ": " << error.what() << '\n';
        return false;
    }
    fs::create_hard_link(temporary, target, ec);
    const bool linked = !ec || ec == std::errc::file_exists;
    if (!linked)
        std::cerr << "tarvelo_datafiles: " << target.string() << ": " << ec.message() << '\n';
    else if (!ec)
        std::cout << "wrote " << target.string() << '\n';
    fs::remove(temporary, ec);
    return linked;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tarvelo_datafiles <runtime folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::cerr << "tarvelo_datafiles: " << folder.string() << ": " << ec.message() << '\n';
        return 1;
    }
    const tarvelo::SettingsRecord settings;
    const tarvelo::PlayerRegistry registry;
    bool ok = WriteIfAbsent(folder / tarvelo::files::Settings, settings.Bytes());
    ok = WriteIfAbsent(folder / tarvelo::files::Registry, registry.Bytes()) && ok;
    return ok ? 0 : 1;
}
