#pragma once
// SIGTERM (a logout or a shutdown), SIGINT and SIGHUP end the game as its Exit command does. The
// handler only writes the signal's number into a pipe; the event loop reads it and runs the quit
// there, where saving files and closing windows is safe.

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject {
public:
    // quit: what the event loop runs once one of the signals has arrived. One per process.
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    void SignalArrived();

    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};
