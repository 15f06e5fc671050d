#include "session/SearchWorker.h"

#include <utility>

namespace session {

namespace {

// The best-play engine's table on the worker: 2^20 entries (16 MiB), made only when the coach or the
// strong computer first asks.
constexpr int EngineTableBits = 20;

} // namespace

tarvelo::ComputerOpponent& SearchTools::Opponent() {
    if (!opponent_)
        opponent_ = std::make_unique<tarvelo::ComputerOpponent>();
    return *opponent_;
}

tarvelo::BestPlayEngine& SearchTools::Engine() {
    if (!engine_)
        engine_ = std::make_unique<tarvelo::BestPlayEngine>(EngineTableBits);
    return *engine_;
}

SearchWorker::SearchWorker() = default;

SearchWorker::~SearchWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void SearchWorker::Start(Job job) {
    ++waiting_;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(job), generation_});
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

void SearchWorker::Abandon() {
    ++generation_;
    waiting_ = 0;
    const std::lock_guard lock(mutex_);
    jobs_.clear();
}

void SearchWorker::Run() {
    SearchTools tools;
    for (;;) {
        Queued queued;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            queued = std::move(jobs_.front());
            jobs_.pop_front();
        }
        auto answer = std::make_shared<std::function<void()>>(queued.job(tools));
        // The answer goes to the worker's own thread; ThreadHandover's lock orders it for both sides.
        answers_.Post([this, generation = queued.generation, answer] {
            if (generation != generation_)
                return; // abandoned
            --waiting_;
            if (*answer)
                (*answer)();
        });
    }
}

} // namespace session
