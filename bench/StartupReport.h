#pragma once
// What a program measured by bench_startup tells the benchmark, one line each on its standard
// output: "at <step> <ns>" with the CLOCK_MONOTONIC time a step was reached (the benchmark takes the
// same clock just before it starts the process, so the difference is the time from process start),
// "error <text>" for a message box the program would have shown, "mem <moment> <part> <kB>" for a
// part of its memory at a moment of its run, and "peak <kB>" with the peak resident memory of the
// process.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace startup {

inline long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline void ReportStep(const char* step) {
    std::printf("at %s %lld\n", step, MonotonicNs());
    std::fflush(stdout);
}

inline void ReportProcessorTime(const char* step) {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    std::printf("cpu %s %lld\n", step, static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec);
    std::fflush(stdout);
}

inline void ReportError(const char* text) {
    std::printf("error %s\n", text);
    std::fflush(stdout);
}

inline void ReportPeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
}

inline void ReportMemory(const char* moment, const char* part, long kb) {
    std::printf("mem %s %s %ld\n", moment, part, kb);
    std::fflush(stdout);
}

// The whole of a /proc file, read with plain system calls: the C++ streams would first set up their
// locales, a few hundred kB of libstdc++ that the game itself never touches and the floor does not
// pay for, and the measure would count its own cost.
inline std::string ReadProcFile(const char* path) {
    std::string text;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(fd);
    return text;
}

// The resident memory of the process now, its private anonymous part (the heaps, thread stacks and
// whatever the program allocated), and the shared libraries it has mapped: how many, and how much of
// them is resident.
inline void ReportResident(const char* moment) {
    const std::string smaps = ReadProcFile("/proc/self/smaps");
    // TARVELO_BENCH_SMAPS=FOLDER keeps a copy of every mapping's figures at each moment, for a closer look.
    if (const char* folder = std::getenv("TARVELO_BENCH_SMAPS")) {
        const std::string path = std::string(folder) + "/" + std::to_string(getpid()) + "-" + moment;
        if (FILE* copy = std::fopen(path.c_str(), "w")) {
            std::fwrite(smaps.data(), 1, smaps.size(), copy);
            std::fclose(copy);
        }
    }
    std::set<std::string> libraries;
    std::string mapping;
    long total = 0, inLibraries = 0, anonymous = 0;
    for (size_t at = 0; at < smaps.size();) {
        size_t end = smaps.find('\n', at);
        if (end == std::string::npos)
            end = smaps.size();
        const std::string line = smaps.substr(at, end - at);
        at = end + 1;
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.find('-') < space) { // a mapping's first line
            const size_t path = line.find('/');
            mapping = path == std::string::npos ? std::string() : line.substr(path);
            if (mapping.find(".so") != std::string::npos)
                libraries.insert(mapping);
        } else if (line.rfind("Rss:", 0) == 0) {
            const long kb = std::atol(line.c_str() + 4);
            total += kb;
            if (mapping.find(".so") != std::string::npos)
                inLibraries += kb;
        } else if (line.rfind("Anonymous:", 0) == 0) {
            anonymous += std::atol(line.c_str() + 10);
        }
    }
    ReportMemory(moment, "resident", total);
    ReportMemory(moment, "libraries", inLibraries);
    ReportMemory(moment, "anonymous", anonymous);
    ReportMemory(moment, "library-count", long(libraries.size()));
}

// How long a program keeps running once it has started up (and, for the game, once its music
// plays) before it reports its peak memory: both programs get the same time to settle.
inline constexpr int SettleMs = 300;

} // namespace startup
