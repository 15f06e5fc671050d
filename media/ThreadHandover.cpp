/*
 * Hands tasks from any thread to the thread that owns the Qt objects. Post queues under the mutex
 * and bumps an eventfd watched by a socket notifier. RunWaiting then drains the whole queue on the
 * owning thread and calls the woken callback; without an eventfd, Qt's queued invocation wakes it.
 */
#include "media/ThreadHandover.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace media {

ThreadHandover::ThreadHandover(std::function<void()> woken)
    : woken_(std::move(woken)), alive_(std::make_shared<bool>(true)) {
    eventFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(eventFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { RunWaiting(); });
}

ThreadHandover::~ThreadHandover() {
    *alive_ = false;
    notifier_.reset();
    if (eventFd_ >= 0)
        close(eventFd_);
}

void ThreadHandover::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    Wake();
}

void ThreadHandover::Wake() noexcept {
    if (eventFd_ >= 0) {
        const std::uint64_t one = 1;
        // Fails only when the counter is full, and then a wake-up is pending anyway.
        [[maybe_unused]] const ssize_t written = write(eventFd_, &one, sizeof one);
        return;
    }
    // No eventfd (out of descriptors): Qt's queue, which allocates; only this rare case pays it.
    QMetaObject::invokeMethod(
        &fallback_, [this] { RunWaiting(); }, Qt::QueuedConnection);
}

void ThreadHandover::RunWaiting() {
    if (eventFd_ >= 0) {
        std::uint64_t count = 0;
        // Reading resets the eventfd counter, so several posts before one activation cost one
        // pass; with nothing pending the non-blocking read fails harmlessly.
        [[maybe_unused]] const ssize_t got = read(eventFd_, &count, sizeof count);
    }
    std::vector<std::function<void()>> tasks;
    {
        const std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
    }
    // A copy of the pointer, so the flag stays readable after a task destroys this object.
    const std::shared_ptr<bool> alive = alive_;
    for (const std::function<void()>& task : tasks) {
        task();
        if (!*alive)
            return;
    }
    if (woken_) {
        const std::function<void()> woken = woken_;
        woken();
    }
}

} // namespace media
