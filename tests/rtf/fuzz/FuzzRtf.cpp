// libFuzzer target: any byte string as a rules file, read as the rules viewer reads it. The reader
// must choose RTF exactly when the bytes start like RTF, give at most one character per input byte,
// keep to its paragraph cap, and, for a share of the inputs, leave a document that Qt can lay out
// at the viewer's width (a taller one makes the layout run for ever, which the fuzzer reports as a
// timeout).

#include "media/rtf/RtfReader.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's layout never finishes a document at least this tall (QFIXED_MAX).
constexpr double LayoutLimit = 8388607;
constexpr int ViewerWidth = 384 - 8;

void EnsureGuiApp() {
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives for the whole run
}

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnsureGuiApp();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    doc.setDefaultFont(font);
    const bool rich = ReadRichOrPlainText(bytes, doc);
    if (rich != IsRtf(bytes))
        Fault("read as RTF or not against IsRtf");
    // Paragraph ends count as characters too: each stands for at least one byte of input. The reader
    // adds one break opportunity after every 200 characters of an unbroken word.
    if (doc.characterCount() - 1 > static_cast<int>(size + size / 200))
        Fault("more characters than input bytes and word breaks");
    if (doc.blockCount() > 10001)
        Fault("more paragraphs than the cap");
    if (size > 0 && data[size - 1] % 4 == 0) { // laying out costs more than reading
        doc.setTextWidth(ViewerWidth);
        if (doc.size().height() >= LayoutLimit)
            Fault("document too tall to lay out");
    }
    return 0;
}
