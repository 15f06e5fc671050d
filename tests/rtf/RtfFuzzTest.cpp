// A bounded randomized run: real and hand-written RTF, damaged by random edits, must read without a
// crash (the suite also runs under AddressSanitizer) and give at most one character per input byte,
// which catches text read twice or out of a loop that went wrong.

#include "media/rtf/RtfReader.h"

#include "tests/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <random>
#include <vector>

namespace {

const char* const Pieces[] = {
    "{",
    "}",
    "\\",
    "\\'",
    "\\'e9",
    "\\'8",
    "\\u",
    "\\u-",
    "\\uc",
    "\\uc0",
    "\\bin",
    "\\bin3 ",
    "\\*",
    "\\par",
    "\\pard",
    "\\plain",
    "\\fonttbl",
    "\\colortbl",
    "\\red",
    "\\f",
    "\\fcharset204",
    "\\cf",
    "\\fs",
    "\\li",
    "\\fi-",
    "\\qc",
    "\\b",
    "\\ul0",
    "\\v",
    "\\line",
    "\\tab",
    "\\ansicpg932",
    "\\ansicpg1251",
    "\\pict",
    "-",
    "0",
    "4294967296",
    "99999999999999999999",
    ";",
    " ",
    "\r\n",
    "\xcf",
    "\xff",
    "\x82",
};

QByteArray Mutate(QByteArray bytes, std::mt19937& rng) {
    std::uniform_int_distribution<int> edits(1, 8);
    const int count = edits(rng);
    for (int e = 0; e < count; ++e) {
        const qsizetype size = bytes.size();
        std::uniform_int_distribution<qsizetype> at(0, size);
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0: // insert a piece of RTF syntax
            bytes.insert(at(rng),
                         Pieces[std::uniform_int_distribution<std::size_t>(0, std::size(Pieces) - 1)(rng)]);
            break;
        case 1: // overwrite a byte with any byte
            if (size > 0)
                bytes[std::uniform_int_distribution<qsizetype>(0, size - 1)(rng)] =
                    static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            break;
        case 2: { // delete a stretch
            const qsizetype from = at(rng);
            bytes.remove(from, std::uniform_int_distribution<qsizetype>(0, 16)(rng));
            break;
        }
        case 3: // cut the file short
            bytes.truncate(at(rng));
            break;
        case 4: { // repeat a stretch
            const qsizetype from = at(rng);
            const QByteArray stretch = bytes.mid(from, std::uniform_int_distribution<qsizetype>(1, 64)(rng));
            bytes.insert(at(rng), stretch.repeated(std::uniform_int_distribution<int>(1, 20)(rng)));
            break;
        }
        }
    }
    return bytes;
}

TEST(RtfFuzz, DamagedInputsReadWithoutFaults) {
    EnsureGuiApp();
    std::vector<QByteArray> seeds = {
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1 Times;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc\\b\\fs28 \\'cf\\'f0\\'e0\\'e2\\'e8\\'eb\\'e0\\par"
        "\\pard\\li300\\fi-150\\cf1\\uc1\\u1055?\\u-10179?\\u-8704? {\\i x}\\line\\tab y\\par}",
        "{\\rtf1{\\*\\generator g;}{\\info{\\title t}}{\\pict\\bin4 {}{}}\\ansicpg932\\'82\\'a0{\\field"
        "{\\*\\fldinst HYPERLINK}{\\fldrslt link}}\\trowd\\cellx9 a\\cell\\row}",
    };
    for (const char* name : {"rules-en.rtf", "rules-ru.rtf"}) {
        const QByteArray fixture = ReadFixture(name);
        ASSERT_FALSE(fixture.isEmpty()) << name;
        seeds.push_back(fixture);
    }

    std::mt19937 rng(20261215);
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray& seed = seeds[static_cast<std::size_t>(round) % seeds.size()];
        QByteArray input = Mutate(seed, rng);
        if (round % 2 == 0 && !IsRtf(input)) // keep most inputs on the RTF path
            input.prepend("{\\rtf1 ");
        QTextDocument doc;
        const bool rtf = ReadRichOrPlainText(input, doc);
        EXPECT_EQ(rtf, IsRtf(input));
        // Paragraph ends count as characters too: each stands for at least one byte of input. The
        // zero-width spaces that break overlong words stand for none.
        const qsizetype breaks = doc.toPlainText().count(QChar(0x200B));
        ASSERT_LE(doc.characterCount() - 1 - breaks, input.size()) << "round " << round;
    }
}

TEST(RtfFuzz, RandomBytesAfterTheHeaderReadWithoutFaults) {
    EnsureGuiApp();
    std::mt19937 rng(77);
    for (int round = 0; round < 1000; ++round) {
        QByteArray input = "{\\rtf1";
        const int length = std::uniform_int_distribution<int>(0, 2000)(rng);
        // Mostly the bytes that steer the reader, so that the random walk reaches deep states.
        const char steering[] = "{}\\'uc0123456789-abfilnpqrs ;*";
        for (int i = 0; i < length; ++i) {
            const bool any = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
            input.append(
                any ? static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng))
                    : steering[std::uniform_int_distribution<std::size_t>(0, sizeof steering - 2)(rng)]);
        }
        QTextDocument doc;
        ASSERT_TRUE(ReadRtf(input, doc));
        ASSERT_LE(doc.characterCount() - 1, input.size()) << "round " << round;
    }
}

} // namespace
