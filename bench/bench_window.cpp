// The main window's costs: start-up to the first painted board area with every picture decoded,
// peak memory, decoding the pictures a start-up reads, one animation tick, and a player's click up
// to the computer's reply on 7 x 7.
// Reads the runtime folder the build laid out, on Qt's offscreen platform unless another is chosen.

#include "bench/RuntimeFolder.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Random.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "media/pictures/StartupPictures.h"
#include "session/GameHost.h"
#include "ui/BoardArea.h"
#include "ui/BoardRenderer.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace {

class SilentPrompt : public Prompt {
public:
    void info(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "error box: %s\n", qPrintable(text)); }
};

// The same digits for every board, so every round of a benchmark plays the same position.
class RepeatingRandom : public tarvelo::RandomSource {
public:
    void SeedFromClock() override { engine_.seed(20261215); }
    int Uniform(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

private:
    std::mt19937 engine_;
};

// Seconds since this process was started by the kernel (jiffy resolution).
double SecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

SilentPrompt prompt;
std::unique_ptr<GameWindows> windows;

MainWindow& Window() {
    return windows->Main();
}

void Click(QPoint client) {
    auto* area = Window().findChild<BoardArea*>(QStringLiteral("boardArea"));
    QWidget* target = area->childAt(client);
    if (target == nullptr)
        target = area;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(area, client));
}

// A 7 x 7 single game (picture 5) as it stands before the player's first move.
void StartSevenBySeven() {
    ChoosePlayerHost& host = windows->Session();
    host.SinglePlayerChosen(1, QStringLiteral("Bench"));
    auto* thumbnail = Window().findChild<QWidget*>(QStringLiteral("thumbnail5"));
    Click(thumbnail->geometry().center());
}

// One frame of the line animation, drawn on the window: the timer fires as fast as it can.
void BM_AnimationTick(benchmark::State& state) {
    StartSevenBySeven();
    auto* timer = Window().findChild<QTimer*>(QStringLiteral("animationTimer"));
    int ticks = 0;
    const QMetaObject::Connection counting = QObject::connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer->setInterval(0);
    for (auto _ : state) {
        const int before = ticks;
        while (ticks == before)
            QCoreApplication::processEvents();
    }
    QObject::disconnect(counting);
    timer->setInterval(80);
}
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMicrosecond);

void BM_ClickToComputerReply7x7(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        StartSevenBySeven();
        const BoardImages& images =
            Window().findChild<BoardRenderer*>(QStringLiteral("boardRenderer"))->Images();
        const int row = windows->Session().CurrentMatch().State().CursorRow;
        state.ResumeTiming();
        // The player takes the cell of column 1 in the opening row; the computer answers in column 1.
        Click({images.CellWidth / 2, 50 + (row - 1) * images.CellHeight + 5});
    }
}
BENCHMARK(BM_ClickToComputerReply7x7)->Unit(benchmark::kMillisecond);

// Every picture a start-up reads, decoded on the threads the game uses and this one, as the main
// window takes them. Process time counts the work of every thread.
void BM_StartupPictures(benchmark::State& state) {
    for (auto _ : state) {
        StartupPictures pictures(QString::fromUtf8(bench::RuntimeFolder()));
        const StartupPictureSet set = pictures.Take();
        if (!set.firstError.isEmpty())
            state.SkipWithError(qPrintable(set.firstError));
    }
}
BENCHMARK(BM_StartupPictures)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const double atMain = SecondsSinceProcessStart();
    QElapsedTimer phase;
    phase.start();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The game's own files straight from the runtime folder; the player's files, with one player
    // who may play picture 5, in a folder of the benchmark's own.
    QTemporaryDir dir;
    {
        tarvelo::SettingsRecord settings;
        tarvelo::SaveSettings(settings, dir.filePath(QStringLiteral("Opt.dat")).toStdString());
        tarvelo::PlayerRegistry registry;
        registry.AddPlayer("Bench", "bench");
        registry.SetPictureOpened(1, 5, true);
        tarvelo::SavePlayerRegistry(registry, dir.filePath(QStringLiteral("Rec.dat")).toStdString());
    }
    const GameFolders folders{QString::fromUtf8(bench::RuntimeFolder()), dir.path()};
    // Writing the player's files is the benchmark's own work, not the game's.
    const qint64 copying = phase.restart();

    // The order of app/main.cpp: the pictures decode from the start; the device opens in the
    // background when the first track (with its soundfont) starts, once the window has been painted.
    StartupPictures pictures(folders.gameFiles);
    QApplication app(argc, argv);
    const qint64 appReady = phase.elapsed();
    RepeatingRandom random;
    SdlSound sound(SdlSound::Opening::OnFirstUse);
    SdlMusicPlayer player(sound);
    MusicController audio(
        sound, player, [](const QString& text) { prompt.error(text); }, folders.gameFiles);
    const qint64 soundReady = phase.elapsed();
    windows = std::make_unique<GameWindows>(folders, prompt, &audio, &random);
    Window().Start(&pictures);
    const qint64 windowReady = phase.elapsed();
    Window().show();
    auto* area = Window().findChild<BoardArea*>(QStringLiteral("boardArea"));
    // The first paint of the board area reaches the window.
    area->repaint();
    QApplication::processEvents();
    const double startup = SecondsSinceProcessStart() - copying / 1000.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "start-up to first painted board with all pictures decoded: %.0f ms (process clock, 10 ms steps)\n",
        startup * 1000.0);
    std::printf("  of which: to main %.0f ms, application %lld ms, sound (opens when first used) %lld ms, "
                "window with every picture %lld ms, show and paint %lld ms\n",
                atMain * 1000.0, appReady, soundReady - appReady, windowReady - soundReady,
                phase.elapsed() - windowReady);
    std::printf("peak memory after start-up: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory at the end: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    Window().findChild<QAction*>(QStringLiteral("musicAction"))->trigger(); // music off before the sound goes
    windows.reset();
    return 0;
}
