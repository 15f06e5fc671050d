// Preloaded into the game by the end-to-end tests (LD_PRELOAD): every fsync first waits
// TARVELO_E2E_FSYNC_DELAY_MS milliseconds, as on a disk that hardly answers. The wait is a sleep
// that a signal interrupts and that then goes on to its end, as a write that is still on its way.

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    const char* delay = std::getenv("TARVELO_E2E_FSYNC_DELAY_MS");
    const long ms = delay != nullptr ? std::strtol(delay, nullptr, 10) : 0;
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000;
    if (until.tv_nsec >= 1000000000) {
        ++until.tv_sec;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return real(fd);
}
