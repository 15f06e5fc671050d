#include "session/SearchWorker.h"

#include <utility>

namespace session {

SearchWorker::SearchWorker() = default;

SearchWorker::~SearchWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void SearchWorker::Start(const tarvelo::SearchRequest& request, bool keepAccount,
                         std::function<void(SearchAnswer)> answered) {
    answered_ = std::move(answered);
    busy_ = true;
    {
        const std::lock_guard lock(mutex_);
        job_ = Job{request, keepAccount, ++serial_};
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
}

void SearchWorker::Abandon() {
    ++serial_;
    busy_ = false;
    answered_ = nullptr;
    const std::lock_guard lock(mutex_);
    job_.reset(); // one not yet begun is not begun at all
}

void SearchWorker::Run() {
    // The search's working storage, made once on this thread and used by every search here.
    auto opponent = std::make_unique<tarvelo::ComputerOpponent>();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || job_.has_value(); });
            if (stopping_)
                return;
            job = std::move(*job_);
            job_.reset();
        }
        auto account = job.keepAccount ? std::make_unique<tarvelo::RecordedAccount>() : nullptr;
        const tarvelo::SearchRequest& r = job.request;
        const int row =
            opponent->ComputerMove(r.board, r.colCount, r.rowCount, r.searchDepth, r.column, r.lead, account.get());
        // The answer goes to the worker's own thread; ThreadHandover's lock orders it for both sides.
        auto answer = std::make_shared<SearchAnswer>(SearchAnswer{row, std::move(account)});
        answers_.Post([this, serial = job.serial, answer] {
            if (serial != serial_ || !answered_)
                return; // abandoned, or a newer search is wanted
            busy_ = false;
            const std::function<void(SearchAnswer)> answered = std::exchange(answered_, nullptr);
            answered(std::move(*answer));
        });
    }
}

} // namespace session
