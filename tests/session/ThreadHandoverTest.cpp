// The hand-over of work from the game's other threads to the user-interface thread. The
// ThreadSanitizer run of this suite checks that what a task carries reaches this thread ordered
// after it was made on the other one.

#include "base/ThreadHandover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs this thread's events until done() or 5 s have passed.
template <typename Done> bool RunEventsUntil(Done done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace

TEST(ThreadHandover, WorkPostedFromAnotherThreadRunsHereInTheOrderPosted) {
    base::ThreadHandover handover;
    struct Arrival {
        int index;
        std::string payload;
        std::thread::id thread;
    };
    std::vector<Arrival> arrived;
    constexpr int Count = 300;
    std::thread poster([&] {
        for (int i = 0; i < Count; ++i) {
            // Made on the poster's thread, on the heap, read on the receiving one.
            auto payload = std::make_shared<std::string>(std::string(64, char('a' + i % 26)));
            handover.Post([&arrived, i, payload] {
                arrived.push_back({i, *payload, std::this_thread::get_id()});
            });
        }
    });
    const bool allArrived = RunEventsUntil([&] { return arrived.size() == Count; });
    poster.join();
    ASSERT_TRUE(allArrived) << arrived.size();
    for (int i = 0; i < Count; ++i) {
        EXPECT_EQ(arrived[i].index, i);
        EXPECT_EQ(arrived[i].payload, std::string(64, char('a' + i % 26)));
        EXPECT_EQ(arrived[i].thread, std::this_thread::get_id());
    }
}

TEST(ThreadHandover, WakeUpsBeforeItRunsAreOneAndRunAfterThePostedWork) {
    std::vector<std::string> seen;
    base::ThreadHandover handover([&seen] { seen.push_back("woken"); });
    std::thread waker([&] {
        handover.Post([&seen] { seen.push_back("task"); });
        for (int i = 0; i < 50; ++i)
            handover.Wake();
    });
    waker.join();
    EXPECT_TRUE(seen.empty()) << "ran before this thread took its events";
    ASSERT_TRUE(RunEventsUntil([&] { return !seen.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"task", "woken"}));

    std::thread([&] { handover.Wake(); }).join();
    ASSERT_TRUE(RunEventsUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen.back(), "woken");
}

TEST(ThreadHandover, ATaskMayEndItsOwnerAndWhatWaitsThenIsDropped) {
    auto handover = std::make_unique<base::ThreadHandover>();
    bool ended = false;
    bool ranAfter = false;
    std::thread([&] {
        handover->Post([&] {
            handover.reset();
            ended = true;
        });
        handover->Post([&] { ranAfter = true; });
    }).join();
    ASSERT_TRUE(RunEventsUntil([&] { return ended; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranAfter);

    // Destroyed with work still waiting: the work never runs, and nothing is left to wake.
    bool ran = false;
    auto waiting = std::make_unique<base::ThreadHandover>();
    std::thread([&] { waiting->Post([&] { ran = true; }); }).join();
    waiting.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(ThreadHandover, RunWaitingRunsWhatWasPostedWithoutTheEventLoop) {
    int ran = 0;
    int woken = 0;
    base::ThreadHandover handover([&] { ++woken; });
    std::thread([&] {
        handover.Post([&] { ++ran; });
        handover.Post([&] { ++ran; });
    }).join();
    handover.RunWaiting();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(woken, 1);
    // The wake-up the posts left is used up: the event loop finds nothing more to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(woken, 1);
}

// A task that opens a modal box runs an event loop of its own. Work handed over meanwhile, and a
// RunWaiting called from inside, wait until that task has returned: the tasks run one after another
// in the order they were posted, never one inside another.
TEST(ThreadHandover, ATaskRunningItsOwnEventLoopHoldsTheLaterOnesBack) {
    base::ThreadHandover handover;
    std::vector<std::string> seen;
    bool nestedRan = false;
    handover.Post([&] {
        seen.push_back("box opens");
        std::thread other([&] { handover.Post([&] { seen.push_back("posted while the box is open"); }); });
        other.join();
        // The box's own loop: events are delivered, the hand-over's notice among them.
        QEventLoop box;
        QTimer::singleShot(100, &box, [&] {
            handover.RunWaiting(); // as a save's outcome asked for from inside the box
            nestedRan = true;
            box.quit();
        });
        box.exec();
        seen.push_back("box closed");
    });
    handover.Post([&] { seen.push_back("posted before"); });
    ASSERT_TRUE(RunEventsUntil([&] { return seen.size() == 4; }));
    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(seen, (std::vector<std::string>{"box opens", "box closed", "posted before",
                                              "posted while the box is open"}));
}
