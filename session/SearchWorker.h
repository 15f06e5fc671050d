#pragma once
// The game's searches as jobs on a thread of its own, so that the window never waits for them: the
// computer's reply (the look-ahead of its level, or best play when it plays strong), the coach's hint
// and the review of a match. One job at a time, in the order given; each job's answer comes back to
// the thread that made the worker, through a ThreadHandover. The searches' working storage lives on
// that thread and is made by the first job that needs it, and the thread by the first job: a run in
// which nobody searches starts none.

#include "base/ThreadHandover.h"
#include "match/BestPlay.h"
#include "match/Search.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace session {

// What a job may use on the worker's thread. Made once, kept for the worker's life.
class SearchTools {
public:
    tarvelo::ComputerOpponent& Opponent();
    tarvelo::BestPlayEngine& Engine();

private:
    std::unique_ptr<tarvelo::ComputerOpponent> opponent_;
    std::unique_ptr<tarvelo::BestPlayEngine> engine_;
};

class SearchWorker {
public:
    // A job runs on the worker's thread and returns what is to run back on this one with its answer.
    using Job = std::function<std::function<void()>(SearchTools&)>;

    SearchWorker();
    // Waits for the job still running (every search has a bound: the game's levels take well under a
    // second, best play its budget) and drops what waits; no answer is delivered after this.
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Runs `job` after those given before it; its answer runs on this thread unless Abandon() comes
    // first.
    void Start(Job job);
    // Every job given so far is let go: one not begun is not run, a running one's answer is dropped.
    void Abandon();
    // Whether a job given has not yet been answered or abandoned.
    bool Busy() const { return waiting_ > 0; }

private:
    void Run();

    struct Queued {
        Job job;
        unsigned generation = 0;
    };

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> jobs_; // guarded by mutex_
    bool stopping_ = false;   // guarded by mutex_
    // This thread's side.
    unsigned generation_ = 0; // jobs of older generations were abandoned
    int waiting_ = 0;         // jobs of this generation not yet answered
    base::ThreadHandover answers_;
    std::thread thread_; // last: started after everything it reads
};

} // namespace session
