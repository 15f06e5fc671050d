// Opt.dat: the built-in record byte by byte, the choice of table, bounded fields, the reset before
// a save, and loads of missing, short and long files.

#include "DataTestSupport.h"

#include "data/Cp1251.h"
#include "data/FileError.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

namespace {

using datatest::Bytes;
using datatest::Hex;
using datatest::TempDir;
using tarvelo::SettingsRecord;

// Copies the record's bytes into a Bytes so that a test can keep a snapshot and compare it after
// the record changes.
Bytes RecordBytes(const SettingsRecord& record) {
    return Bytes(record.Bytes().begin(), record.Bytes().end());
}

// Returns `size` bytes from `offset` without a bounds check, so offset + size must not pass
// bytes.size().
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// The record is 5208 bytes: two tables of 50 fields at 0 and 2550, each field 51 bytes (a length
// byte then up to 50 text bytes), LanguageIndex at 5100, two 51-byte language names at 5104 and
// 5155, and two padding bytes at 5206.
TEST(SettingsRecord, BuiltInRecordPutsEveryFieldAtItsOffset) {
    const Bytes bytes = RecordBytes(SettingsRecord());
    ASSERT_EQ(bytes.size(), 5208u);
    // The first byte is the length, 4, then "Game"; the sixth byte is the start of the unused rest
    // of the field.
    EXPECT_EQ(Slice(bytes, 0, 6), Hex("04 47616d65 00"));                      // English 1 "Game"
    EXPECT_EQ(Slice(bytes, 51 * 5, 6), Hex("04 45786974 00"));                 // English 6 "Exit"
    EXPECT_EQ(Slice(bytes, 51 * 44, 8), Hex("07 54617276656c6f"));             // English 45 "Tarvelo"
    EXPECT_EQ(Slice(bytes, 2550, 6), Hex("04 c8e3f0e0 00"));                   // Russian 1 "Игра"
    // An entry's field starts at (table - 1) * 2550 + 51 * (n - 1): Russian 32 is at 2550 + 1581 =
    // 4131.
    EXPECT_EQ(Slice(bytes, 2550 + 51 * 31, 10), Hex("09 caeeeceffcfef2e5f0")); // Russian 32 "Компьютер"
    // LanguageIndex is a little-endian 32-bit value, so 1 is stored as 01 00 00 00.
    EXPECT_EQ(Slice(bytes, 5100, 4), Hex("01000000"));                         // LanguageIndex 1
    EXPECT_EQ(Slice(bytes, 5104, 9), Hex("07 456e676c697368 00"));             // "English"
    EXPECT_EQ(Slice(bytes, 5155, 9), Hex("07 d0f3f1f1eae8e9 00"));             // "Русский"
    EXPECT_EQ(Slice(bytes, 5206, 2), Hex("0000"));
    // Reserved entries have no text, so the length byte of each is 0 in both tables: entry 46 of
    // table 2 is at 2550 + 51 * 45 = 4845.
    for (const int reserved : {9, 10, 14, 46, 47, 48, 49, 50})
        for (const std::size_t table : {0u, 2550u})
            EXPECT_EQ(bytes[table + 51 * (reserved - 1)], 0) << "reserved entry " << reserved;
}

// Each of the 100 entries must equal its default, or read as empty where there is none.
TEST(SettingsRecord, EveryDefaultIsStoredAndFitsItsField) {
    const SettingsRecord record;
    for (int table = 1; table <= 2; ++table) {
        for (int n = 1; n <= 50; ++n) {
            const auto expected = tarvelo::DefaultLanguageText(table, n);
            EXPECT_EQ(record.TableText(table, n), expected ? std::string(*expected) : std::string())
                << table << "/" << n;
            if (expected) {
                // The 50-byte limit applies to the Windows-1251 form, not the UTF-8 one, so each
                // default is measured after conversion.
                const auto encoded = tarvelo::Utf8ToCp1251(*expected);
                ASSERT_TRUE(encoded) << table << "/" << n;
                EXPECT_LE(encoded->size(), 50u) << table << "/" << n;
                EXPECT_FALSE(encoded->empty()) << table << "/" << n;
            }
        }
    }
    EXPECT_EQ(record.TableText(1, 20), "Passwords does not coincide. Repeat.");
    EXPECT_EQ(record.TableText(2, 43), "Эфекты");
    // The rights line states the game's licence in both languages.
    EXPECT_EQ(record.TableText(1, 38), "Licence: GNU GPL v3 or later");
    EXPECT_EQ(record.TableText(2, 38), "Лицензия: GNU GPL v3 или новее");
    EXPECT_EQ(record.TableText(1, 39), "The Tarvelo developers");
}

// SetLanguageIndex keeps any 32-bit value as it is; only 2 picks the Russian table.
TEST(SettingsRecord, LanguageIndexChoosesTheTableWithEnglishForAnyOtherValue) {
    const struct {
        std::int32_t index;
        const char* entry32;
    } cases[] = {{1, "Computer"}, {2, "Компьютер"}, {0, "Computer"},
                 {3, "Computer"}, {-1, "Computer"}, {0x02000000, "Computer"}};
    for (const auto& c : cases) {
        SettingsRecord record;
        record.SetLanguageIndex(c.index);
        EXPECT_EQ(record.LanguageIndex(), c.index);
        EXPECT_EQ(record.LanguageText(32), c.entry32) << c.index;
    }
    SettingsRecord record;
    // Entries outside 1..50 throw instead of reading another field.
    EXPECT_THROW(record.LanguageText(0), std::out_of_range);
    EXPECT_THROW(record.LanguageText(51), std::out_of_range);
}

// A length byte over 50 is read as 50, so a text never runs into the next field.
TEST(SettingsRecord, LengthByteAboveFiftyReadsOnlyItsOwnField) {
    SettingsRecord record;
    auto& bytes = record.Bytes();
    // Entry 50 of table 2 is the last field before LanguageIndex: a length of 255 must not reach it.
    const std::size_t last = 2550 + 51 * 49;
    // With 255 in the last field of table 2, a read that did not stop at 50 bytes would take the
    // LanguageIndex bytes at 5100.
    bytes[last] = 255;
    std::fill(bytes.begin() + last + 1, bytes.begin() + last + 51, 'x');
    record.SetLanguageIndex(2);
    EXPECT_EQ(record.LanguageText(50), std::string(50, 'x'));
    // A length of 51 on entry 1 gives 50 bytes: "Game" followed by the rest of its own field.
    bytes[0] = 51;
    EXPECT_EQ(record.TableText(1, 1).substr(0, 4), "Game");
    EXPECT_EQ(record.TableText(1, 1).size(), 50u);
}

TEST(SettingsRecord, SetTableTextRefusesWhatDoesNotFit) {
    SettingsRecord record;
    EXPECT_THROW(record.SetTableText(1, 9, std::string(51, 'a')), std::invalid_argument);
    // Text the Windows-1251 conversion refuses is rejected just like text that is too long.
    EXPECT_THROW(record.SetTableText(1, 9, "caf\xC3\xA9"), std::invalid_argument);
    // Exactly 50 bytes fits.
    record.SetTableText(1, 9, std::string(50, 'a'));
    // 50 Cyrillic letters are 100 UTF-8 bytes but 50 Windows-1251 bytes: they fit.
    std::string russian;
    for (int i = 0; i < 50; ++i)
        russian += "ж";
    record.SetTableText(2, 9, russian);
    EXPECT_EQ(record.TableText(2, 9), russian);
}

// Saving puts back the default of every entry that has one, while reserved entries 9 and 50 keep
// what was set.
TEST(SaveSettings, ResetsChangedBuiltInTextsAndKeepsEverythingElse) {
    TempDir dir;
    SettingsRecord record;
    record.SetTableText(1, 6, "Quit");
    record.SetTableText(2, 1, "Меню");
    record.SetTableText(1, 9, "my own entry");
    record.SetTableText(2, 50, "запас");
    record.SetLanguageIndex(2);
    auto& bytes = record.Bytes();
    // 255 + 40 = 295 lies inside the field of entry 6 but after its 4 letters, so a reset that
    // writes only the length and the text leaves it alone.
    bytes[51 * 5 + 40] = 0x77; // a byte after the text of entry 6
    bytes[5104 + 30] = 0x66;   // a byte after language name 1
    bytes[5206] = 0xAB;        // padding
    bytes[5207] = 0xCD;
    const Bytes before = RecordBytes(record);

    tarvelo::SaveSettings(record, dir / "Opt.dat");
    const Bytes file = datatest::ReadFile(dir / "Opt.dat");
    ASSERT_EQ(file.size(), 5208u);
    // SaveSettings changes the record it is given as well as writing the file.
    EXPECT_EQ(file, RecordBytes(record)); // the record in memory was reset too

    SettingsRecord loaded;
    tarvelo::LoadSettings(loaded, dir / "Opt.dat");
    EXPECT_EQ(loaded.TableText(1, 6), "Exit");
    EXPECT_EQ(loaded.TableText(2, 1), "Игра");
    EXPECT_EQ(loaded.TableText(1, 9), "my own entry");
    EXPECT_EQ(loaded.TableText(2, 50), "запас");
    EXPECT_EQ(loaded.LanguageIndex(), 2);
    EXPECT_EQ(loaded.LanguageText(6), "Выход");
    // Only the reset texts changed: the bytes after them, the names' tails and the padding did not.
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Only the length byte and 4 letters of each reset text may differ: 255..259 for "Quit"
        // back to "Exit" and 2550..2554 for "Меню" back to "Игра".
        const bool resetText = (i >= 51 * 5 && i < 51 * 5 + 5) || (i >= 2550 && i < 2550 + 5);
        if (!resetText) {
            EXPECT_EQ(file[i], before[i]) << "offset " << i;
        }
    }
}

// A failed load first restores the built-in record, so the earlier index 2 and entry 9 do not
// survive.
TEST(LoadSettings, MissingFileLeavesTheBuiltInRecord) {
    TempDir dir;
    SettingsRecord record;
    record.SetLanguageIndex(2);
    record.SetTableText(1, 9, "stale");
    try {
        tarvelo::LoadSettings(record, dir / "Opt.dat");
        FAIL() << "no error for a missing file";
    } catch (const tarvelo::FileError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_EQ(RecordBytes(record), RecordBytes(SettingsRecord()));
}

TEST(LoadSettings, ShortFileKeepsWhatWasReadOverTheBuiltInRecord) {
    TempDir dir;
    SettingsRecord source;
    source.SetLanguageIndex(2);
    source.SetTableText(1, 1, "Spiel");
    Bytes shortFile = RecordBytes(source);
    shortFile.resize(5102); // cut inside LanguageIndex: its first two bytes (02 00) come from the file
    datatest::WriteFile(dir / "Opt.dat", shortFile);

    SettingsRecord record;
    try {
        tarvelo::LoadSettings(record, dir / "Opt.dat");
        FAIL() << "no error for a short file";
    } catch (const tarvelo::FileError& error) {
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
    EXPECT_EQ(record.TableText(1, 1), "Spiel");
    EXPECT_EQ(record.LanguageIndex(), 2); // 02 00 from the file, 00 00 from the built-in 1
    EXPECT_EQ(record.LanguageName(2), "Русский");

    // An empty file gives no bytes to keep, so the record becomes the built-in one throughout.
    datatest::WriteFile(dir / "Opt.dat", {});
    EXPECT_THROW(tarvelo::LoadSettings(record, dir / "Opt.dat"), tarvelo::FileError);
    EXPECT_EQ(RecordBytes(record), RecordBytes(SettingsRecord()));
}

// Bytes after the first 5208 are ignored on load, and a save writes exactly 5208 bytes.
TEST(LoadSettings, LongerFileGivesItsFirstRecordAndTheNextSaveIsExact) {
    TempDir dir;
    SettingsRecord source;
    source.SetLanguageIndex(2);
    Bytes longFile = RecordBytes(source);
    longFile.insert(longFile.end(), 300, 0xEE);
    datatest::WriteFile(dir / "Opt.dat", longFile);

    SettingsRecord record;
    tarvelo::LoadSettings(record, dir / "Opt.dat");
    EXPECT_EQ(RecordBytes(record), RecordBytes(source));
    tarvelo::SaveSettings(record, dir / "Opt.dat");
    EXPECT_EQ(datatest::ReadFile(dir / "Opt.dat"), RecordBytes(source));
}

} // namespace
