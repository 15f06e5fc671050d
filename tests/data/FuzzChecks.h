#pragma once
// What must hold for any file handed to the loaders, shared by the randomized test of the suite and
// the libFuzzer targets. Each check loads `bytes` from `file`, examines every text and number the
// program reads, and returns "" or a description of the first fault.

#include "data/Cp1251.h"
#include "data/FileError.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace datafuzz {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline bool WriteRaw(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// The Windows-1251 size of a text read from a field; SIZE_MAX if it has no such form (a fault).
inline std::size_t StoredSize(const std::string& utf8) {
    const auto bytes = tarvelo::Utf8ToCp1251(utf8);
    return bytes ? bytes->size() : SIZE_MAX;
}

// Loads and checks; when `roundTrip` is set, also saves, reloads and compares.
inline std::string CheckSettingsFile(const fs::path& file, const std::uint8_t* data, std::size_t size,
                                     bool roundTrip) {
    if (!WriteRaw(file, data, size))
        return "cannot write the input file";
    tarvelo::SettingsRecord record;
    record.SetLanguageIndex(2);
    try {
        tarvelo::LoadSettings(record, file);
        if (size < tarvelo::SettingsRecordSize)
            return "short file loaded without an error";
    } catch (const tarvelo::FileError& error) {
        if (size >= tarvelo::SettingsRecordSize || error.kind() != tarvelo::FileError::Kind::ReadBeyondEnd)
            return std::string("unexpected error: ") + error.what();
    }
    const tarvelo::SettingsRecord builtIn;
    const std::size_t read = std::min(size, tarvelo::SettingsRecordSize);
    if (!std::equal(data, data + read, record.Bytes().begin()) ||
        !std::equal(record.Bytes().begin() + read, record.Bytes().end(), builtIn.Bytes().begin() + read))
        return "record is not the bytes read over the built-in record";

    for (int table = 1; table <= 2; ++table) {
        for (int n = 1; n <= tarvelo::LanguageEntryCount; ++n) {
            const std::size_t offset =
                tarvelo::LanguageTableSize * (table - 1) + tarvelo::TextFieldSize * (n - 1);
            const auto encoded = tarvelo::Utf8ToCp1251(record.TableText(table, n));
            const std::size_t expected = std::min<std::size_t>(record.Bytes()[offset], tarvelo::MaxTextBytes);
            if (!encoded || encoded->size() != expected ||
                !std::equal(encoded->begin(), encoded->end(), record.Bytes().begin() + offset + 1,
                            [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
                return "text " + std::to_string(table) + "/" + std::to_string(n) + " is not its field";
        }
    }
    for (int n = 1; n <= tarvelo::LanguageEntryCount; ++n)
        if (StoredSize(record.LanguageText(n)) > tarvelo::MaxTextBytes)
            return "language text " + std::to_string(n) + " beyond its field";
    for (int language = 1; language <= 2; ++language)
        if (StoredSize(record.LanguageName(language)) > tarvelo::MaxTextBytes)
            return "language name beyond its field";

    if (roundTrip) {
        const std::int32_t index = record.LanguageIndex();
        const std::string reserved = record.TableText(1, 9) + "|" + record.TableText(2, 50);
        tarvelo::SaveSettings(record, file);
        tarvelo::SettingsRecord again;
        tarvelo::LoadSettings(again, file);
        if (again.Bytes() != record.Bytes() || fs::file_size(file) != tarvelo::SettingsRecordSize)
            return "save and load differ";
        if (again.LanguageIndex() != index ||
            again.TableText(1, 9) + "|" + again.TableText(2, 50) != reserved)
            return "save changed LanguageIndex or a reserved entry";
        if (again.TableText(1, 6) != "Exit" || again.TableText(2, 45) != "Tarvelo")
            return "save did not reset the built-in texts";
    }
    return "";
}

// Adds a player (when the name is free), saves, reloads and compares.
inline std::string CheckRegistryRoundTrip(tarvelo::PlayerRegistry& registry, const fs::path& file) {
    const auto problem = registry.CheckNewName("fuzz player");
    int added = 0;
    try {
        added = registry.AddPlayer("fuzz player", "pw");
    } catch (const std::invalid_argument&) {
        if (problem == tarvelo::NewNameProblem::None)
            return "AddPlayer refused a name CheckNewName accepted";
    }
    if (added != 0 && (registry.PlayerName(added) != "fuzz player" ||
                       registry.CountOpenedPictures(added) != 4 || !registry.CheckPassword(added, "pw")))
        return "added player not stored";
    tarvelo::SavePlayerRegistry(registry, file);
    tarvelo::PlayerRegistry again;
    tarvelo::LoadPlayerRegistry(again, file);
    if (again.Bytes() != registry.Bytes() || fs::file_size(file) != tarvelo::PlayerRegistrySize)
        return "save and load differ";
    return "";
}

// Loads and checks. Unless `typed` is nullopt, it is tried as a password of one slot (or, with
// `typeStored`, that slot's clear password as the file holds it); when `roundTrip` is set, a player
// is added and the record saved, reloaded and compared. Both cost a digest (milliseconds).
inline std::string CheckRegistryFile(const fs::path& file, const std::uint8_t* data, std::size_t size,
                                     std::optional<std::string> typed, bool typeStored, bool roundTrip) {
    if (!WriteRaw(file, data, size))
        return "cannot write the input file";
    tarvelo::PlayerRegistry registry([] { return 0x5EEDu; });
    registry.Bytes().fill(0xA5);
    try {
        tarvelo::LoadPlayerRegistry(registry, file);
        if (size < tarvelo::PlayerRegistrySize)
            return "short file loaded without an error";
    } catch (const tarvelo::FileError& error) {
        if (size >= tarvelo::PlayerRegistrySize || error.kind() != tarvelo::FileError::Kind::ReadBeyondEnd)
            return std::string("unexpected error: ") + error.what();
    }
    // A whole record is what the file holds; a short file holds no players at all.
    if (size < tarvelo::PlayerRegistrySize) {
        if (std::any_of(registry.Bytes().begin(), registry.Bytes().end(),
                        [](std::uint8_t b) { return b != 0; }))
            return "a short file left bytes in the record";
    } else if (!std::equal(data, data + tarvelo::PlayerRegistrySize, registry.Bytes().begin())) {
        return "record is not the bytes read";
    }

    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot) {
        const std::string name = registry.PlayerName(slot);
        if (StoredSize(name) > tarvelo::MaxNameBytes)
            return "name of slot " + std::to_string(slot) + " beyond its field";
        if (!registry.FindPlayerName(name))
            return "name of slot " + std::to_string(slot) + " not found";
        const int open = registry.CountOpenedPictures(slot);
        if (open < 0 || open > tarvelo::PictureCount)
            return "opened count out of range";
    }
    if (registry.HasPlayers() != !registry.PlayerName(1).empty())
        return "HasPlayers disagrees with slot 1";

    if (!typed)
        return roundTrip ? CheckRegistryRoundTrip(registry, file) : "";
    const int slot = 1 + (size > 0 ? data[0] : 0) % tarvelo::MaxPlayers;
    const bool clearForm = registry.PasswordSalt(slot) == 0;
    if (typeStored) {
        const std::size_t field = tarvelo::PlayerPasswordsOffset + tarvelo::PlayerFieldSize * (slot - 1);
        const std::size_t length = std::min<std::size_t>(registry.Bytes()[field], tarvelo::MaxNameBytes);
        typed = tarvelo::Cp1251ToUtf8(
            std::string(reinterpret_cast<const char*>(registry.Bytes().data() + field + 1), length));
    }
    const auto before = registry.Bytes();
    const bool accepted = registry.CheckPassword(slot, *typed);
    if (!accepted && registry.Bytes() != before)
        return "a refused password changed the record";
    if (typeStored && clearForm && !accepted)
        return "a clear password did not accept its own text";
    if (accepted && clearForm &&
        (registry.PasswordSalt(slot) != 0x5EEDu || !registry.CheckPassword(slot, *typed)))
        return "an accepted clear password was not upgraded";

    return roundTrip ? CheckRegistryRoundTrip(registry, file) : "";
}

} // namespace datafuzz
