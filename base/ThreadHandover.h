#pragma once
// Hands work from other threads (the sound's opener, SDL's audio callback, the file writer, the
// computer's search) to the thread that made the handover, which runs a Qt event loop. The hand-over goes through a mutex and
// an eventfd, which both the kernel and ThreadSanitizer see: a queued Qt call would carry the work
// through Qt's own futex-based locks, which the sanitizer cannot see, so that every hand-over of the
// game's data looked like a race to it, and the audio callback would allocate while SDL holds the
// device locked.

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QSocketNotifier;

namespace base {

class ThreadHandover {
public:
    // woken: run on this thread after every wake-up, once the posted work has run (may be empty).
    explicit ThreadHandover(std::function<void()> woken = {});
    // Work still waiting is dropped. No other thread may post or wake from here on.
    ~ThreadHandover();
    ThreadHandover(const ThreadHandover&) = delete;
    ThreadHandover& operator=(const ThreadHandover&) = delete;

    // From any thread: task runs on this one, after the tasks posted before it.
    void Post(std::function<void()> task);
    // From any thread, without allocating or blocking (the audio callback uses it): woken runs on
    // this thread. Wake-ups that come before it runs are one.
    void Wake() noexcept;
    // On this thread: runs now what was handed over so far, as a wake-up would. Never re-entered: a
    // task that runs an event loop of its own (a modal box) holds the rest back until it returns, and
    // a call made meanwhile (by that loop, or by a task) only asks the running one to look again, so
    // the tasks always run one after another in the order they were posted.
    void RunWaiting();

private:
    std::function<void()> woken_;
    int eventFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QObject fallback_; // queued wake-ups go here when no eventfd could be made
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::shared_ptr<bool> alive_; // a task may end the handover's owner
    bool running_ = false;        // RunWaiting is on the stack
    bool again_ = false;          // work or a wake-up came while it ran
};

} // namespace base
