#pragma once
// The settings record, stored as the whole of Opt.dat: the English and the Russian language table,
// the chosen language and the two language names. 5208 bytes, little-endian:
//
//   offset 0     table 1 (English): 50 text fields of 51 bytes, entry n at 51 * (n - 1)
//   offset 2550  table 2 (Russian): the same, entry n at 2550 + 51 * (n - 1)
//   offset 5100  LanguageIndex, signed 32-bit: 1 English, 2 Russian
//   offset 5104  language name 1 ("English"), a 51-byte text field, written but never read
//   offset 5155  language name 2 ("Русский"), the same
//   offset 5206  2 bytes of padding, kept as they are
//
// A text field is a length byte followed by up to 50 Windows-1251 bytes; the bytes after the text
// mean nothing and are kept as they are. All texts handed in and out here are UTF-8.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// The language of the texts: LanguageIndex 1 English, 2 Russian; any other stored value reads English.
enum class Language { English = 1, Russian = 2 };

constexpr Language LanguageOf(int languageIndex) {
    return languageIndex == 2 ? Language::Russian : Language::English;
}

inline constexpr std::size_t SettingsRecordSize = 5208;
inline constexpr int LanguageEntryCount = 50;
inline constexpr std::size_t TextFieldSize = 51;
inline constexpr std::size_t MaxTextBytes = 50;

inline constexpr std::size_t LanguageTableSize = LanguageEntryCount * TextFieldSize;         // 2550
inline constexpr std::size_t LanguageIndexOffset = 2 * LanguageTableSize;                    // 5100
inline constexpr std::size_t LanguageNameOffset = LanguageIndexOffset + 4;                   // 5104, 5155
inline constexpr std::size_t SettingsPaddingOffset = LanguageNameOffset + 2 * TextFieldSize; // 5206
static_assert(SettingsPaddingOffset + 2 == SettingsRecordSize);

// The entries of both language tables, by what they hold. Entries 9, 10, 14 and 46..50 are reserved.
// The built-in English and Russian text of each is in the table of defaults in Settings.cpp.
namespace Text {
enum : int {
    GameMenu = 1,
    NewPlayer = 2,
    SingleGame = 3,
    TwoPlayers = 4,
    Records = 5,
    Exit = 6,
    OptionsMenu = 7,
    LanguageMenu = 8,
    HelpMenu = 11,
    GameRules = 12,
    About = 13,
    Name = 15,
    Password = 16,
    RepeatPassword = 17,
    Ok = 18,
    Cancel = 19,
    PasswordsDiffer = 20,
    ChoosePlayers = 21,
    Start = 22,
    FirstPlayer = 23,
    SecondPlayer = 24,
    NameTaken = 25,
    Difference = 26,
    Winner = 27, // follows the winner's name
    Draw = 28,
    ChoosePlayer = 29,
    WrongPassword = 30,
    Cars = 31,
    Computer = 32,
    Buildings = 33,
    Nature = 34,
    Girls = 35,
    Lost = 36, // follows the player's name
    OpenPictures = 37,
    Rights = 38,
    Author = 39,
    Version = 40,
    SkinsMenu = 41,
    SoundMenu = 42,
    Sfx = 43,
    Music = 44,
    WindowTitle = 45,
};
} // namespace Text

// The built-in text (UTF-8) of entry n (1..50) of table 1 (English) or 2 (Russian); nullopt for the
// reserved entries 9, 10, 14 and 46..50, which have none.
std::optional<std::string_view> DefaultLanguageText(int table, int n);

class SettingsRecord {
public:
    // The built-in record: both tables and both language names at their defaults, LanguageIndex 1,
    // every other byte 0. This is also the Opt.dat that comes with the game.
    SettingsRecord();

    // Back to the built-in record, whatever the record held.
    void ResetToBuiltIn();

    std::int32_t LanguageIndex() const;
    void SetLanguageIndex(std::int32_t index);

    // Entry n (1..50) of the current language: table 2 when LanguageIndex is 2, table 1 (English)
    // for 1 and for any other value a changed file may hold. Throws std::out_of_range for another n.
    std::string LanguageText(int n) const;

    // Entry n (1..50) of table 1 or 2; std::out_of_range for other numbers.
    std::string TableText(int table, int n) const;
    // Stores `utf8` as entry n of table 1 or 2. Throws std::invalid_argument when the text has no
    // Windows-1251 form or is longer than 50 Windows-1251 bytes. Only the length byte and the text's
    // bytes are written; the bytes after them keep their values.
    void SetTableText(int table, int n, std::string_view utf8);

    // Language name 1 or 2 as stored (the program never shows these).
    std::string LanguageName(int language) const;

    // Writes the built-in defaults over the record: both language names and every table entry that
    // has a default. LanguageIndex, the reserved entries, the bytes after each text and the padding
    // keep their values. SaveSettings does this first, so a text changed by hand in Opt.dat lasts
    // one run.
    void ResetDefaults();

    const std::array<std::uint8_t, SettingsRecordSize>& Bytes() const { return bytes_; }
    std::array<std::uint8_t, SettingsRecordSize>& Bytes() { return bytes_; }

private:
    std::array<std::uint8_t, SettingsRecordSize> bytes_{};
};

// Fills `record` from `file`. The record starts as the built-in record (English) and the bytes read
// replace its first bytes, so after a failure it still holds readable texts: the built-in record for
// a missing file, the file's bytes followed by the built-in ones for a short file. Bytes beyond the
// first 5208 are ignored. Raises FileError ("File not found", "Read beyond end of file", ...).
void LoadSettings(SettingsRecord& record, const std::filesystem::path& file = "Opt.dat");

// ResetDefaults, then writes the 5208-byte record as the whole of `file`, atomically: a failed save
// leaves the previous file whole. Raises FileError.
void SaveSettings(SettingsRecord& record, const std::filesystem::path& file = "Opt.dat");

} // namespace tarvelo
