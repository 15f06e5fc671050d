// The main window's costs: start-up to the first painted board area with every picture decoded,
// peak memory, one animation tick, and a player's click up to the computer's reply on 7 x 7.
// Runs on a copy of the runtime folder, on Qt's offscreen platform unless another is chosen.

#include "match/Random.h"
#include "ui/Prompt.h"
#include "ui/Unit3.h"
#include "ui/Unit3Widgets.h"
#include "ui/media/AudioSdl.h"
#include "ui/media/MusicController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#ifndef TARVELO_GAME_DIR
#error "TARVELO_GAME_DIR must name the runtime folder"
#endif

namespace {

class SilentPrompt : public Prompt {
public:
    void info(const QString&) override {}
    void error(const QString& text) override { std::fprintf(stderr, "error box: %s\n", qPrintable(text)); }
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
std::unique_ptr<TForm3> form;

// A 7 x 7 single game (picture 5) with the board as it stands before the player's first move.
tarvelo::Board openingBoard;
tarvelo::MatchState openingState;

void StartSevenBySeven() {
    form->registry().SetPictureOpened(1, 5, true);
    form->singlePlayerChosen(1, QString::fromStdString(form->registry().PlayerName(1)));
    form->ImageClick(5);
    form->Timer1->stop();
    openingBoard = form->match().board;
    openingState = form->match().state;
}

void BM_Timer1Tick(benchmark::State& state) {
    StartSevenBySeven();
    for (auto _ : state)
        form->Timer1Timer();
}
BENCHMARK(BM_Timer1Tick)->Unit(benchmark::kMicrosecond);

void BM_ClickToComputerReply7x7(benchmark::State& state) {
    StartSevenBySeven();
    for (auto _ : state) {
        state.PauseTiming();
        form->match().board = openingBoard;
        form->match().state = openingState;
        state.ResumeTiming();
        // The player takes the cell of column 1 in the opening row; the computer answers in column 1.
        form->FormMouseMove(form->CellWidth / 2, 50 + (openingState.CursorRow - 1) * form->CellHeight + 5);
        form->FormClick();
    }
}
BENCHMARK(BM_ClickToComputerReply7x7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const double atMain = SecondsSinceProcessStart();
    QElapsedTimer phase;
    phase.start();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    const QString game = QStringLiteral(TARVELO_GAME_DIR);
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), game + QStringLiteral("/."), dir.path()});
    QDir::setCurrent(dir.path());
    // Copying the runtime folder is the benchmark's own work, not the game's.
    const qint64 copying = phase.restart();

    QApplication app(argc, argv);
    const qint64 appReady = phase.elapsed();
    tarvelo::ClockRandom random;
    // The real sound layer as the game has it: the device opens during start-up, the first track
    // (with its soundfont) once the window has been painted.
    SdlSound sound;
    SdlMusicPlayer player(sound);
    MusicController audio(sound, player, [](const QString& text) { prompt.error(text); }, dir.path());
    const qint64 soundReady = phase.elapsed();
    form = std::make_unique<TForm3>(GameFolders{dir.path(), dir.path()}, &prompt, &audio, &random);
    form->Start();
    const qint64 windowReady = phase.elapsed();
    if (!form->registry().HasPlayers())
        form->registry().AddPlayer("Bench", "bench");
    form->show();
    // The first paint of the board area reaches the window.
    form->client()->repaint();
    QApplication::processEvents();
    const double startup = SecondsSinceProcessStart() - copying / 1000.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("start-up to first painted board with all pictures decoded: %.0f ms (process clock, 10 ms steps)\n",
                startup * 1000.0);
    std::printf("  of which: to main %.0f ms, application %lld ms, sound device %lld ms, window with every "
                "picture %lld ms, show and paint %lld ms\n",
                atMain * 1000.0, appReady, soundReady - appReady, windowReady - soundReady,
                phase.elapsed() - windowReady);
    std::printf("peak memory after start-up: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory at the end: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    form->N22Click(); // music off before the sound layer goes
    form.reset();
    return 0;
}
