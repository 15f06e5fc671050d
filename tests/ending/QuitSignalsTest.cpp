// The quit signals, each case in a child process of its own with its own application and event
// loop: the first signal runs the quit once, a second one ends the process by its default action
// whatever the quit is doing, and a quit that hangs is ended by the first signal's default action.

#include "app/QuitSignals.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;

// The exit status of a child whose quit was never ended: it waited its 20 s.
constexpr int WaitedToTheEnd = 99;

// What the child's quit does once the signal has reached it.
enum class Quit {
    Exits, // leaves the event loop: the program ends with its status
    Hangs, // waits 20 s, as on a disk that does not answer, then ends with WaitedToTheEnd
};

struct Ending {
    const char* name;
    Quit quit;
    milliseconds bound; // the watchdog's
    int first;          // the signal that starts the quit
    int second;         // sent once the quit has begun; 0 for none
    int expectedStatus; // exit status, or 128 + the signal that ended the child
};

// The child: its application, the quit signals, a report pipe to the parent ('r' when it waits for
// the signal, 'q' when the quit runs).
[[noreturn]] void RunChild(const Ending& ending, int report) {
    int argc = 1;
    char name[] = "quit_signals_child";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int quits = 0;
    QuitSignals caught(
        [&] {
            ++quits;
            [[maybe_unused]] const ssize_t said = ::write(report, "q", 1);
            if (ending.quit == Quit::Exits) {
                QCoreApplication::exit(0);
                return;
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(milliseconds(50));
            ::_exit(WaitedToTheEnd);
        },
        ending.bound);
    [[maybe_unused]] const ssize_t ready = ::write(report, "r", 1);
    const int status = app.exec();
    ::_exit(quits == 1 ? status : 90 + quits);
}

// Reads one byte from the child; 0 when it ended first.
char Next(int from) {
    char c = 0;
    return ::read(from, &c, 1) == 1 ? c : 0;
}

int StatusOf(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class QuitSignalsEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(QuitSignalsEnding, EndsAsExpected) {
    const Ending& ending = GetParam();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        RunChild(ending, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    const int from = pipeEnds[0];
    EXPECT_EQ(Next(from), 'r');
    ::kill(child, ending.first);
    EXPECT_EQ(Next(from), 'q') << "the quit did not run";
    if (ending.second != 0)
        ::kill(child, ending.second);
    EXPECT_EQ(StatusOf(child), ending.expectedStatus);
    ::close(from);
}

constexpr milliseconds Long{60000}; // longer than any child waits: only a signal can end it

INSTANTIATE_TEST_SUITE_P(
    Cases, QuitSignalsEnding,
    ::testing::Values(
        Ending{"TheFirstSignalRunsTheQuitOnceAndTheGameEndsWithStatusZero", Quit::Exits, Long, SIGHUP, 0, 0},
        Ending{"ACtrlCWhileTheQuitWaitsEndsTheGameAtOnce", Quit::Hangs, Long, SIGTERM, SIGINT, 128 + SIGINT},
        Ending{"ASecondSigtermWhileTheQuitWaitsEndsTheGameAtOnce", Quit::Hangs, Long, SIGTERM, SIGTERM,
               128 + SIGTERM},
        Ending{"ASighupAfterCtrlCEndsTheGameAtOnce", Quit::Hangs, Long, SIGINT, SIGHUP, 128 + SIGHUP},
        Ending{"AQuitThatHangsIsEndedByTheFirstSignalsDefaultAction", Quit::Hangs, milliseconds(300), SIGINT,
               0, 128 + SIGINT}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Once the game is over (the object gone), the signals act by default again: nothing is caught.
TEST(QuitSignalsLifetime, TheSignalsActByDefaultOnceTheyAreGone) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int argc = 1;
        char name[] = "quit_signals_child";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        {
            QuitSignals caught([] { ::_exit(WaitedToTheEnd); });
        }
        ::raise(SIGTERM);
        QCoreApplication::processEvents();
        ::_exit(WaitedToTheEnd);
    }
    EXPECT_EQ(StatusOf(child), 128 + SIGTERM);
}

} // namespace
