#pragma once
// The computer's search as a job on a thread of its own, so that the window never waits for it. One
// search at a time (the search keeps its working storage in one object); its row comes back to the
// thread that made the worker, through a ThreadHandover. The thread is started by the first search,
// so a run in which the computer never moves starts none.

#include "base/ThreadHandover.h"
#include "match/Match.h"
#include "match/Search.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace session {

struct SearchAnswer {
    int row = 0;                                    // 0: the search could not choose
    std::unique_ptr<tarvelo::RecordedAccount> account; // the search's account, when one was asked for
};

class SearchWorker {
public:
    SearchWorker();
    // Waits for a search still running (a search at the game's levels takes well under a second)
    // and drops its answer; no answer is delivered after this.
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Starts a search for `request`; `answered` runs on this thread with its row, unless Abandon()
    // or another Start() came first. keepAccount: the search records its account for the analysis
    // window (without it the search formats no text at all).
    void Start(const tarvelo::SearchRequest& request, bool keepAccount,
               std::function<void(SearchAnswer)> answered);
    // The search running, if any, is let go: its answer is dropped when it comes.
    void Abandon();
    // Whether a started search has not yet been answered or abandoned.
    bool Busy() const { return busy_; }

private:
    void Run();

    struct Job {
        tarvelo::SearchRequest request;
        bool keepAccount = false;
        unsigned serial = 0;
    };

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> job_; // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_
    // This thread's side.
    unsigned serial_ = 0; // the search whose answer is wanted
    bool busy_ = false;
    std::function<void(SearchAnswer)> answered_;
    base::ThreadHandover answers_;
    std::thread thread_; // last: started after everything it reads
};

} // namespace session
