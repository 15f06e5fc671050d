// Many random and mutated files through both loaders: nothing crashes, every text stays inside its
// field, short files keep what was read, and what is saved loads back the same. The generator is
// seeded, so a failure names a case that can be replayed.

#include "DataTestSupport.h"
#include "FuzzChecks.h"
#include "tests/fixtures/FullRegistry.h"

#include "data/Cp1251.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using datatest::Bytes;

// A file of random length (mostly near `recordSize`), either random bytes or `base` with damage:
// random bytes replaced, length bytes of fields raised to 51..255, the end cut off or extended.
Bytes MakeInput(std::mt19937& random, const Bytes& base, std::size_t fieldSize) {
    auto pick = [&random](std::size_t limit) {
        return std::uniform_int_distribution<std::size_t>(0, limit)(random);
    };
    Bytes bytes;
    if (pick(3) == 0) {
        bytes.resize(pick(3) == 0 ? pick(base.size() + 200) : base.size());
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
    } else {
        bytes = base;
        for (std::size_t i = pick(40); i > 0; --i)
            bytes[pick(bytes.size() - 1)] = static_cast<std::uint8_t>(random());
        for (std::size_t i = pick(20); i > 0; --i) // length bytes beyond their fields
            bytes[fieldSize * pick(bytes.size() / fieldSize - 1)] = static_cast<std::uint8_t>(51 + pick(204));
        switch (pick(5)) {
        case 0:
            bytes.resize(pick(bytes.size() - 1));
            break;
        case 1:
            bytes.resize(bytes.size() + 1 + pick(300), static_cast<std::uint8_t>(random()));
            break;
        default:
            break;
        }
    }
    return bytes;
}

TEST(LoaderFuzz, RandomAndDamagedSettingsFiles) {
    datatest::TempDir dir;
    std::mt19937 random(20261215);
    tarvelo::SettingsRecord russian;
    russian.SetLanguageIndex(2);
    const Bytes base(russian.Bytes().begin(), russian.Bytes().end());
    for (int i = 0; i < 400; ++i) {
        const Bytes input = MakeInput(random, base, tarvelo::TextFieldSize);
        const std::string fault =
            datafuzz::CheckSettingsFile(dir / "Opt.dat", input.data(), input.size(), i % 20 == 0);
        ASSERT_EQ(fault, "") << "case " << i << ", " << input.size() << " bytes";
    }
}

TEST(LoaderFuzz, RandomAndDamagedRegistryFiles) {
    datatest::TempDir dir;
    std::mt19937 random(15122026);
    // A full registry with clear passwords in the odd slots, so damaged copies keep every form, and
    // Cyrillic names in the even ones.
    tarvelo::PlayerRegistry full = fixtures::LoadFullRegistry();
    for (int slot = 2; slot <= tarvelo::MaxPlayers; slot += 2) {
        const std::string name = *tarvelo::Utf8ToCp1251("игрок " + std::to_string(slot));
        const std::size_t field = tarvelo::PlayerNamesOffset + tarvelo::PlayerFieldSize * (slot - 1);
        full.Bytes()[field] = static_cast<std::uint8_t>(name.size());
        std::copy(name.begin(), name.end(), full.Bytes().begin() + field + 1);
    }
    for (int slot = 1; slot <= tarvelo::MaxPlayers; slot += 2) {
        auto& bytes = full.Bytes();
        const std::size_t field = tarvelo::PlayerPasswordsOffset + tarvelo::PlayerFieldSize * (slot - 1);
        bytes[field] = 3;
        bytes[field + 1] = 'p', bytes[field + 2] = 'w',
                      bytes[field + 3] = static_cast<std::uint8_t>('0' + slot % 10);
        std::fill_n(bytes.begin() + tarvelo::PasswordSaltsOffset + 4 * (slot - 1), 4, 0);
    }
    const Bytes base(full.Bytes().begin(), full.Bytes().end());
    for (int i = 0; i < 300; ++i) {
        const Bytes input = MakeInput(random, base, tarvelo::PlayerFieldSize);
        const std::string typed = i % 3 == 0 ? "" : "pw" + std::to_string(i % 10);
        const std::string fault = datafuzz::CheckRegistryFile(dir / "Rec.dat", input.data(), input.size(),
                                                              typed, i % 2 == 0, i % 20 == 0);
        ASSERT_EQ(fault, "") << "case " << i << ", " << input.size() << " bytes";
    }
}

} // namespace
