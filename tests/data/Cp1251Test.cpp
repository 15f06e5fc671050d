// Windows-1251 in both directions, checked against glibc's iconv as an independent table.

#include "data/Cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace {

// iconv's conversion of one Windows-1251 byte to UTF-8; nullopt where iconv knows no character.
std::optional<std::string> IconvCp1251ToUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        return std::nullopt;
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1251, EveryByteMatchesTheSystemTableBothWays) {
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = tarvelo::Cp1251ToUtf8(byte);
        if (const auto expected = IconvCp1251ToUtf8(static_cast<unsigned char>(b))) {
            EXPECT_EQ(utf8, *expected) << "byte " << b;
            ++compared;
        }
        EXPECT_EQ(tarvelo::Utf8ToCp1251(utf8), byte) << "byte " << b;
    }
    EXPECT_GE(compared, 255); // only 0x98 is unassigned
}

TEST(Cp1251, UnassignedByteSurvivesTheRoundTrip) {
    EXPECT_EQ(tarvelo::Cp1251ToUtf8("\x98"), "\xC2\x98");
}

TEST(Cp1251, RussianTextIsOneBytePerLetter) {
    const auto bytes = tarvelo::Utf8ToCp1251("Ёжик в тумане №1");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "\xA8\xE6\xE8\xEA \xE2 \xF2\xF3\xEC\xE0\xED\xE5 \xB9"
                      "1");
    EXPECT_EQ(tarvelo::Cp1251ToUtf8(*bytes), "Ёжик в тумане №1");
}

TEST(Cp1251, TextWithoutAWindows1251FormIsReported) {
    const char* cases[] = {
        "caf\xC3\xA9",      // é: Latin-1 letter missing from the Cyrillic page
        "\xE4\xB8\xAD",     // 中
        "\xF0\x9F\x98\x80", // emoji
        "\xC3",             // truncated sequence
        "\x80",             // lone continuation byte
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // UTF-16 surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "ok\xFF",           // byte that never starts a sequence
    };
    for (const char* text : cases)
        EXPECT_EQ(tarvelo::Utf8ToCp1251(text), std::nullopt) << text;
    EXPECT_EQ(tarvelo::Utf8ToCp1251(""), std::string());
}

} // namespace
