// What a damaged rules file can make of the document: never taller than Qt can lay out (before the
// bound, each of these small files made the layout run for ever), and never more paragraphs than
// the cap, with the text past the cap kept as lines of the last paragraph.

#include "media/rtf/RtfReader.h"

#include "tests/rtf/RtfTestSupport.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Qt's layout never finishes a document at least this tall (QFIXED_MAX).
constexpr double LayoutLimit = 8388607;

QByteArray Repeated(const QByteArray& head, const QByteArray& piece, int count, const QByteArray& tail) {
    return head + piece.repeated(count) + tail;
}

// A document as the rules viewer makes it: its font and width.
void ReadAsTheViewer(const QByteArray& bytes, QTextDocument& doc) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    doc.setDefaultFont(font);
    doc.setTextWidth(384 - 8);
    ReadRichOrPlainText(bytes, doc);
}

struct TallCase {
    const char* name;
    QByteArray bytes;
};

class TallFiles : public ::testing::TestWithParam<TallCase> {
protected:
    static void SetUpTestSuite() { EnsureGuiApp(); }
};

TEST_P(TallFiles, AreCutShortWhereTheDocumentCanStillBeLaidOut) {
    QTextDocument doc;
    ReadAsTheViewer(GetParam().bytes, doc);
    const double height = doc.size().height();
    EXPECT_LT(height, LayoutLimit);
    // The cut leaves far more than any rules text (about 1 500 pixels) and keeps the beginning.
    EXPECT_GT(height, 50000);
    EXPECT_TRUE(doc.toPlainText().startsWith("start"));
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, TallFiles,
    ::testing::Values(TallCase{"LineBreaksAtTheLargestFont",
                               Repeated("{\\rtf1 start\\fs3276 ", "\\line", 5000, "}")},
                      TallCase{"TextAtTheLargestFont", Repeated("{\\rtf1 start\\fs3276 ", "x ", 5000, "}")},
                      TallCase{"ParagraphsWithTheLargestSpacing",
                               Repeated("{\\rtf1 start\\sb31680\\sa31680 ", "\\par", 5000, "}")},
                      TallCase{"PlainTextOfLineEnds", Repeated("start", "\n", 700000, "")}),
    [](const ::testing::TestParamInfo<TallCase>& info) { return std::string(info.param.name); });

TEST(ParagraphCap, ParagraphsPastTheCapBecomeLinesOfTheLastOne) {
    EnsureGuiApp();
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"rich text", Repeated("{\\rtf1 ", "x\\par ", 12000, "}")},
        {"plain text", Repeated("", "x\n", 12000, "")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        QTextDocument doc;
        ReadAsTheViewer(file.bytes, doc);
        EXPECT_EQ(doc.blockCount(), 10001);
        const QString last = doc.lastBlock().text();
        EXPECT_TRUE(last.startsWith(QStringLiteral("x\u2028x"))) << last.left(10).toStdString();
        EXPECT_EQ(doc.toPlainText().count('x'), 12000); // no text is lost
    }
}

// The shapes of damaged rules file that froze the viewer for seconds to minutes at the 1 MiB cap,
// each made of one piece repeated: a document of bounded size whose every line fits the view.
TEST(DamagedShapes, AtTheSizeCapGiveABoundedDocumentWhoseLinesFitTheView) {
    EnsureGuiApp();
    constexpr int Cap = 1 << 20;
    auto fill = [](QByteArray head, const QByteArray& piece) {
        while (head.size() < Cap)
            head += piece;
        return head.left(Cap);
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"one letter, plain text", QByteArray(Cap, 'a')},
        {"one word in RTF", fill("{\\rtf1\\ansi ", "w")},
        {"groups opened and never closed", fill("{\\rtf1\\ansi ", "{x")},
        {"\\u escapes", fill("{\\rtf1\\ansi ", "\\u1046?")},
        {"closed nesting", fill("{\\rtf1\\ansi ", "{x").left(Cap / 2) + QByteArray(Cap / 2, '}')},
        {"format changes", fill("{\\rtf1\\ansi ", "\\b x\\b0 y")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        QTextDocument doc;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        doc.setDefaultFont(font);
        ReadRichOrPlainText(file.bytes, doc);
        // At most 40 000 characters of text, with a zero-width space after every 200 of a word.
        const QString text = doc.toPlainText();
        const qsizetype breaks = text.count(QChar(0x200B));
        ASSERT_LE(text.size() - breaks, 40000);
        ASSERT_LE(breaks, 40000 / 200);
        EXPECT_GT(text.size() - breaks, 1000) << "a damaged file still shows what it holds";
        // Laid out at the viewer's width with Qt's usual wrapping at word boundaries, no line is
        // wider than the view: a word of thousands of letters would make one line of all of them.
        const qreal width = 384 - 8;
        doc.setTextWidth(width);
        doc.size();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
            for (int i = 0; i < block.layout()->lineCount(); ++i)
                ASSERT_LE(block.layout()->lineAt(i).naturalTextWidth(), width);
    }
}

} // namespace
