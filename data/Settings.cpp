/*
 * Keeps the 5208-byte Opt.dat image as a byte array and reads and writes its fields in place.
 * Texts sit at offsets computed from table and entry number and are converted between UTF-8 and
 * Windows-1251. The language index is four little-endian bytes. One table of built-in texts feeds
 * both DefaultLanguageText and ResetDefaults. LoadSettings resets to the built-in record before
 * reading, and SaveSettings rewrites the defaults before its atomic write.
 */
#include "data/Settings.h"

#include "data/Cp1251.h"
#include "data/RecordFile.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tarvelo {
namespace {

// An entry number with its two built-in UTF-8 texts; entries absent from the table have no
// default.
struct DefaultEntry {
    int n;
    std::string_view english;
    std::string_view russian;
};

// Entries 9, 10, 14 and 46..50 are reserved: no default, kept as read.
constexpr DefaultEntry kDefaults[] = {
    {Text::GameMenu, "Game", "Игра"},
    {Text::NewPlayer, "New player", "Новый игрок"},
    {Text::SingleGame, "Single game", "Одиночная игра"},
    {Text::TwoPlayers, "Two players", "Два игрока"},
    {Text::Records, "Records", "Рекорды"},
    {Text::Exit, "Exit", "Выход"},
    {Text::OptionsMenu, "Options", "Опции"},
    {Text::LanguageMenu, "Language", "Язык"},
    {Text::HelpMenu, "Help", "Помощь"},
    {Text::GameRules, "Game rules", "Правила игры"},
    {Text::About, "About ...", "Об игре"},
    {Text::Name, "Name", "Имя"},
    {Text::Password, "Password", "Пароль"},
    {Text::RepeatPassword, "Repeat password", "Повторите пароль"},
    {Text::Ok, "Ok", "Да"},
    {Text::Cancel, "Cancel", "Отмена"},
    {Text::PasswordsDiffer, "Passwords does not coincide. Repeat.", "Пароли не совпадают. Повторите."},
    {Text::ChoosePlayers, "Choose players", "Выберите игроков"},
    {Text::Start, "Start", "Начать"},
    {Text::FirstPlayer, "The first player", "Первый игрок"},
    {Text::SecondPlayer, "The second player", "Второй игрок"},
    {Text::NameTaken, "Such name already exists. Try once again.",
     "Такое имя уже существует. Попробуйте еще раз."},
    {Text::Difference, "Difference", "Разница"},
    {Text::Winner, ". You are the winner! We congratulate you!", ". Вы победитель! Поздравляем!"},
    {Text::Draw, "Drawn game!", "Ничья!"},
    {Text::ChoosePlayer, "Choose player", "Выберите игрока"},
    {Text::WrongPassword, "Wrong password!", "Неверный пароль!"},
    {Text::Cars, "Cars", "Машины"},
    {Text::Computer, "Computer", "Компьютер"},
    {Text::Buildings, "Buildings", "Здания"},
    {Text::Nature, "Nature", "Природа"},
    {Text::Girls, "Girls", "Девушки"},
    {Text::Lost, ". You lost.", ". Вы проиграли."},
    {Text::OpenPictures, "Open", "Открыто"},
    // The about box: the rights notice line and the author line.
    {Text::Rights, "Licence: GNU GPL v3 or later", "Лицензия: GNU GPL v3 или новее"},
    {Text::Author, "The Tarvelo developers", "Разработчики Tarvelo"},
    {Text::Version, "Version 1.0", "Версия 1.0"},
    {Text::SkinsMenu, "Skins", "Шкурки"},
    {Text::SoundMenu, "Sound", "Звук"},
    {Text::Sfx, "SFX", "Эфекты"},
    {Text::Music, "Music", "Музыка"},
    {Text::WindowTitle, "Tarvelo", "Tarvelo"},
};

// Written into the two language-name fields by ResetDefaults, at index language - 1.
constexpr std::string_view kLanguageNames[] = {"English", "Русский"};

// The table and entry are both checked before any offset is computed, so EntryOffset never points
// outside the two tables.
void CheckEntry(int table, int n) {
    if (table < 1 || table > 2 || n < 1 || n > LanguageEntryCount)
        throw std::out_of_range("language table entry " + std::to_string(table) + "/" + std::to_string(n));
}

// Table 2, entry 3 gives 2550 + 51 * 2 = 2652, the field's length byte; the text starts one byte
// later.
std::size_t EntryOffset(int table, int n) {
    return LanguageTableSize * static_cast<std::size_t>(table - 1) +
           TextFieldSize * static_cast<std::size_t>(n - 1);
}

// A length byte above 50 (only a file changed by hand holds one) reads up to the end of its field.
std::string ReadField(const std::array<std::uint8_t, SettingsRecordSize>& bytes, std::size_t offset) {
    const std::size_t length = std::min<std::size_t>(bytes[offset], MaxTextBytes);
    // The bytes after the text are ignored, so whatever a shorter text left there is never shown.
    return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data() + offset + 1), length));
}

void WriteField(std::array<std::uint8_t, SettingsRecordSize>& bytes, std::size_t offset,
                std::string_view utf8) {
    // Both checks run before anything is written, so a text that fails either one leaves the field
    // exactly as it was.
    const auto encoded = Utf8ToCp1251(utf8);
    if (!encoded)
        throw std::invalid_argument("text has no Windows-1251 form");
    if (encoded->size() > MaxTextBytes)
        throw std::invalid_argument("text longer than 50 Windows-1251 bytes");
    // At most 50, so it always fits the length byte.
    bytes[offset] = static_cast<std::uint8_t>(encoded->size());
    std::copy(encoded->begin(), encoded->end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

} // namespace

std::optional<std::string_view> DefaultLanguageText(int table, int n) {
    CheckEntry(table, n);
    // A number within 1..50 that the table lacks is a reserved entry and falls through to nullopt.
    for (const auto& entry : kDefaults)
        if (entry.n == n)
            return table == 1 ? entry.english : entry.russian;
    return std::nullopt;
}

SettingsRecord::SettingsRecord() {
    ResetToBuiltIn();
}

void SettingsRecord::ResetToBuiltIn() {
    // Zeroing first makes every byte that no default covers 0: reserved entries, the bytes after
    // each text and the padding.
    bytes_.fill(0);
    ResetDefaults();
    SetLanguageIndex(1);
}

std::int32_t SettingsRecord::LanguageIndex() const {
    std::uint32_t value = 0;
    // Builds the value from the highest byte down, so bytes 02 00 00 00 at 5100..5103 give 2. A
    // stored value above INT32_MAX comes back negative through the cast.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes_[LanguageIndexOffset + i];
    return static_cast<std::int32_t>(value);
}

void SettingsRecord::SetLanguageIndex(std::int32_t index) {
    const auto value = static_cast<std::uint32_t>(index);
    // Lowest byte first: index 2 is stored as 02 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes_[LanguageIndexOffset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string SettingsRecord::LanguageText(int n) const {
    // Any index but 2, including 0 or a negative value from a hand-changed file, selects table 1.
    return TableText(LanguageIndex() == 2 ? 2 : 1, n);
}

std::string SettingsRecord::TableText(int table, int n) const {
    CheckEntry(table, n);
    return ReadField(bytes_, EntryOffset(table, n));
}

void SettingsRecord::SetTableText(int table, int n, std::string_view utf8) {
    CheckEntry(table, n);
    WriteField(bytes_, EntryOffset(table, n), utf8);
}

std::string SettingsRecord::LanguageName(int language) const {
    if (language < 1 || language > 2)
        throw std::out_of_range("language name " + std::to_string(language));
    // Name 1 is read at 5104 and name 2 at 5104 + 51 = 5155.
    return ReadField(bytes_, LanguageNameOffset + TextFieldSize * static_cast<std::size_t>(language - 1));
}

void SettingsRecord::ResetDefaults() {
    for (int language = 1; language <= 2; ++language)
        WriteField(bytes_, LanguageNameOffset + TextFieldSize * static_cast<std::size_t>(language - 1),
                   kLanguageNames[language - 1]);
    for (const auto& entry : kDefaults) {
        WriteField(bytes_, EntryOffset(1, entry.n), entry.english);
        WriteField(bytes_, EntryOffset(2, entry.n), entry.russian);
    }
}

void LoadSettings(SettingsRecord& record, const std::filesystem::path& file) {
    // The reset comes first so that, on a short or missing file, the bytes the file did not supply
    // are built-in ones rather than what the record held before.
    record.ResetToBuiltIn();
    ReadRecord(file, record.Bytes());
}

void SaveSettings(SettingsRecord& record, const std::filesystem::path& file) {
    // The record is passed by reference, so the caller's copy in memory also gets the defaults
    // back, not just the file.
    record.ResetDefaults();
    WriteRecordAtomic(file, record.Bytes());
}

} // namespace tarvelo
