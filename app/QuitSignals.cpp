#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int QuitSignalList[] = {SIGTERM, SIGINT, SIGHUP};

// What the handlers share with the object. Set before the handlers are installed.
int pipeEnds[2] = {-1, -1}; // read, write
timer_t watchdogTimer{};
itimerspec watchdogTime{};
// The quit signal that came first; 0 before one came.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written by signal handlers");

// Only async-signal-safe calls in the handlers below.
void ActByDefault(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
}

// The watchdog's expiry: the game is ended by the first signal's default action.
extern "C" void QuitTookTooLong(int) {
    const int signal = caught.load();
    ActByDefault(signal);
    ::raise(signal);
    ::_exit(128 + signal); // only if this thread blocks the signal
}

extern "C" void QuitSignalArrived(int signal) {
    const int saved = errno;
    if (caught.exchange(signal) != 0) {
        // Another thread took the first one a moment ago: this one is the second.
        ActByDefault(signal);
        ::raise(signal);
        errno = saved;
        return;
    }
    for (const int each : QuitSignalList)
        ActByDefault(each);
    struct sigaction watchdog {};
    watchdog.sa_handler = QuitTookTooLong;
    sigemptyset(&watchdog.sa_mask);
    ::sigaction(SIGALRM, &watchdog, nullptr);
    ::timer_settime(watchdogTimer, 0, &watchdogTime, nullptr);
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default action: the game ends without the quit
    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGALRM;
    if (::timer_create(CLOCK_MONOTONIC, &expiry, &watchdog_) != 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    watchdogTimer = watchdog_;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound);
    watchdogTime = {};
    watchdogTime.it_value.tv_sec = static_cast<time_t>(seconds.count());
    watchdogTime.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(bound - seconds).count());
    caught = 0;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::SignalArrived);
    // While the handler runs, the other quit signals wait; one that came meanwhile then finds
    // its default action.
    struct sigaction action {};
    action.sa_handler = QuitSignalArrived;
    sigemptyset(&action.sa_mask);
    for (const int signal : QuitSignalList)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : QuitSignalList)
        ::sigaction(signal, &action, nullptr);
    installed_ = true;
}

QuitSignals::~QuitSignals() {
    if (!installed_)
        return;
    for (const int signal : QuitSignalList)
        ActByDefault(signal);
    ::timer_delete(watchdog_);
    if (caught != 0)
        ActByDefault(SIGALRM);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::SignalArrived() {
    unsigned char numbers[16];
    while (::read(pipeEnds[0], numbers, sizeof numbers) > 0) {
    }
    notifier_->setEnabled(false); // the quit runs once
    if (quit_)
        quit_();
}
