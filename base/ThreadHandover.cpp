#include "base/ThreadHandover.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace base {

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
        [[maybe_unused]] const ssize_t got = read(eventFd_, &count, sizeof count);
    }
    if (running_) {
        // A task's own event loop, or a task, asked again: the running call looks again when that
        // task returns. The notifier is off meanwhile, so a modal box does not spin on it.
        again_ = true;
        return;
    }
    running_ = true;
    if (notifier_)
        notifier_->setEnabled(false);
    const std::shared_ptr<bool> alive = alive_;
    do {
        again_ = false;
        std::vector<std::function<void()>> tasks;
        {
            const std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        // Work posted while these run waits for the next round, after them.
        for (const std::function<void()>& task : tasks) {
            task();
            if (!*alive)
                return;
        }
        if (woken_) {
            const std::function<void()> woken = woken_;
            woken();
            if (!*alive)
                return;
        }
        if (eventFd_ >= 0) {
            std::uint64_t count = 0;
            if (read(eventFd_, &count, sizeof count) > 0)
                again_ = true;
        }
        const std::lock_guard lock(mutex_);
        again_ = again_ || !tasks_.empty();
    } while (again_);
    running_ = false;
    if (notifier_)
        notifier_->setEnabled(true);
}

} // namespace base
