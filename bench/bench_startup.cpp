// The game's start-up against the floor of a Qt Widgets program on this machine (floor_window, a
// fixed-size main window with a menu bar). Both are started as separate processes, alternately,
// for several rounds; each measures the time from process start to the first paint of its window
// (the game's board area, with every picture file read and decoded: the skins' pictures and the
// thumbnails in full, the 24 full pictures checked at 1/8 size, as the game keeps them as files
// until a game shows one) and its peak resident memory once started (the game's once its first
// track is playing).
//
// The game is played by this program itself in a child process (--game-child) the way app/main.cpp
// runs it: the pictures decoding from the start, the real sound layer opening in the background once
// the window is on screen, the real main window (the seven others are built only when first needed,
// so none is here), the runtime folder the build laid out, and always the fourth track first (the one whose
// instruments take the most memory). It runs twice per round: with SDL's dummy audio
// driver, so that its music really plays, and with the audio driver SDL picks on this machine (on
// a machine without a sound card that is ALSA, which takes a while to fail).
//
// The windows go to the X server named by DISPLAY or, when there is none, to an Xvfb started for the
// run: the real X11 path with its round trips and shared-memory backing store. --platform offscreen
// uses Qt's offscreen platform instead. --rounds N sets the rounds (5). --compare PATH adds the game
// as another build of this program plays it (dummy audio), for trying a change side by side. With
// TARVELO_BENCH_SMAPS=FOLDER in the environment each game run leaves its /proc/self/smaps at every
// moment measured there (PID-moment), to see which mapping holds what.
//
// Prints the medians and both ratios, game over floor; never fails on a figure, only when a program
// cannot be run.

#include "app/X11Transport.h"
#include "bench/BenchProcesses.h"
#include "bench/RuntimeFolder.h"
#include "bench/StartupReport.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "media/audio/AudioSdl.h"
#include "media/audio/MusicController.h"
#include "media/pictures/StartupPictures.h"
#include "ui/BoardArea.h"
#include "ui/BoardRenderer.h"
#include "session/GameTexts.h"
#include "ui/Fonts.h"
#include "ui/GameWindows.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// ---- the game, in the child process -------------------------------------------------------------

class ReportingPrompt : public Prompt {
public:
    void info(const QString& text) override { startup::ReportError(qPrintable(text)); }
    void error(const QString& text) override {
        startup::ReportError(qPrintable(text));
        ++errors;
    }
    int errors = 0;
};

// What the main window keeps of its pictures, decoded or as files.
long PictureKb(const BoardImages& images) {
    qsizetype bytes = images.BackgroundImage.sizeInBytes() + images.WorkingPicture.sizeInBytes() +
                      images.LockedOverlay.sizeInBytes() + images.DotImage.sizeInBytes() +
                      images.HeaderImage.sizeInBytes() + images.BoardImage.sizeInBytes() +
                      images.AnimationImage.sizeInBytes();
    for (const QImage& image : images.DigitTiles)
        bytes += image.sizeInBytes();
    for (const QImage& image : images.LineFrames)
        bytes += image.sizeInBytes();
    return long(bytes / 1024);
}

// The soundfont the music player has handed to its synthesizer, for a player that says.
template <typename Player> long SoundFontKb(const Player& player) {
    if constexpr (requires { player.SoundFontBytes(); })
        return long(player.SoundFontBytes() / 1024);
    else
        return -1;
}

// The steps of app/main.cpp, in its order, each reported; then waits until the first track plays
// (or the sound has reported why it cannot), lets the game settle and reports the peak memory and
// its parts; then switches the music off in the Options menu, lets the game settle again and reports
// what it holds then.
int RunGame(int argc, char** argv, const QString& playerFolder) {
    startup::ReportStep("main");
    const GameFolders folders{QString::fromUtf8(bench::RuntimeFolder()), playerFolder};
    StartupPictures pictures(folders.gameFiles);
    PreferSocketTransport();
    QApplication app(argc, argv);
    FinishSocketTransport(app);
    SdlSound sound(SdlSound::Opening::OnFirstUse);
    QApplication::setApplicationName(gametext::ApplicationTitle());
    startup::ReportStep("application");
    RegisterGameFonts();
    startup::ReportStep("fonts");

    ReportingPrompt prompt;
    SdlMusicPlayer player(sound);
    // Always the same first track, the one whose instruments take the most memory (the fourth), so
    // that runs and builds compare; the game picks one at random.
    MusicController audio(
        sound, player, [&prompt](const QString& text) { prompt.error(text); }, folders.gameFiles,
        [](int, int hi) { return hi; });
    GameWindows windows(folders, prompt, &audio);
    startup::ReportStep("windows");
    windows.Main().Start(&pictures);
    startup::ReportStep("started");
    windows.Main().show();
    startup::ReportStep("shown");

    auto* area = windows.Main().findChild<BoardArea*>(QStringLiteral("boardArea"));
    QObject::connect(area, &BoardArea::firstPainted, [] {
        startup::ReportStep("painted");
        startup::ReportProcessorTime("painted");
        startup::ReportResident("painted"); // the sound opens after this
    });
    QTimer poll;
    poll.setInterval(5);
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += poll.interval();
        if (player.IsStopped() && prompt.errors == 0 && waited < 10000)
            return;
        poll.stop();
        startup::ReportStep(player.IsStopped() ? "silent" : "music");
        QTimer::singleShot(startup::SettleMs, [&] {
            startup::ReportPeakMemory();
            startup::ReportResident("music");
            startup::ReportMemory(
                "music", "pictures",
                PictureKb(
                    windows.Main().findChild<BoardRenderer*>(QStringLiteral("boardRenderer"))->Images()));
            startup::ReportMemory("music", "soundfont", SoundFontKb(player));
            auto* music = windows.Main().findChild<QAction*>(QStringLiteral("musicAction"));
            if (music && music->isChecked())
                music->trigger();
            QTimer::singleShot(startup::SettleMs, [] {
                startup::ReportResident("off");
                QCoreApplication::quit();
            });
        });
    });
    poll.start();
    return app.exec();
}

// ---- the measuring parent -----------------------------------------------------------------------

struct Run {
    std::map<std::string, double> stepsMs; // from process start
    double paintCpuMs = 0;                 // processor time of all threads up to the first paint
    double peakMb = 0;
    std::map<std::string, double> memoryKb; // "moment part"
    std::vector<std::string> errors;
};

// Starts `argv` with `env`, reads its report until it ends (at most 30 s) and returns it.
std::optional<Run> Measure(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    bench::SpawnLists lists(argv, env);
    auto& args = lists.args;
    auto& envp = lists.envp;

    pid_t pid = 0;
    const long long start = startup::MonotonicNs();
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(spawned));
        close(out[0]);
        return std::nullopt;
    }

    std::string text;
    const long long deadline = start + 30'000'000'000LL;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const long long left = (deadline - startup::MonotonicNs()) / 1'000'000;
        if (left <= 0 || poll(&p, 1, int(left)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    kill(pid, SIGKILL); // ended already unless it hung
    int status = 0;
    waitpid(pid, &status, 0);

    Run run;
    std::istringstream lines(text);
    std::string line;
    bool peak = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "at") {
            std::string step;
            long long ns = 0;
            fields >> step >> ns;
            run.stepsMs[step] = double(ns - start) / 1e6;
        } else if (kind == "cpu") {
            std::string step;
            long long ns = 0;
            fields >> step >> ns;
            if (step == "painted")
                run.paintCpuMs = double(ns) / 1e6;
        } else if (kind == "peak") {
            long kb = 0;
            fields >> kb;
            run.peakMb = double(kb) / 1024.0;
            peak = true;
        } else if (kind == "mem") {
            std::string moment, part;
            long kb = 0;
            fields >> moment >> part >> kb;
            run.memoryKb[moment + " " + part] = double(kb);
        } else if (kind == "error") {
            run.errors.push_back(line.substr(6));
        }
    }
    if (!peak || !run.stepsMs.count("painted")) {
        std::fprintf(stderr, "%s gave no complete report:\n%s\n", args[0], text.c_str());
        return std::nullopt;
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> env;
    std::vector<Run> runs;

    std::vector<double> Steps(const std::string& step) const {
        std::vector<double> values;
        for (const Run& run : runs)
            if (run.stepsMs.count(step))
                values.push_back(run.stepsMs.at(step));
        return values;
    }
    std::vector<double> PaintCpu() const {
        std::vector<double> values;
        for (const Run& run : runs)
            values.push_back(run.paintCpuMs);
        return values;
    }
    // The medians of a part of the memory at a moment, in MB (counts as they are); NaN when no run said.
    double Memory(const std::string& moment, const std::string& part) const {
        std::vector<double> values;
        for (const Run& run : runs)
            if (run.memoryKb.count(moment + " " + part))
                values.push_back(run.memoryKb.at(moment + " " + part));
        if (values.empty())
            return std::nan("");
        return part == "library-count" ? Median(values) : Median(values) / 1024.0;
    }
    std::vector<double> Peaks() const {
        std::vector<double> values;
        for (const Run& run : runs)
            values.push_back(run.peakMb);
        return values;
    }
};

int RunBenchmark(int argc, char** argv) {
    int rounds = 5;
    std::string platform = "xcb";
    std::string compared;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--platform" && i + 1 < argc)
            platform = argv[++i];
        else if (arg == "--compare" && i + 1 < argc)
            compared = argv[++i];
        else {
            std::printf(
                "usage: bench_startup [--rounds N] [--platform xcb|offscreen] [--compare PATH]\n"
                "  --rounds N      rounds of the floor and each game series (5)\n"
                "  --platform P    Qt platform: xcb on DISPLAY or a private Xvfb (the default), or "
                "offscreen\n"
                "  --compare PATH  also plays the game as another build of this program does (dummy audio)\n"
                "TARVELO_BENCH_SMAPS=FOLDER keeps each game run's /proc/self/smaps at every moment "
                "measured.\n");
            return arg == "--help" ? 0 : 2;
        }
    }

    bench::PrivateXServer xserver;
    std::vector<std::string> common = {"QT_QPA_PLATFORM=" + platform};
    std::string where = "Qt's offscreen platform";
    if (platform == "xcb") {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) {
            where = std::string("X11 on DISPLAY ") + display;
        } else if (xserver.Start()) {
            common.push_back("DISPLAY=" + xserver.Display());
            where = "X11 on a private Xvfb (" + xserver.Display() + ")";
        } else {
            std::printf("no DISPLAY and no Xvfb: measuring on Qt's offscreen platform\n");
            common = {"QT_QPA_PLATFORM=offscreen"};
        }
    }

    // The player's files: one player, the rest as a first run has them.
    char folderTemplate[] = "/tmp/bench_startup-XXXXXX";
    const char* playerFolder = mkdtemp(folderTemplate);
    if (!playerFolder)
        return 1;
    {
        tarvelo::SettingsRecord settings;
        tarvelo::SaveSettings(settings, std::string(playerFolder) + "/Opt.dat");
        tarvelo::PlayerRegistry registry;
        registry.AddPlayer("Bench", "bench");
        tarvelo::SavePlayerRegistry(registry, std::string(playerFolder) + "/Rec.dat");
    }

    const std::string self = bench::OwnFolder() + "/bench_startup";
    const std::vector<std::string> game = {self, "--game-child", playerFolder};
    std::vector<std::string> dummyAudio = common;
    dummyAudio.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<Series> series = {
        {"floor (Qt window, menu bar)", {bench::OwnFolder() + "/floor_window"}, bench::Environment(common), {}},
        {"game, dummy audio", game, bench::Environment(dummyAudio), {}},
        {"game, this machine's audio", game, bench::Environment(common), {}},
    };
    if (!compared.empty())
        series.push_back(
            {"game, compared build", {compared, "--game-child", playerFolder}, bench::Environment(dummyAudio), {}});

    std::printf("start-up benchmark: %d rounds on %s; load average %s\n", rounds, where.c_str(),
                bench::LoadAverage().c_str());
    for (int round = 0; round < rounds; ++round)
        for (Series& s : series) {
            std::optional<Run> run = Measure(s.argv, s.env);
            if (!run) {
                std::fprintf(stderr, "%s failed\n", s.name);
                return 1;
            }
            s.runs.push_back(*run);
        }
    std::remove((std::string(playerFolder) + "/Opt.dat").c_str());
    std::remove((std::string(playerFolder) + "/Rec.dat").c_str());
    rmdir(playerFolder);

    std::printf("%-30s %28s %24s\n", "", "process start to first paint", "peak memory once started");
    for (const Series& s : series) {
        const std::vector<double> paint = s.Steps("painted"), peak = s.Peaks();
        std::printf("%-30s %10.0f ms [%4.0f..%4.0f]     %8.1f MB [%.1f..%.1f]\n", s.name, Median(paint),
                    *std::min_element(paint.begin(), paint.end()),
                    *std::max_element(paint.begin(), paint.end()), Median(peak),
                    *std::min_element(peak.begin(), peak.end()), *std::max_element(peak.begin(), peak.end()));
    }
    for (size_t i = 0; i < series.size(); ++i) {
        std::printf("  %s, median ms from process start:", series[i].name);
        for (const char* step : {"main", "application", "fonts", "windows", "started", "shown", "painted",
                                 "audio", "music", "silent"}) {
            const std::vector<double> values = series[i].Steps(step);
            if (!values.empty())
                std::printf(" %s %.0f", step, Median(values));
        }
        std::printf("; processor time to first paint %.0f ms\n", Median(series[i].PaintCpu()));
        if (!series[i].runs.empty() && !series[i].runs.front().errors.empty())
            std::printf("    boxes the game showed: %s\n", series[i].runs.front().errors.front().c_str());
    }
    const double floorPaint = Median(series[0].Steps("painted"));
    const double floorPeak = Median(series[0].Peaks());
    std::printf("start-up time ratio, game / floor: %.2f (dummy audio), %.2f (this machine's audio)\n",
                Median(series[1].Steps("painted")) / floorPaint,
                Median(series[2].Steps("painted")) / floorPaint);
    std::printf("peak memory ratio, game with its music playing / floor: %.2f",
                Median(series[1].Peaks()) / floorPeak);
    if (series.size() > 3)
        std::printf(" (compared build %.2f)", Median(series[3].Peaks()) / floorPeak);
    std::printf("\n");

    // Where the game's memory goes, for each game series; "off" is the music switched off after it
    // played, and the synthesizer what that gave back.
    std::printf("\nresident memory (MB, medians) and its ratio to the floor's peak:\n");
    for (size_t i = 1; i < series.size(); ++i) {
        const Series& s = series[i];
        std::printf("  %s\n", s.name);
        for (const auto& [moment, label] : std::vector<std::pair<std::string, std::string>>{
                 {"painted", "window painted, before the sound opens"},
                 {"music", "music playing"},
                 {"off", "music switched off after it played"}}) {
            const double rss = s.Memory(moment, "resident");
            std::printf("    %-40s %6.1f MB  %.2f x   libraries %3.0f mapped, %5.1f MB resident; anonymous "
                        "%5.1f MB\n",
                        label.c_str(), rss, rss / floorPeak, s.Memory(moment, "library-count"),
                        s.Memory(moment, "libraries"), s.Memory(moment, "anonymous"));
        }
        std::printf("    synthesizer (music playing - switched off) %5.1f MB; ",
                    s.Memory("music", "resident") - s.Memory("off", "resident"));
        const double soundFont =
            s.Memory("music", "soundfont"); // negative: a build whose player does not say
        if (soundFont >= 0)
            std::printf("soundfont handed to it %5.2f MB; ", soundFont);
        else
            std::printf("soundfont handed to it: not reported; ");
        std::printf("pictures kept %5.1f MB\n", s.Memory("music", "pictures"));
    }
    std::printf("load average at the end %s\n", bench::LoadAverage().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--game-child") == 0)
        return RunGame(argc, argv, QString::fromLocal8Bit(argv[2]));
    return RunBenchmark(argc, argv);
}
