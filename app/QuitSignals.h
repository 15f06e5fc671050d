#pragma once
// SIGTERM (a logout or a shutdown), SIGINT and SIGHUP end the game, and always soon. The handler
// only writes the signal's number into a pipe; the event loop reads it and runs the quit there,
// where saving files and closing windows is safe. A box open at that moment runs an event loop of
// its own, which reads the pipe too.
//
// Only the first of these signals is the game's to handle: the handler gives all three their
// default action back, so that a second one ends the game at once, whatever the quit is waiting
// for. And the first one arms a watchdog: when the game is still there `bound` after it (a disk
// that does not answer, a sound server that does not let go), it is ended by that first signal's
// default action, as if the game had never caught it.

#include <QObject>

#include <chrono>
#include <ctime>
#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
public:
    // The watchdog's time: the game is gone within two seconds of the first signal.
    static constexpr std::chrono::milliseconds DefaultBound{1500};

    // quit: what the event loop runs once one of the signals has arrived; it runs once. One per
    // process; the signals keep their default action if the pipe or the watchdog cannot be made.
    explicit QuitSignals(std::function<void()> quit, std::chrono::milliseconds bound = DefaultBound,
                         QObject* parent = nullptr);
    // The signals get their default action back and the watchdog is disarmed.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void SignalArrived();

    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    timer_t watchdog_{};
};
