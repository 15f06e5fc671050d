/*
 * Tests the RTF reader by feeding it small RTF byte strings and two saved fixture files, then
 * checking the paragraph texts it produces and, at chosen substrings, the character and paragraph
 * formats. Formats are compared as short strings built by CharSummary and BlockSummary, so a check
 * fails on any extra or missing property. Each row of the case table becomes its own parameterised
 * test, named from its description. Separate tests cover very deep group nesting, input that is
 * not RTF, the undo history after reading, plain-text decoding, and Windows code page decoding.
 * Every test that builds a QTextDocument first ensures a GUI application exists.
 */
#include "media/rtf/RtfReader.h"
#include "media/rtf/RtfCodePages.h"

#include "tests/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <vector>

namespace {

// A check of the format found at the first occurrence of text in the document; block chooses the
// paragraph format over the character format.
struct Probe {
    const char* text;    // UTF-8 substring of the document
    std::string summary; // CharSummary, or BlockSummary when block is true
    // Chars and Para always set this explicitly; the default only matters for a Probe built
    // directly.
    bool block = false;
};

// One row of the case table. A case with no probes checks only the joined paragraph text.
struct Case {
    // Also becomes the test name after non-alphanumeric characters turn into underscores, so two
    // names that differ only in punctuation would give the same test name.
    const char* name;
    QByteArray rtf;
    const char* text; // UTF-8; paragraphs joined by '\n'
    // Each probe is checked in order, and all of them run even after one fails.
    std::vector<Probe> probes;
};

// Builds a probe whose expectation is a CharSummary string such as "b i 12pt".
Probe Chars(const char* text, std::string summary) {
    return {text, std::move(summary), false};
}
// Builds a probe whose expectation is a BlockSummary string such as "center top=20".
Probe Para(const char* text, std::string summary) {
    return {text, std::move(summary), true};
}

// Built once on first call and kept for the whole run. The instantiation reads its size at
// registration, and the test body and name generator index it, so a row's position is its
// parameter.
const std::vector<Case>& Cases() {
    // Sizes are in half points: \fs28 gives 14pt and \fs17 gives 8.5pt. \fs0 changes nothing, so z
    // keeps 8.5pt. Indents are twips over 15 in pixels: \li1500 gives left=100 and \fi-150 gives
    // indent=-10. For the hanging line, \fi-900 would give -60, but with \li300 only 20 pixels of
    // margin exist, so the indent is held at -20.
    static const std::vector<Case> cases = {
        {"plain group", "{\\rtf1 Hello}", "Hello", {Chars("Hello", "12pt"), Para("Hello", "unset")}},
        {"paragraphs, last par leaves no empty paragraph", "{\\rtf1 A\\par B\\par}", "A\nB", {}},
        {"empty paragraphs kept", "{\\rtf1 A\\par\\par B}", "A\n\nB", {}},
        {"line ends in the file are not text", "{\\rtf1 Ab\r\ncd\n}", "Abcd", {}},
        {"line and tab", "{\\rtf1 A\\line B\\tab C}", "A\u2028B\tC", {}},
        {"toggles and their 0 forms",
         "{\\rtf1 \\b B\\b0 \\i I\\i0 \\ul U\\ulnone \\strike S\\strike0 \\uldb W\\ul0 N}",
         "BIUSWN",
         {Chars("B", "b 12pt"), Chars("I", "i 12pt"), Chars("U", "u 12pt"), Chars("S", "s 12pt"),
          Chars("W", "u 12pt"), Chars("N", "12pt")}},
        {"groups restore character properties",
         "{\\rtf1 a{\\b\\i b}c}",
         "abc",
         {Chars("b", "b i 12pt"), Chars("c", "12pt")}},
        {"plain resets character properties",
         "{\\rtf1\\b\\fs40 x\\plain y}",
         "xy",
         {Chars("x", "b 20pt"), Chars("y", "12pt")}},
        {"font size in half points",
         "{\\rtf1\\fs28 x\\fs17 y\\fs0 z}",
         "xyz",
         {Chars("x", "14pt"), Chars("y", "8.5pt"), Chars("z", "8.5pt")}},
        {"fonts from the table, deff by default",
         "{\\rtf1\\deff1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss{\\*\\panose 0}Arial;}}"
         "x\\f0 y}",
         "xy",
         {Chars("x", "12pt Arial"), Chars("y", "12pt Times New Roman")}},
        {"font table without inner groups",
         "{\\rtf1{\\fonttbl\\f0\\fnil Sans;\\f1\\fnil Serif;}\\f1 x}",
         "x",
         {Chars("x", "12pt Serif")}},
        {"colours from the table; index 0 is the default colour",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf2 x\\cf0 y\\cf9 z"
         "\\cf1\\highlight2 w}",
         "xyzw",
         {Chars("x", "12pt fg#0000ff"), Chars("y", "12pt"), Chars("z", "12pt"),
          Chars("w", "12pt fg#ff0000 bg#0000ff")}},
        {"ansicpg 1251 bytes",
         "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'a8\\'b8}",
         "Привет Ёё",
         {}},
        {"ansicpg 1252 bytes", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}", "café € “q”", {}},
        {"font charset decides the code page",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
         "\\'e9\\f1\\'e9\\f0\\'e9}",
         "éйé",
         {}},
        {"double-byte code page pairs", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}", "あい", {}},
        {"raw 8-bit text in the code page", "{\\rtf1\\ansicpg1251 \xcc\xe8\xf0}", "Мир", {}},
        {"raw UTF-8 under code page 65001", "{\\rtf1\\ansicpg65001 Мир}", "Мир", {}},
        {"unicode with one fallback character", "{\\rtf1 \\u1055?\\u1088?\\'3f!}", "Пр?!", {}},
        {"uc2 skips two fallback characters, hex bytes count as one",
         "{\\rtf1\\uc2 \\u1055\\'cf\\'f0x\\uc0\\u1056 y}",
         "ПxРy",
         {}},
        {"fallback skipping ends with the group", "{\\rtf1{\\uc3\\u1055 a}bc}", "Пbc", {}},
        {"negative unicode and surrogate pairs",
         "{\\rtf1\\u-4064?\\u-10179?\\u-8704?}",
         "\xef\x80\xa0\xf0\x9f\x98\x80",
         {}},
        {"lone surrogate becomes a replacement character", "{\\rtf1\\u-10179?x}", "\xef\xbf\xbdx", {}},
        {"special characters",
         "{\\rtf1 a\\~b\\-c\\_d\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}",
         "a\u00a0bc\u2011d\u2014\u2013\u2018\u2019\u201c\u201d\u2022",
         {}},
        {"escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\}", "{x}\\", {}},
        {"alignments",
         "{\\rtf1 U\\par\\qc C\\par\\qr R\\par\\qj J\\par\\pard L\\par\\ql\\qc M}",
         "U\nC\nR\nJ\nL\nM",
         {Para("U", "unset"), Para("C", "center"), Para("R", "right"), Para("J", "justify"),
          Para("L", "left"), Para("M", "center")}},
        {"paragraph properties in force at the par apply to the paragraph",
         "{\\rtf1\\pard A\\qc\\par B{\\qr\\par}}",
         "A\nB",
         {Para("A", "center"), Para("B", "right")}},
        {"indents and spacing in twips",
         "{\\rtf1\\pard\\li1500\\ri300\\fi-150\\sb300\\sa150 x\\par\\pard y}",
         "x\ny",
         {Para("x", "left left=100 right=20 indent=-10 top=20 bottom=10"), Para("y", "left")}},
        {"a hanging first line stops at the page edge",
         "{\\rtf1\\fi-900\\li300 x}",
         "x",
         {Para("x", "unset left=20 indent=-20")}},
        {"skipped destinations",
         "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator G;}"
         "{\\*\\unknown U}{\\header H}x{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt link}}"
         "{\\pict\\pngblip 89504e47}}",
         "xlink",
         {}},
        {"unknown words are ignored, their text is kept", "{\\rtf1{\\foo bar}\\zzz baz}", "barbaz", {}},
        {"binary data is skipped, braces included", "{\\rtf1{\\pict\\bin6 }}{\\\\x}a}", "a", {}},
        {"bullet text of lists is shown", "{\\rtf1{\\pntext\\f0 1.\\tab}one}", "1.\tone", {}},
        {"table cells and rows",
         "{\\rtf1\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row c}",
         "a\tb\t\nc",
         {}},
        {"hidden text", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", "abd", {}},
        {"text after the document's group is not read", "{\\rtf1 a}b{c}", "a", {}},
        {"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb", {}},
        {"leading byte-order mark and white space", "\xef\xbb\xbf \r\n{\\rtf1 ok}", "ok", {}},
        // Damaged input: whatever can be read is shown.
        {"missing closing braces", "{\\rtf1 {\\b abc", "abc", {Chars("abc", "b 12pt")}},
        {"cut inside a hex byte", "{\\rtf1 x\\'4", "x", {}},
        {"cut after a backslash", "{\\rtf1 x\\", "x", {}},
        {"cut inside a word", "{\\rtf1 x\\pa", "x", {}},
        {"broken hex byte", "{\\rtf1 \\'zzq\\'4z}", "zzqz", {}},
        {"huge numbers saturate",
         "{\\rtf1\\fs99999999999999999999 x\\u99999999999?y\\li-99999999999 z}",
         "xyz",
         {Chars("x", "1638pt"), Para("z", "unset")}},
        {"huge bin count stops at the end", "{\\rtf1 a\\bin99999999999 bcd}", "a", {}},
        {"negative bin count skips nothing", "{\\rtf1 \\bin-5 a}", "a", {}},
        {"huge uc is bounded", "{\\rtf1\\uc999999\\u1055 0123456789abcdefXY}", "ПXY", {}},
        {"colour components out of range are clamped",
         "{\\rtf1{\\colortbl;\\red999\\green-4\\blue7;}\\cf1 x}",
         "x",
         {Chars("x", "12pt fg#ff0007")}},
    };
    // Returned by reference, which stays valid because the vector is a function-local static.
    return cases;
}

class RtfCases : public ::testing::TestWithParam<std::size_t> {
protected:
    // Runs once before the first case of the suite, so every case shares one QGuiApplication.
    static void SetUpTestSuite() { EnsureGuiApp(); }
};

TEST_P(RtfCases, GivesTheTextAndFormatting) {
    // The parameter is an index from 0 to Cases().size() - 1, given by the Range below.
    const Case& c = Cases()[GetParam()];
    // Adds the case's description to every failure reported in this scope.
    SCOPED_TRACE(c.name);
    // A fresh document per case, so no format carries over between rows.
    QTextDocument doc;
    // ASSERT rather than EXPECT: if the reader rejects the bytes, the text and probe checks would
    // only add noise.
    ASSERT_TRUE(ReadRtf(c.rtf, doc));
    // Compared as std::string so a failure prints readable UTF-8.
    EXPECT_EQ(BlockTexts(doc).toStdString(), std::string(c.text));
    for (const Probe& probe : c.probes) {
        // Probe texts are UTF-8 literals, which the summaries search for as QString.
        const QString text = QString::fromUtf8(probe.text);
        if (probe.block)
            EXPECT_EQ(BlockSummary(doc, text), probe.summary) << "paragraph of " << probe.text;
        else
            EXPECT_EQ(CharSummary(doc, text), probe.summary) << "characters " << probe.text;
    }
}

// Range's end is exclusive, so every row from 0 to size - 1 is instantiated once.
INSTANTIATE_TEST_SUITE_P(Table, RtfCases, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             // The cast keeps std::isalnum away from negative char values. For
                             // example, "plain group" becomes "plain_group".
                             for (char ch : std::string(Cases()[info.param].name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Checks that 100000 nested groups neither lose text nor leave bold in force once they all close.
TEST(RtfReader, DeepNestingKeepsTextAndRestoresStateAfterward) {
    EnsureGuiApp();
    QByteArray rtf = "{\\rtf1 ";
    // The space after \b ends the control word and is not text; the space before y is, which gives
    // "x y".
    rtf += QByteArray(100000, '{') + "\\b x" + QByteArray(100000, '}') + " y}";
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(rtf, doc));
    EXPECT_EQ(BlockTexts(doc), "x y");
    EXPECT_EQ(CharSummary(doc, "x"), "b 12pt");
    EXPECT_EQ(CharSummary(doc, "y"), "12pt");
}

// The three inputs are empty bytes, RTF that does not start at the first byte, and a header cut
// short. Each must be refused by both IsRtf and ReadRtf.
TEST(RtfReader, NonRtfLeavesTheDocumentUntouched) {
    EnsureGuiApp();
    QTextDocument doc;
    doc.setPlainText("before");
    for (const QByteArray& bytes : {QByteArray(), QByteArray("plain {\\rtf1 x}"), QByteArray("{\\rt")}) {
        EXPECT_FALSE(IsRtf(bytes));
        EXPECT_FALSE(ReadRtf(bytes, doc));
        // A refused read must keep the earlier content rather than clear it.
        EXPECT_EQ(doc.toPlainText(), "before");
    }
}

// The reader's changes must not become undo steps, yet undo stays enabled for later edits.
TEST(RtfReader, FillingLeavesNothingToUndo) {
    EnsureGuiApp();
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf("{\\rtf1 a\\par b}", doc));
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_TRUE(doc.isUndoRedoEnabled());
}

// The rows expect CRLF and lone CR to become '\n', a leading UTF-8 byte-order mark to be dropped,
// non-UTF-8 bytes to be read as Windows-1251, and NUL bytes to be removed.
TEST(PlainText, DecodesUtf8OrWindows1251) {
    struct Row {
        QByteArray bytes;
        const char* text;
    };
    const Row rows[] = {
        {"Rules\r\nof the game\rend", "Rules\nof the game\nend"},
        {"\xef\xbb\xbf\xd0\x9f\xd1\x80\xd0\xb0\xd0\xb2\xd0\xb8\xd0\xbb\xd0\xb0", "Правила"},
        {"\xcf\xf0\xe0\xe2\xe8\xeb\xe0 \xb8", "Правила ё"},
        {QByteArray("a\0b", 3), "ab"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecodePlainText(row.bytes).toStdString(), std::string(row.text));
}

TEST(PlainText, ReadRichOrPlainTextChoosesByContent) {
    EnsureGuiApp();
    QTextDocument doc;
    // Returns false because the bytes do not start like RTF, even though they contain braces and a
    // control word.
    EXPECT_FALSE(ReadRichOrPlainText("Line one\n{\\b not rtf}\n", doc));
    // The trailing '\n' in the input leaves an empty last paragraph, which the join shows as a
    // final '\n'.
    EXPECT_EQ(BlockTexts(doc), "Line one\n{\\b not rtf}\n");
    EXPECT_EQ(BlockSummary(doc, "Line one"), "unset"); // follows the view's default alignment
    // The same document is reused, so the rich read must replace the plain text rather than append
    // to it.
    EXPECT_TRUE(ReadRichOrPlainText("{\\rtf1\\b Rich}", doc));
    EXPECT_EQ(BlockTexts(doc), "Rich");
    EXPECT_EQ(CharSummary(doc, "Rich"), "b 12pt");
}

TEST(CodePages, DecodesWindowsCodePagesAndMarksBadBytes) {
    QByteArray upper;
    QString cyrillic;
    // Builds the expected upper half of code page 1251: byte b maps to U+0410 + (b - 0xC0). So
    // 0xC0 gives U+0410 and 0xFF gives U+044F, 64 letters in order.
    for (int b = 0xC0; b <= 0xFF; ++b) {
        upper.append(static_cast<char>(b));
        cyrillic.append(QChar(0x0410 + b - 0xC0));
    }
    EXPECT_EQ(DecodeCodePage(1251, upper), cyrillic);
    struct Row {
        int codePage;
        QByteArray bytes;
        const char* text;
    };
    // Bytes with no character, and a lead byte whose trail byte is missing, each become U+FFFD.
    // Code page 0 and an unknown number both decode like 1252.
    const Row rows[] = {
        {1252, "\x80\x81\xe9", "€\xef\xbf\xbd\xc3\xa9"}, // 0x81 has no character in 1252
        {1251, "\x98x", "\xef\xbf\xbdx"},
        {1250, "\x8a", "Š"},
        {932, "\x82\xa0\x82", "あ\xef\xbf\xbd"}, // a lead byte without its trail byte
        {99999, "\xe9", "é"},                    // unknown code page: 1252
        {0, "\xe9", "é"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecodeCodePage(row.codePage, row.bytes).toStdString(), std::string(row.text))
            << "code page " << row.codePage;
}

} // namespace

namespace {

// The rules texts written as HTML (rules-*.html beside the fixtures) and saved by LibreOffice Writer
// 7.4 as RTF: `libreoffice --headless --infilter="HTML (StarWriter)" --convert-to rtf rules-en.html`.
struct WriterFixture {
    // Resolved by ReadFixture under tests/rtf in the source folder.
    const char* file;
    std::vector<const char*> paragraphs; // UTF-8 starts of the seven paragraphs
    // Substrings whose paragraph and character formats are checked. Each must occur in the
    // document, or the summaries report <missing>.
    const char* heading;
    const char* bold;
    const char* coloured;
    const char* underlined;
};

// Lets gtest print a parameter as its file name instead of a dump of the struct's bytes.
void PrintTo(const WriterFixture& fixture, std::ostream* out) {
    *out << fixture.file;
}

class WriterFixtures : public ::testing::TestWithParam<WriterFixture> {
protected:
    static void SetUpTestSuite() { EnsureGuiApp(); }
};

TEST_P(WriterFixtures, KeepTextAndFormatting) {
    const WriterFixture& f = GetParam();
    // ReadFixture gives empty bytes when the file cannot be opened, which this assertion turns
    // into a clear failure.
    const QByteArray bytes = ReadFixture(f.file);
    ASSERT_FALSE(bytes.isEmpty()) << f.file;
    QTextDocument doc;
    ASSERT_TRUE(ReadRtf(bytes, doc));

    // One entry per paragraph, since BlockTexts joins paragraphs with '\n' and line breaks inside
    // one stay U+2028.
    const QStringList paragraphs = BlockTexts(doc).split('\n');
    // Must hold before the loop below indexes paragraphs by the fixture's positions.
    ASSERT_EQ(paragraphs.size(), static_cast<qsizetype>(f.paragraphs.size()))
        << BlockTexts(doc).toStdString();
    // Only each paragraph's start is listed, so startsWith is enough and the rest of the wording
    // may change.
    for (std::size_t i = 0; i < f.paragraphs.size(); ++i)
        EXPECT_TRUE(paragraphs[static_cast<qsizetype>(i)].startsWith(QString::fromUtf8(f.paragraphs[i])))
            << paragraphs[static_cast<qsizetype>(i)].toStdString();
    // Nothing of the tables, styles or document information leaks into the text.
    for (const char* leak :
         {"\\", "{", "}", "Liberation", "Heading", "Default Page Style", "LibreOffice", "?"})
        EXPECT_FALSE(doc.toPlainText().contains(QString::fromLatin1(leak))) << leak;

    const QString heading = QString::fromUtf8(f.heading);
    EXPECT_EQ(BlockSummary(doc, heading), "center top=16 bottom=8");
    EXPECT_EQ(CharSummary(doc, heading), "b 24pt Liberation Serif");
    // The third paragraph's expected format. The bottom margin is a fractional pixel count,
    // matched as BlockSummary formats it.
    EXPECT_EQ(BlockSummary(doc, QString::fromUtf8(f.paragraphs[2])), "justify bottom=9.33333");
    EXPECT_EQ(BlockSummary(doc, QString::fromUtf8(f.bold)), "left left=96 bottom=9.33333");
    EXPECT_EQ(CharSummary(doc, QString::fromUtf8(f.bold)), "b 12pt Liberation Serif");
    EXPECT_EQ(BlockSummary(doc, QString::fromUtf8(f.coloured)), "right bottom=9.33333");
    EXPECT_EQ(CharSummary(doc, QString::fromUtf8(f.coloured)), "12pt Liberation Serif fg#c00000");
    EXPECT_EQ(CharSummary(doc, QString::fromUtf8(f.underlined)), "u 12pt Liberation Serif");
}

INSTANTIATE_TEST_SUITE_P(
    LibreOffice, WriterFixtures,
    ::testing::Values(
        WriterFixture{"rules-en.rtf",
                      {"Tarvelo: rules of the game", "A number-picking game", "A square board of digits",
                       "The first side always", "The second side always", "The match ends as soon",
                       "Winning opens the next picture of the category \u2013 good luck!"},
                      "Tarvelo: rules",
                      "The first side",
                      "The match ends",
                      "Winning"},
        WriterFixture{"rules-ru.rtf",
                      {"Tarvelo: правила игры", "Игра в числа", "Квадратное поле из цифр",
                       "Первая сторона всегда", "Вторая сторона всегда", "Партия заканчивается, как только",
                       "Победа открывает следующую картинку категории \u2013 удачи! Ёжик «ёлка»."},
                      "Tarvelo: правила",
                      "Первая сторона",
                      "Партия заканчивается",
                      "Победа"}),
    [](const ::testing::TestParamInfo<WriterFixture>& info) {
        // Names by position: index 0 is English and every other index is Russian, so a third
        // fixture would repeat a test name.
        return info.index == 0 ? std::string("English") : std::string("Russian");
    });

} // namespace
