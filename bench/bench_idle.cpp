// What the game costs a player's machine while nobody plays. The real game (build/game/tarvelo, or
// another build's executable given with --game) is started under an X server of the run's own
// (Xvfb) with a runtime folder of its own: the game files of this build, a player "Bench" with the
// password "bench", a fresh Opt.dat. It is driven with xdotool as a player drives it (F2, the
// player and the password, the first picture, the Options menu's Music item), and on each screen,
// once it has settled, measured for a while (10 s) doing nothing:
//   - processor time: utime + stime of the whole process from /proc/PID/stat, in clock ticks
//     (threads that ended included), and the time its live threads were on a processor
//     (/proc/PID/task/*/schedstat), which is finer;
//   - wake-ups: voluntary + involuntary context switches of all its threads
//     (/proc/PID/task/*/status), per second;
//   - the X server's processor time over the same while (what the game's drawing costs it).
// The screens: the title screen with the music on and off, the gallery with the music off, a board
// waiting for the player's move with the music off, the same board with its window unmapped (as a
// minimized or covered window is), and the board with the music on, once with each of the four
// tracks (each from its beginning, in the rotation's order). Then the floor: a bare Qt
// window with a menu bar (floor_window --stay), idle.
//
// The sound goes to SDL's dummy driver, which takes the music at the pace of a real device (a
// buffer every 23 ms at 1024 frames), so the music's own wake-ups are those a sound card gives.
//
// Prints the figures; never fails on a figure, only when a program cannot be run or driven.
//   bench_idle [--seconds N] [--threads] [--game PATH]...

#include "bench/BenchProcesses.h"
#include "bench/RuntimeFolder.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How long a screen is left alone before it is measured: one-shot timers (the music's start, the
// window's placement) have fired, and what a key started has ended.
constexpr auto Settle = std::chrono::milliseconds(2500);

bool g_byThread = false; // --threads: each screen's wake-ups by thread

void Pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// ---- what a process has used --------------------------------------------------------------------

struct Usage {
    double cpuSeconds = 0;     // utime + stime of the whole process
    long long onCpuNs = 0;     // of its live threads
    long long switches = 0;    // of its live threads
    long long involuntary = 0; // of those, where a thread was preempted rather than waited
    int threads = 0;
    std::map<std::string, long long> switchesByName; // each live thread's, summed by its name
};

// utime + stime of process `pid` (all its threads, ended ones included), in seconds.
double ProcessorSeconds(pid_t pid) {
    const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) { // fields counted from 1; the state is the third
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

Usage UsageOf(pid_t pid) {
    Usage usage;
    usage.cpuSeconds = ProcessorSeconds(pid);
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return usage;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        std::istringstream status(ReadWhole(task + "/status"));
        std::string name;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Name:", 0) == 0)
                name = line.substr(line.find_first_not_of(" \t", 5));
            const bool voluntary = line.rfind("voluntary_ctxt_switches:", 0) == 0;
            if (voluntary || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                const long long n = std::atoll(line.c_str() + line.find(':') + 1);
                usage.switches += n;
                usage.switchesByName[name] += n;
                if (!voluntary)
                    usage.involuntary += n;
            }
        }
        usage.onCpuNs += std::atoll(ReadWhole(task + "/schedstat").c_str());
        ++usage.threads;
    }
    closedir(folder);
    return usage;
}

// ---- processes ----------------------------------------------------------------------------------

// Starts `argv` (looked up in PATH) with `env`, its output to `outputFile` (or nowhere).
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& outputFile = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    bench::SpawnLists lists(argv, env);
    auto& args = lists.args;
    auto& envp = lists.envp;
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(spawned));
        return 0;
    }
    return pid;
}

// Waits for `pid` to end, at most `limit`; false (and the process killed) when it did not.
bool WaitForEnd(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int got = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &got, WNOHANG);
        if (ended == pid) {
            if (status)
                *status = got;
            return true;
        }
        if (ended < 0 || std::chrono::steady_clock::now() > deadline)
            break;
        Pause(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

// Runs a command to its end (at most 30 s) and returns its standard output; nullopt when it failed
// or did not end.
std::optional<std::string> Output(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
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
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    int status = 0;
    if (!WaitForEnd(pid, std::chrono::milliseconds(1000), &status) || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// Polls `done` every tenth of a second for at most `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Pause(std::chrono::milliseconds(100));
    }
    return true;
}

// ---- the X server and the player's hands ----------------------------------------------------------

class Desk {
public:
    explicit Desk(std::vector<std::string> env) : env_(std::move(env)) {}
    const std::vector<std::string>& Env() const { return env_; }

    std::optional<std::string> Xdo(std::vector<std::string> args) const {
        args.insert(args.begin(), "xdotool");
        return Output(args, env_);
    }
    bool Keys(std::vector<std::string> keys) const {
        keys.insert(keys.begin(), "key");
        return Xdo(std::move(keys)).has_value();
    }
    // The first visible window found by `search` arguments, waited for; empty when none came.
    std::string FindWindow(std::vector<std::string> search) const {
        search.insert(search.begin(), {"search", "--sync", "--onlyvisible"});
        const std::optional<std::string> found = Xdo(std::move(search));
        return found ? found->substr(0, found->find('\n')) : std::string();
    }
    bool WindowShown(const std::string& name) const {
        return Xdo({"search", "--onlyvisible", "--name", name}).has_value();
    }
    // A digest of what the whole screen shows.
    std::size_t Picture() const {
        const std::optional<std::string> image = Output({"import", "-window", "root", "rgb:-"}, env_);
        return image ? std::hash<std::string>()(*image) : 0;
    }
    // Whether the screen shows something else a little later (a running animation).
    bool Changing() const {
        for (int tries = 0; tries < 5; ++tries) {
            const std::size_t before = Picture();
            Pause(std::chrono::milliseconds(200));
            if (Picture() != before)
                return true;
        }
        return false;
    }

private:
    std::vector<std::string> env_;
};

// ---- the measures -------------------------------------------------------------------------------

struct Figure {
    std::string who;
    std::string screen;
    double seconds = 0;
    Usage used;            // over the while
    double xServerCpu = 0; // seconds
};

Figure Measure(const std::string& who, const std::string& screen, pid_t pid, pid_t xServer, int seconds) {
    const Usage before = UsageOf(pid);
    const double xBefore = xServer > 0 ? ProcessorSeconds(xServer) : 0;
    const auto start = std::chrono::steady_clock::now();
    Pause(std::chrono::seconds(seconds));
    const Usage after = UsageOf(pid);
    const double xAfter = xServer > 0 ? ProcessorSeconds(xServer) : 0;
    Figure figure;
    figure.who = who;
    figure.screen = screen;
    figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figure.used.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
    figure.used.onCpuNs = after.onCpuNs - before.onCpuNs;
    figure.used.switches = after.switches - before.switches;
    figure.used.involuntary = after.involuntary - before.involuntary;
    figure.used.threads = after.threads;
    for (const auto& [name, n] : after.switchesByName) {
        const auto old = before.switchesByName.find(name);
        figure.used.switchesByName[name] = n - (old == before.switchesByName.end() ? 0 : old->second);
    }
    figure.xServerCpu = xAfter - xBefore;
    std::printf("  %-44s %5.2f %%  %5.2f s  %7.1f wake-ups/s\n", screen.c_str(),
                100.0 * figure.used.cpuSeconds / figure.seconds, figure.used.cpuSeconds,
                double(figure.used.switches) / figure.seconds);
    if (g_byThread) {
        std::printf("    preempted %.1f/s;", double(figure.used.involuntary) / figure.seconds);
        for (const auto& [name, n] : figure.used.switchesByName)
            std::printf(" %s %.1f", name.c_str(), double(n) / figure.seconds);
        std::printf("\n");
    }
    std::fflush(stdout);
    return figure;
}

// A runtime folder for `executable`: this build's game files (linked), a copy of the executable
// (the game finds its files beside /proc/self/exe), one player, a fresh Opt.dat.
std::optional<fs::path> MakeRuntimeFolder(const std::string& executable) {
    char folderTemplate[] = "/tmp/bench_idle-XXXXXX";
    if (!mkdtemp(folderTemplate))
        return std::nullopt;
    const fs::path folder(folderTemplate);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(bench::RuntimeFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name == "tarvelo" || name == "Opt.dat" || name == "Rec.dat" || name.front() == '.')
            continue;
        fs::create_symlink(entry.path(), folder / name, error);
    }
    fs::copy_file(executable, folder / "tarvelo", error);
    if (error) {
        std::fprintf(stderr, "cannot copy %s: %s\n", executable.c_str(), error.message().c_str());
        return std::nullopt;
    }
    tarvelo::SettingsRecord settings;
    tarvelo::SaveSettings(settings, (folder / "Opt.dat").string());
    tarvelo::PlayerRegistry registry;
    registry.AddPlayer("Bench", "bench");
    tarvelo::SavePlayerRegistry(registry, (folder / "Rec.dat").string());
    return folder;
}

// Options > Sound > Music, from the keyboard (the English menus' letters: O, o, M).
bool SwitchMusic(const Desk& desk, const std::string& window) {
    return desk.Xdo({"windowfocus", "--sync", window}) && desk.Keys({"alt+o"}) && desk.Keys({"o"}) &&
           desk.Keys({"m"});
}

// Says what failed, with the game's output, and keeps what the screen showed.
bool Fail(const Desk& desk, const char* what, const fs::path& folder) {
    const std::string shot = "/tmp/bench_idle-failure.png";
    Output({"import", "-window", "root", shot}, desk.Env());
    std::fprintf(stderr, "bench_idle: %s (the screen is in %s); the game's output:\n%s\n", what, shot.c_str(),
                 ReadWhole((folder / "game.log").string()).c_str());
    return false;
}

// Plays `executable` through its screens and measures each.
bool MeasureGame(const std::string& who, const std::string& executable, const Desk& desk, pid_t xServer,
                 int seconds, std::vector<Figure>& figures) {
    const std::optional<fs::path> made = MakeRuntimeFolder(executable);
    if (!made)
        return false;
    const fs::path folder = *made;
    std::vector<std::string> env = desk.Env();
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    const pid_t pid = Start({(folder / "tarvelo").string()}, env, (folder / "game.log").string());
    if (pid == 0)
        return false;
    std::printf("%s (%s):\n", who.c_str(), executable.c_str());
    bool ok = [&] {
        const std::string window = desk.FindWindow({"--pid", std::to_string(pid)});
        if (window.empty())
            return Fail(desk, "no window of the game appeared", folder);
        const std::string maps = "/proc/" + std::to_string(pid) + "/maps";
        if (!WaitUntil([&] { return ReadWhole(maps).find("libfluidsynth") != std::string::npos; },
                       std::chrono::seconds(20)))
            return Fail(desk, "the game did not open its sound", folder);
        desk.Xdo({"windowfocus", "--sync", window});
        Pause(Settle);
        figures.push_back(Measure(who, "title screen, music on", pid, xServer, seconds));
        if (!SwitchMusic(desk, window))
            return Fail(desk, "the Music item could not be chosen", folder);
        Pause(Settle);
        figures.push_back(Measure(who, "title screen, music off", pid, xServer, seconds));

        // Game > Single game by its key: the player, the password, Enter; the gallery shows.
        desk.Keys({"F2"});
        const std::string dialog = desk.FindWindow({"--name", "^Single game$"});
        if (dialog.empty())
            return Fail(desk, "no Single game dialog", folder);
        desk.Xdo({"windowfocus", "--sync", dialog});
        desk.Keys({"Down", "Tab"});
        desk.Xdo({"type", "--delay", "30", "bench"});
        desk.Keys({"Return"});
        if (!WaitUntil([&] { return !desk.WindowShown("^Single game$"); }, std::chrono::seconds(20)))
            return Fail(desk, "the Single game dialog stayed", folder);
        desk.Xdo({"windowfocus", "--sync", window});
        Pause(Settle);
        if (desk.Changing())
            return Fail(desk, "the gallery does not keep still", folder);
        figures.push_back(Measure(who, "gallery, music off", pid, xServer, seconds));

        // The keys' frame on the first picture, Enter: its board waits for the player's move.
        desk.Keys({"Down"});
        desk.Keys({"Return"});
        Pause(Settle);
        if (!desk.Changing())
            return Fail(desk, "no board is animated", folder);
        figures.push_back(Measure(who, "board waiting for a move, music off", pid, xServer, seconds));
        desk.Xdo({"windowunmap", "--sync", window});
        Pause(Settle);
        figures.push_back(Measure(who, "the same, window unmapped (hidden)", pid, xServer, seconds));
        desk.Xdo({"windowmap", "--sync", window});
        if (!SwitchMusic(desk, window))
            return Fail(desk, "the Music item could not be chosen", folder);
        Pause(Settle);
        if (!desk.Changing())
            return Fail(desk, "the board is no longer animated", folder);
        figures.push_back(Measure(who, "board waiting for a move, music on", pid, xServer, seconds));
        // Music off and on again plays the next track of the four from its beginning: the same board
        // with each of the others, since the tracks cost the synthesizer differently.
        for (const char* played : {"2nd", "3rd", "4th"}) {
            if (!SwitchMusic(desk, window) || !SwitchMusic(desk, window))
                return Fail(desk, "the Music item could not be chosen", folder);
            Pause(Settle);
            figures.push_back(Measure(who, std::string("  the same, the ") + played + " track played", pid,
                                      xServer, seconds));
        }

        desk.Xdo({"windowfocus", "--sync", window});
        desk.Keys({"ctrl+q"});
        return true;
    }();
    int status = 0;
    if (!WaitForEnd(pid, std::chrono::seconds(20), &status) && ok)
        ok = Fail(desk, "the game did not end after Ctrl+Q", folder);
    std::error_code error;
    fs::remove_all(folder, error);
    return ok;
}

bool MeasureFloor(const Desk& desk, pid_t xServer, int seconds, std::vector<Figure>& figures) {
    const std::string floor = bench::OwnFolder() + "/floor_window";
    const pid_t pid = Start({floor, "--stay"}, desk.Env());
    if (pid == 0)
        return false;
    std::printf("floor (%s --stay):\n", floor.c_str());
    const bool shown = !desk.FindWindow({"--pid", std::to_string(pid)}).empty();
    if (shown) {
        Pause(Settle);
        figures.push_back(Measure("floor", "bare Qt window with a menu bar, idle", pid, xServer, seconds));
    } else {
        std::fprintf(stderr, "bench_idle: no window of floor_window appeared\n");
    }
    kill(pid, SIGTERM);
    WaitForEnd(pid, std::chrono::seconds(5));
    return shown;
}

int PrintUsage(int status) {
    std::printf("usage: bench_idle [--seconds N] [--threads] [--game PATH]...\n"
                "  --seconds N  how long each screen is measured (10)\n"
                "  --threads    also prints each screen's wake-ups per second by thread name\n"
                "  --game PATH  also measures the game executable at PATH (another build's "
                "build/game/tarvelo,\n"
                "               say), with this build's game files; may be given more than once\n");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = 10;
    std::vector<std::pair<std::string, std::string>> games = {
        {"this build", std::string(bench::RuntimeFolder()) + "/tarvelo"}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--threads")
            g_byThread = true;
        else if (arg == "--game" && i + 1 < argc) {
            const std::string path = fs::absolute(argv[++i]).string();
            games.emplace_back(path, path);
        } else
            return PrintUsage(arg == "--help" ? 0 : 2);
    }

    bench::PrivateXServer xserver;
    if (!xserver.Start()) {
        std::fprintf(stderr, "bench_idle: no Xvfb could be started\n");
        return 1;
    }
    const Desk desk(bench::Environment(
        {"DISPLAY=" + xserver.Display(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy", "QT_SCALE_FACTOR"}));
    std::printf("idle benchmark: %d s a screen on a private Xvfb (%s); load average %s\n", seconds,
                xserver.Display().c_str(), bench::LoadAverage().c_str());

    std::vector<Figure> figures;
    for (const auto& [who, path] : games)
        if (!MeasureGame(who, path, desk, xserver.Pid(), seconds, figures))
            return 1;
    if (!MeasureFloor(desk, xserver.Pid(), seconds, figures))
        return 1;

    std::printf("\n%-12s %-40s %7s %8s %9s %11s %10s %8s %10s\n", "", "screen", "CPU %", "CPU s", "on-CPU s",
                "wake-ups/s", "preempted", "threads", "X server %");
    for (const Figure& f : figures) {
        const std::string who = f.who.size() > 12 ? "..." + f.who.substr(f.who.size() - 9) : f.who;
        std::printf("%-12s %-40s %7.2f %8.2f %9.3f %11.1f %10.1f %8d %10.2f\n", who.c_str(), f.screen.c_str(),
                    100.0 * f.used.cpuSeconds / f.seconds, f.used.cpuSeconds, double(f.used.onCpuNs) / 1e9,
                    double(f.used.switches) / f.seconds, double(f.used.involuntary) / f.seconds,
                    f.used.threads, 100.0 * f.xServerCpu / f.seconds);
    }
    std::printf(
        "CPU %% and CPU s: utime + stime of the whole process over the while, in clock ticks of "
        "%ld Hz;\non-CPU s: the live threads' run time (schedstat); wake-ups: the context switches "
        "of all its threads,\nof which preempted: those where a thread was put off the processor rather "
        "than waited (a woken X server\ntaking its processor, say).\nload average at the end %s\n",
        sysconf(_SC_CLK_TCK), bench::LoadAverage().c_str());
    return 0;
}
