// Rec.dat: a hand-made fixture read and written back byte for byte, password digests and the
// upgrade of clear passwords, adding players (cuts, case, the 50-player shift, refused names), and
// loads of missing, short and long files.

#include "DataTestSupport.h"
#include "tests/fixtures/FullRegistry.h"

#include "data/Cp1251.h"
#include "data/FileError.h"
#include "data/PasswordDigest.h"
#include "data/PlayerRegistry.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <string>

namespace {

using datatest::Bytes;
using datatest::Hex;
using datatest::TempDir;
using tarvelo::PlayerRegistry;

// Salts handed out in order; the last one repeats.
tarvelo::SaltSource FixedSalts(std::deque<std::uint32_t> salts) {
    return [salts]() mutable {
        const std::uint32_t salt = salts.front();
        if (salts.size() > 1)
            salts.pop_front();
        return salt;
    };
}

// Slot 1 "Иван" with the clear password "Secret" and two bytes after the name; slot 2 "Anna" whose
// password "тайна" is in digest form (salt bytes 11 22 33 44; the digest computed independently with
// Python's hmac module); opened pictures, a used 25th flag byte, padding, skin 2, reserved bytes.
Bytes Fixture() {
    Bytes bytes(3560, 0);
    datatest::Patch(bytes, 0, Hex("04 c8e2e0ed aabb"));
    datatest::Patch(bytes, 21, Hex("04 416e6e61"));
    datatest::Patch(bytes, 1050, Hex("06 536563726574"));
    datatest::Patch(bytes, 1071, Hex("14 776381e19b9e6b380e20a2b25dfd88a9fd766950"));
    datatest::Patch(bytes, 2104, Hex("11223344"));
    datatest::Patch(bytes, 2300, Hex("0101000000010000000000010000000000010000000000005a"));
    datatest::Patch(bytes, 2325, Hex("01000000000001000000000001000000000001000000000100"));
    datatest::Patch(bytes, 3550, Hex("dead 02000000 01020304"));
    return bytes;
}

Bytes RecordBytes(const PlayerRegistry& registry) {
    return Bytes(registry.Bytes().begin(), registry.Bytes().end());
}

PlayerRegistry LoadFixture(const TempDir& dir, tarvelo::SaltSource salts) {
    datatest::WriteFile(dir / "Rec.dat", Fixture());
    PlayerRegistry registry(std::move(salts));
    tarvelo::LoadPlayerRegistry(registry, dir / "Rec.dat");
    return registry;
}

TEST(PasswordDigest, PublishedPbkdf2Sha256VectorsMatch) {
    // RFC 7914, section 11.
    const struct {
        const char* password;
        const char* salt;
        int iterations;
        const char* derived;
    } vectors[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
    };
    for (const auto& v : vectors) {
        Bytes out(64);
        const std::string_view salt(v.salt);
        tarvelo::Pbkdf2HmacSha256(
            v.password, {reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()}, v.iterations, out);
        EXPECT_EQ(out, Hex(v.derived)) << v.password;
    }
    // The registry's form: Windows-1251 bytes, 4 salt bytes, 10000 iterations, 20 bytes (expected value
    // computed independently with Python's hmac module).
    const std::uint8_t salt[4] = {0x12, 0x34, 0x56, 0x78};
    const auto digest = tarvelo::PasswordDigest(*tarvelo::Utf8ToCp1251("пароль"), salt);
    EXPECT_EQ(Bytes(digest.begin(), digest.end()), Hex("f78dc7dd14da700877bfd1472b18cc890d6bf4a8"));
}

// Whether the process has libcrypto mapped, as /proc/self/maps lists it.
bool CryptoMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(tarvelo::CryptoLibrary) != std::string::npos)
            return true;
    return false;
}

// libcrypto is loaded by the first password check, not by reading or saving the registry: a game that
// nobody signs in to never maps it.
TEST(PasswordDigest, LibcryptoIsLoadedByTheFirstPasswordCheckOnly) {
    if (tarvelo::CryptoLibraryLoaded())
        GTEST_SKIP() << "an earlier test of this process has loaded libcrypto";
    ASSERT_FALSE(CryptoMapped()) << "mapped when the program started";
    TempDir dir;
    PlayerRegistry registry = LoadFixture(dir, FixedSalts({7}));
    EXPECT_EQ(registry.PlayerName(2), "Anna");
    EXPECT_EQ(registry.CountOpenedPictures(2), 5);
    tarvelo::SavePlayerRegistry(registry, dir / "Again.dat");
    EXPECT_FALSE(CryptoMapped()) << "mapped by reading or saving the registry";
    EXPECT_FALSE(tarvelo::CryptoLibraryLoaded());

    EXPECT_TRUE(registry.CheckPassword(2, "тайна"));
    EXPECT_TRUE(CryptoMapped());
    EXPECT_TRUE(tarvelo::CryptoLibraryLoaded());
}

TEST(PlayerRegistryFile, FixtureReadsFieldByFieldAndSavesBackUnchanged) {
    TempDir dir;
    PlayerRegistry registry = LoadFixture(dir, FixedSalts({7}));
    EXPECT_TRUE(registry.HasPlayers());
    EXPECT_EQ(registry.PlayerName(1), "Иван");
    EXPECT_EQ(registry.PlayerName(2), "Anna");
    EXPECT_EQ(registry.PlayerName(3), "");
    EXPECT_EQ(registry.PasswordSalt(1), 0u);
    EXPECT_EQ(registry.PasswordSalt(2), 0x44332211u);
    EXPECT_EQ(registry.CountOpenedPictures(1), 5);
    EXPECT_EQ(registry.CountOpenedPictures(2), 5);
    EXPECT_TRUE(registry.PictureOpened(1, 2));
    EXPECT_FALSE(registry.PictureOpened(1, 3));
    EXPECT_TRUE(registry.PictureOpened(2, 24));
    EXPECT_EQ(registry.OpenedRow(1)[24], 0x5a);
    EXPECT_EQ(registry.SkinNumber(), 2);
    EXPECT_TRUE(registry.FindPlayerName("Иван"));
    EXPECT_FALSE(registry.FindPlayerName("иван"));

    // A digest-form check changes nothing.
    EXPECT_TRUE(registry.CheckPassword(2, "тайна"));
    EXPECT_FALSE(registry.CheckPassword(2, "Тайна"));
    tarvelo::SavePlayerRegistry(registry, dir / "Rec.dat");
    EXPECT_EQ(datatest::ReadFile(dir / "Rec.dat"), Fixture());
}

TEST(PlayerRegistryFile, ClearPasswordAcceptsOnlyItsTextThenBecomesADigest) {
    TempDir dir;
    PlayerRegistry registry = LoadFixture(dir, FixedSalts({0, 0, 0x44332211}));
    for (const char* wrong : {"secret", "SECRET", "Secret ", "Secre", "Secret1", "", "Иван"})
        EXPECT_FALSE(registry.CheckPassword(1, wrong)) << wrong;
    EXPECT_EQ(RecordBytes(registry), Fixture());

    EXPECT_TRUE(registry.CheckPassword(1, "Secret"));
    // The zero draws were refused; salt bytes 11 22 33 44 and the digest of "Secret" with them
    // (computed independently with Python's hashlib).
    EXPECT_EQ(registry.PasswordSalt(1), 0x44332211u);
    const Bytes saved = RecordBytes(registry);
    EXPECT_EQ(Bytes(saved.begin() + 1050, saved.begin() + 1071),
              Hex("14 9ae2cb7125ea9e802004669597d195e736d422fb"));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const bool upgraded = (i >= 1050 && i < 1071) || (i >= 2100 && i < 2104);
        if (!upgraded) {
            EXPECT_EQ(saved[i], Fixture()[i]) << "offset " << i;
        }
    }
    EXPECT_TRUE(registry.CheckPassword(1, "Secret"));
    EXPECT_FALSE(registry.CheckPassword(1, "secret"));
    EXPECT_EQ(RecordBytes(registry), saved);
}

TEST(PlayerRegistryFile, EmptyClearPasswordAcceptsOnlyTheEmptyText) {
    PlayerRegistry registry(FixedSalts({99}));
    registry.Bytes()[0] = 1;
    registry.Bytes()[1] = 'x';
    EXPECT_FALSE(registry.CheckPassword(1, " "));
    EXPECT_TRUE(registry.CheckPassword(1, ""));
    EXPECT_EQ(registry.PasswordSalt(1), 99u);
    EXPECT_TRUE(registry.CheckPassword(1, ""));
    EXPECT_FALSE(registry.CheckPassword(1, " "));
}

TEST(PlayerRegistry, FirstPlayerGetsSlotOneWithTheFirstPictureOfEachCategory) {
    PlayerRegistry registry(FixedSalts({0x78563412}));
    registry.OpenedRow(1)[24] = 0x33;
    registry.OpenedRow(1)[5] = 1; // a stale flag from an earlier file is cleared
    EXPECT_FALSE(registry.HasPlayers());
    EXPECT_EQ(registry.AddPlayer("Маша", "пароль"), 1);
    EXPECT_TRUE(registry.HasPlayers());
    EXPECT_EQ(registry.PlayerName(1), "Маша");
    const Bytes bytes = RecordBytes(registry);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 21), Hex("04 cce0f8e0 00000000000000000000000000000000"));
    EXPECT_EQ(Bytes(bytes.begin() + 1050, bytes.begin() + 1071),
              Hex("14 f78dc7dd14da700877bfd1472b18cc890d6bf4a8"));
    EXPECT_EQ(Bytes(bytes.begin() + 2100, bytes.begin() + 2104), Hex("12345678"));
    EXPECT_EQ(Bytes(bytes.begin() + 2300, bytes.begin() + 2325),
              Hex("01000000000001000000000001000000000001000000000033"));
    EXPECT_EQ(registry.CountOpenedPictures(1), 4);
    EXPECT_TRUE(registry.CheckPassword(1, "пароль"));
    EXPECT_FALSE(registry.CheckPassword(1, "Пароль"));
}

TEST(PlayerRegistry, NamesDifferingOnlyInCaseAreDifferentPlayers) {
    PlayerRegistry registry(FixedSalts({1}));
    EXPECT_EQ(registry.AddPlayer("Ivan", "a"), 1);
    EXPECT_EQ(registry.CheckNewName("ivan"), tarvelo::NewNameProblem::None);
    EXPECT_EQ(registry.AddPlayer("ivan", "b"), 2);
    EXPECT_EQ(registry.AddPlayer("ИВАН", "c"), 3);
    EXPECT_EQ(registry.AddPlayer("иван", "d"), 4);
    EXPECT_FALSE(registry.FindPlayerName("IVAN"));
    EXPECT_TRUE(registry.FindPlayerName("иван"));
    EXPECT_TRUE(registry.CheckPassword(2, "b"));
    EXPECT_FALSE(registry.CheckPassword(1, "b"));
}

TEST(PlayerRegistry, NamesAndPasswordsAreCutToTwentyWindows1251Bytes) {
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        // 25 Cyrillic letters: 50 UTF-8 bytes, but 25 Windows-1251 bytes, so 20 letters stay.
        {"абвгдежзийклмнопрстуфхцч", "абвгдежзийклмнопрсту"},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ№", "ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁ"},
    };
    for (const auto& c : cases) {
        PlayerRegistry registry(FixedSalts({5}));
        const int slot = registry.AddPlayer(c.typed, c.typed);
        EXPECT_EQ(registry.PlayerName(slot), c.stored);
        EXPECT_TRUE(registry.FindPlayerName(c.stored));
        EXPECT_TRUE(registry.CheckPassword(slot, c.stored)) << c.typed;
        if (c.typed != c.stored) {
            EXPECT_FALSE(registry.CheckPassword(slot, c.typed)) << "a longer text never matches";
            EXPECT_FALSE(registry.FindPlayerName(c.typed));
            // The cut form is taken, so the longer text cannot become a second player of that name.
            EXPECT_EQ(registry.CheckNewName(c.typed), tarvelo::NewNameProblem::Taken);
            EXPECT_THROW(registry.AddPlayer(c.typed, "x"), std::invalid_argument);
        }
    }
}

TEST(PlayerRegistry, FiftyFirstPlayerDropsTheOldestAndMovesEveryEntryUp) {
    PlayerRegistry registry = fixtures::LoadFullRegistry(FixedSalts({2000})); // P1 .. P50, salts 1000 + n
    for (int i = 1; i <= 50; ++i) {
        registry.SetPictureOpened(i, 1 + i % 24, true);
        registry.OpenedRow(i)[24] = static_cast<std::uint8_t>(i);
    }
    const Bytes before = RecordBytes(registry);
    EXPECT_FALSE(registry.FindPlayerName(""));

    EXPECT_EQ(registry.AddPlayer("newcomer", "fresh"), 50);
    const Bytes after = RecordBytes(registry);
    for (int slot = 1; slot <= 49; ++slot) {
        EXPECT_EQ(registry.PlayerName(slot), "P" + std::to_string(slot + 1));
        EXPECT_EQ(registry.PasswordSalt(slot), 1001u + slot);
        const auto row = registry.OpenedRow(slot);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), before.begin() + 2300 + 25 * slot)) << slot;
        EXPECT_TRUE(std::equal(after.begin() + 1050 + 21 * (slot - 1), after.begin() + 1050 + 21 * slot,
                               before.begin() + 1050 + 21 * slot))
            << slot;
    }
    EXPECT_TRUE(registry.CheckPassword(1, "pw2"));
    EXPECT_TRUE(registry.CheckPassword(49, "pw50"));
    EXPECT_EQ(registry.PlayerName(50), "newcomer");
    EXPECT_EQ(registry.PasswordSalt(50), 2000u);
    EXPECT_TRUE(registry.CheckPassword(50, "fresh"));
    EXPECT_EQ(registry.CountOpenedPictures(50), 4);
    EXPECT_EQ(registry.OpenedRow(50)[24], 50); // the 25th byte stays as the shift left it
    EXPECT_FALSE(registry.FindPlayerName("P1"));
    // Skin, padding and reserved bytes are no part of any entry.
    EXPECT_TRUE(std::equal(after.begin() + 3550, after.end(), before.begin() + 3550));
}

TEST(PlayerRegistry, EmptyNameIsFoundWhileASlotIsFreeAndRefusedWhenAllAreTaken) {
    PlayerRegistry registry(FixedSalts({3}));
    EXPECT_TRUE(registry.FindPlayerName(""));
    EXPECT_EQ(registry.CheckNewName(""), tarvelo::NewNameProblem::Taken);
    registry.AddPlayer("n1", "");
    EXPECT_TRUE(registry.FindPlayerName(""));
    registry = fixtures::LoadFullRegistry(FixedSalts({3}));
    EXPECT_FALSE(registry.FindPlayerName(""));
    EXPECT_EQ(registry.CheckNewName(""), tarvelo::NewNameProblem::Empty);
    const Bytes full = RecordBytes(registry);
    EXPECT_THROW(registry.AddPlayer("", "pw"), std::invalid_argument);
    EXPECT_EQ(RecordBytes(registry), full);
    EXPECT_EQ(registry.PlayerName(1), "P1");
}

// The shipped full registry is what the game's writer makes of 50 new players, byte for byte. When
// it is not, the rebuilt file is left in the working directory to look at (and to replace the
// shipped one with, when the change of format is meant).
TEST(FullRegistryFixture, IsWhatTheGamesWriterMakesOfFiftyNewPlayers) {
    const PlayerRegistry built = fixtures::BuildFullRegistry();
    for (int slot = 1; slot <= tarvelo::MaxPlayers; ++slot)
        ASSERT_EQ(built.PlayerName(slot), fixtures::FullRegistryName(slot));
    const std::filesystem::path rebuilt = std::filesystem::absolute("full-registry.dat");
    tarvelo::SavePlayerRegistry(built, rebuilt);
    const Bytes shipped = datatest::ReadFile(fixtures::FullRegistryFile());
    ASSERT_TRUE(datatest::ReadFile(rebuilt) == shipped)
        << fixtures::FullRegistryFile() << " differs from the rebuilt " << rebuilt;
    std::filesystem::remove(rebuilt);
    // Read back by the game's loader, every player signs in with its own password only.
    PlayerRegistry loaded = fixtures::LoadFullRegistry();
    EXPECT_TRUE(loaded.CheckPassword(1, "pw1"));
    EXPECT_TRUE(loaded.CheckPassword(50, "pw50"));
    EXPECT_FALSE(loaded.CheckPassword(50, "pw49"));
    EXPECT_EQ(loaded.PasswordSalt(50), fixtures::FullRegistrySalt(50));
}

TEST(PlayerRegistry, RefusedAdditionsLeaveTheRecordUnchanged) {
    PlayerRegistry registry(FixedSalts({0})); // a source that never gives a usable salt
    EXPECT_THROW(registry.AddPlayer("Bob", "pw"), std::runtime_error);
    registry.SetSaltSource(FixedSalts({4}));
    registry.AddPlayer("Bob", "pw");
    const Bytes before = RecordBytes(registry);
    EXPECT_EQ(registry.CheckNewName("na\xC3\xAFve"), tarvelo::NewNameProblem::NoCp1251Form);
    EXPECT_THROW(registry.AddPlayer("na\xC3\xAFve", "pw"), std::invalid_argument);
    EXPECT_THROW(registry.AddPlayer("Eve", "\xF0\x9F\x98\x80"), std::invalid_argument);
    EXPECT_THROW(registry.AddPlayer("Bob", "other"), std::invalid_argument);
    EXPECT_EQ(RecordBytes(registry), before);
    EXPECT_FALSE(registry.CheckPassword(1, "\xF0\x9F\x98\x80"));
    EXPECT_FALSE(registry.FindPlayerName("na\xC3\xAFve"));
}

TEST(PlayerRegistry, SlotAndPictureNumbersOutsideTheirRangeAreRefused) {
    PlayerRegistry registry;
    EXPECT_THROW(registry.PlayerName(0), std::out_of_range);
    EXPECT_THROW(registry.PlayerName(51), std::out_of_range);
    EXPECT_THROW(registry.CheckPassword(0, "x"), std::out_of_range);
    EXPECT_THROW(registry.OpenedRow(51), std::out_of_range);
    EXPECT_THROW(registry.PictureOpened(1, 0), std::out_of_range);
    EXPECT_THROW(registry.SetPictureOpened(1, 25, true), std::out_of_range);
}

TEST(PlayerRegistry, SkinNumberIsASignedLittleEndianValue) {
    PlayerRegistry registry;
    EXPECT_EQ(registry.SkinNumber(), 0);
    registry.SetSkinNumber(2);
    EXPECT_EQ(Bytes(registry.Bytes().begin() + 3552, registry.Bytes().begin() + 3556), Hex("02000000"));
    registry.SetSkinNumber(-2);
    EXPECT_EQ(Bytes(registry.Bytes().begin() + 3552, registry.Bytes().begin() + 3556), Hex("feffffff"));
    EXPECT_EQ(registry.SkinNumber(), -2);
}

TEST(PlayerRegistry, LengthByteAboveTwentyReadsOnlyItsOwnField) {
    PlayerRegistry registry;
    auto& bytes = registry.Bytes();
    bytes[21 * 49] = 200; // slot 50's name, the last field before the passwords
    std::fill(bytes.begin() + 21 * 49 + 1, bytes.begin() + 1050, 'z');
    bytes[1050] = 'Q';
    EXPECT_EQ(registry.PlayerName(50), std::string(20, 'z'));
    EXPECT_TRUE(registry.FindPlayerName(std::string(20, 'z')));
}

TEST(LoadPlayerRegistry, MissingShortAndLongFiles) {
    TempDir dir;
    PlayerRegistry registry;
    registry.Bytes().fill(0x41);
    try {
        tarvelo::LoadPlayerRegistry(registry, dir / "Rec.dat");
        FAIL() << "no error for a missing file";
    } catch (const tarvelo::FileError& error) {
        EXPECT_STREQ(error.what(), "File not found");
        EXPECT_EQ(error.kind(), tarvelo::FileError::Kind::NotFound);
    }
    EXPECT_EQ(RecordBytes(registry), Bytes(3560, 0));
    EXPECT_FALSE(registry.HasPlayers());

    Bytes shortFile = Fixture();
    shortFile.resize(2310);
    datatest::WriteFile(dir / "Rec.dat", shortFile);
    registry.Bytes().fill(0x41);
    EXPECT_THROW(
        try {
            tarvelo::LoadPlayerRegistry(registry, dir / "Rec.dat");
        } catch (const tarvelo::FileError& error) {
            EXPECT_STREQ(error.what(), "Read beyond end of file");
            throw;
        },
        tarvelo::FileError);
    // A file of the wrong size holds no players: its front would read as players never made.
    EXPECT_EQ(RecordBytes(registry), Bytes(3560, 0));
    EXPECT_FALSE(registry.HasPlayers());

    Bytes longFile = Fixture();
    longFile.insert(longFile.end(), 1000, 0x99);
    datatest::WriteFile(dir / "Rec.dat", longFile);
    tarvelo::LoadPlayerRegistry(registry, dir / "Rec.dat");
    EXPECT_EQ(RecordBytes(registry), Fixture());
    tarvelo::SavePlayerRegistry(registry, dir / "Rec.dat");
    EXPECT_EQ(datatest::ReadFile(dir / "Rec.dat"), Fixture());
}

TEST(LoadPlayerRegistry, OneByteFileGivesNoPhantomPlayerToSave) {
    TempDir dir;
    // A name length of 3 and nothing after it: read as it stands, slot 1 would be a player named
    // with three NUL bytes and an empty password, and the next save would keep that player.
    datatest::WriteFile(dir / "Rec.dat", Bytes{3});
    PlayerRegistry registry;
    EXPECT_THROW(tarvelo::LoadPlayerRegistry(registry, dir / "Rec.dat"), tarvelo::FileError);
    EXPECT_FALSE(registry.HasPlayers());
    tarvelo::SavePlayerRegistry(registry, dir / "Rec.dat");
    EXPECT_EQ(datatest::ReadFile(dir / "Rec.dat"), Bytes(3560, 0));
}

} // namespace
