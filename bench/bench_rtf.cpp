// The RTF reader on damaged rules files at the size cap: reading into a document, and reading plus
// laying the document out at the rules viewer's width, since layout is where a slow reader's time
// went. Three shapes of file: alternating bold runs (many runs in one paragraph), nothing but
// paragraph marks (many paragraphs), and a plain-text file of nothing but line ends. The sizes are arguments
// in bytes; the peak resident size of the process is reported as a counter (run one benchmark at a time for a
// figure of its own).
//
// Then the rules viewer as the player meets it, on every shape of damaged rules file at the 1 MB cap:
// the real window at its size is shown on a help.1 of that shape and painted (F1 to the viewer on
// screen), then closed; "open_ms" and "close_ms" are the two times per iteration.

#include "media/rtf/RtfReader.h"
#include "session/GameHost.h"
#include "ui/Prompt.h"
#include "ui/RulesViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextOption>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>

namespace {

// The viewer's client width and font (see the rules viewer).
constexpr int ViewerWidth = 384 - 8;

QByteArray BoldRuns(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
    while (bytes.size() < size - 1)
        bytes += "\\b bold\\b0  plain ";
    bytes += '}';
    return bytes;
}

QByteArray ParagraphMarks(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    while (bytes.size() < size - 1)
        bytes += "\\par";
    bytes += '}';
    return bytes;
}

QByteArray LineEnds(qsizetype size) {
    return QByteArray(size, '\n');
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Read(benchmark::State& state, QByteArray (*make)(qsizetype), bool layOut) {
    const QByteArray bytes = make(state.range(0));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        QTextOption option = doc.defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(option);
        if (layOut)
            doc.setTextWidth(ViewerWidth);
        ReadRichOrPlainText(bytes, doc);
        if (layOut)
            benchmark::DoNotOptimize(doc.documentLayout()->documentSize()); // lays out every block
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ReadBoldRuns(benchmark::State& state) {
    Read(state, BoldRuns, false);
}
void BM_ReadAndLayOutBoldRuns(benchmark::State& state) {
    Read(state, BoldRuns, true);
}
void BM_ReadParagraphMarks(benchmark::State& state) {
    Read(state, ParagraphMarks, false);
}
void BM_ReadAndLayOutParagraphMarks(benchmark::State& state) {
    Read(state, ParagraphMarks, true);
}
void BM_ReadPlainLineEnds(benchmark::State& state) {
    Read(state, LineEnds, false);
}
void BM_ReadAndLayOutPlainLineEnds(benchmark::State& state) {
    Read(state, LineEnds, true);
}

// 16 KB to the 1 MB cap.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadBoldRuns)->Apply(Sizes);
BENCHMARK(BM_ReadAndLayOutBoldRuns)->Apply(Sizes);
BENCHMARK(BM_ReadParagraphMarks)->Apply(Sizes);
BENCHMARK(BM_ReadAndLayOutParagraphMarks)->Apply(Sizes);
BENCHMARK(BM_ReadPlainLineEnds)->Apply(Sizes);
BENCHMARK(BM_ReadAndLayOutPlainLineEnds)->Apply(Sizes);

// ---- The viewer on every shape of damaged rules file ----

constexpr qsizetype Cap = 1 << 20; // the viewer's size limit, 1 MiB

// Of one letter and nothing else: no RTF header, no line end, no space.
QByteArray OneLetterPlain(qsizetype size) {
    return QByteArray(size, 'a');
}

// An RTF file whose text is one word of a megabyte.
QByteArray OneWordRtf(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    bytes += QByteArray(size - bytes.size() - 1, 'w');
    return bytes + '}';
}

// Groups opened and never closed, a letter in each.
QByteArray UnclosedGroups(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    while (bytes.size() < size - 1)
        bytes += "{x";
    return bytes.left(size);
}

// A megabyte of \u escapes, each with its one fallback character.
QByteArray UnicodeEscapes(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    while (bytes.size() < size - 12)
        bytes += "\\u1046?";
    return bytes + '}';
}

// Groups nested to a depth of thousands and closed again, a letter in each.
QByteArray ClosedNesting(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    const qsizetype depth = (size - 16) / 3;
    for (qsizetype i = 0; i < depth; ++i)
        bytes += "{x";
    bytes += QByteArray(depth, '}');
    return bytes + '}';
}

// \bin with a huge count and with a negative one, then text.
QByteArray BinCounts(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi text\\bin-5 more ";
    while (bytes.size() < size - 40)
        bytes += "words and \\bin2xy words ";
    return bytes + "\\bin999999999999 rest}";
}

// Surrogate pairs and lone halves in \u escapes.
QByteArray Surrogates(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    while (bytes.size() < size - 40)
        bytes += "\\u-10179?\\u-8704? \\u-10179? x\\u-8704? ";
    return bytes + '}';
}

// Short paragraphs of one word, far more of them than the paragraph cap.
QByteArray ShortParagraphs(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    while (bytes.size() < size - 1)
        bytes += "word\\par ";
    return bytes + '}';
}

// Words with spaces in one paragraph.
QByteArray WordsAndSpaces(qsizetype size) {
    QByteArray bytes = "{\\rtf1\\ansi ";
    while (bytes.size() < size - 16)
        bytes += "word and more ";
    return bytes + '}';
}

class Texts : public LanguageSource {
public:
    QString LanguageText(int) const override { return QStringLiteral("Game rules"); }
    int LanguageIndex() const override { return 1; }
};

class PrintingPrompt : public Prompt {
public:
    void info(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

void Viewer(benchmark::State& state, QByteArray (*make)(qsizetype)) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("help.1")));
    const QByteArray bytes = make(Cap).left(Cap); // the largest file the viewer reads
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write help.1");
        return;
    }
    file.close();
    Texts texts;
    PrintingPrompt prompt;
    RulesViewer viewer(texts, prompt, folder.path());
    double openMs = 0;
    double closeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        viewer.show(); // reads help.1 and fills the view
        if (!QTest::qWaitForWindowExposed(&viewer))
            state.SkipWithError("the viewer was not shown");
        viewer.repaint(); // the first paint lays out what is on screen
        QCoreApplication::processEvents();
        const qint64 open = timer.nsecsElapsed();
        timer.restart();
        viewer.close();
        QCoreApplication::processEvents();
        const qint64 close = timer.nsecsElapsed();
        state.SetIterationTime(double(open + close) / 1e9);
        openMs += double(open) / 1e6;
        closeMs += double(close) / 1e6;
    }
    state.counters["open_ms"] = benchmark::Counter(openMs, benchmark::Counter::kAvgIterations);
    state.counters["close_ms"] = benchmark::Counter(closeMs, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The reader alone and the reader with the whole layout, on the shapes that were slow.
BENCHMARK_CAPTURE(Read, OneLetterPlain, OneLetterPlain, true)->Arg(Cap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, OneWordRtf, OneWordRtf, false)->Arg(Cap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, OneWordRtfLaidOut, OneWordRtf, true)->Arg(Cap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, UnclosedGroups, UnclosedGroups, false)->Arg(Cap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, UnclosedGroupsLaidOut, UnclosedGroups, true)->Arg(Cap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, UnicodeEscapes, UnicodeEscapes, false)->Arg(Cap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read, UnicodeEscapesLaidOut, UnicodeEscapes, true)->Arg(Cap)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Viewer, OneLetterPlain, OneLetterPlain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, OneWordRtf, OneWordRtf)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, UnclosedGroups, UnclosedGroups)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, UnicodeEscapes, UnicodeEscapes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, ClosedNesting, ClosedNesting)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, BinCounts, BinCounts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, Surrogates, Surrogates)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, WordsAndSpaces, WordsAndSpaces)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, BoldRuns, BoldRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, ParagraphMarks, ParagraphMarks)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, ShortParagraphs, ShortParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Viewer, LineEnds, LineEnds)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the layout, and the viewer's window
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
