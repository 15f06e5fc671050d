#pragma once
// A test step run in a forked child: the child may change its limits or drop to an unprivileged
// user without affecting the test process. No Qt, for the data suites too.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace support {

// The exit status of a child that SIGALRM ended: its body was still running when its time was up.
inline constexpr int TimedOut = 128 + 14;

// Runs `body` in a forked child and returns its exit status (or 128 + signal). With `seconds`, the
// child is ended by SIGALRM after that long (TimedOut), so a step that could block for ever -- an
// open of a named pipe, say -- fails its test instead of hanging it.
inline int RunInChild(const std::function<int()>& body, unsigned seconds = 0) {
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (seconds != 0)
            ::alarm(seconds);
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("waitpid failed");
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The exit status of a child that could not drop root: its test is skipped rather than failed.
inline constexpr int CannotDropRoot = 77;

// Drops root (if this process is root) to the unprivileged user "nobody", for whom permission bits
// count. Returns false when that is impossible here. For a child of RunInChild only.
inline bool BecomeUnprivileged() {
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Runs `body` in a forked child as the unprivileged user; CannotDropRoot when that is impossible
// here, which the caller turns into a skipped test (SKIP_WITHOUT_UNPRIVILEGED_USER).
inline int RunUnprivileged(const std::function<int()>& body) {
    return RunInChild([&body] { return BecomeUnprivileged() ? body() : CannotDropRoot; });
}

} // namespace support

// Skips the calling test when RunUnprivileged could not drop root here.
#define SKIP_WITHOUT_UNPRIVILEGED_USER(result)                                                               \
    if ((result) == support::CannotDropRoot)                                                                 \
    GTEST_SKIP() << "cannot drop root privileges here"
