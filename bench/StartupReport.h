#pragma once
// What a program measured by bench_startup tells the benchmark, one line each on its standard
// output: "at <step> <ns>" with the CLOCK_MONOTONIC time a step was reached (the benchmark takes the
// same clock just before it starts the process, so the difference is the time from process start),
// "error <text>" for a message box the program would have shown, and "peak <kB>" with the peak
// resident memory of the process, its last line.

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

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

// How long a program keeps running once it has started up (and, for the game, once its music
// plays) before it reports its peak memory: both programs get the same time to settle.
inline constexpr int SettleMs = 300;

} // namespace startup
