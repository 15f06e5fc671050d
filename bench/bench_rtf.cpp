// The RTF reader on damaged rules files at the size cap: reading into a document, and reading plus
// laying the document out at the rules viewer's width, since layout is where a slow reader's time
// went. Three shapes of file: alternating bold runs (many runs in one paragraph), nothing but
// paragraph marks (many paragraphs), and a plain-text file of nothing but line ends. The sizes are arguments
// in bytes; the peak resident size of the process is reported as a counter (run one benchmark at a time for a
// figure of its own).

#include "media/rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextOption>

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the layout
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
