#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using platform::Seconds;
using testing_support::virtualClock;

TEST(VirtualClock, AdvancingFiresExactlyTheDueTimersInOrder) {
    std::vector<int> fired;
    platform::dispatchAfter(40s, [&] { fired.push_back(40); });
    platform::dispatchAfter(Seconds(0.3), [&] { fired.push_back(1); });
    platform::dispatchAfter(Seconds(40.001), [&] { fired.push_back(41); });
    platform::dispatchAfter(Seconds(0.3), [&] { fired.push_back(2); });  // same time: scheduling order
    platform::dispatchAfter(Seconds(10), [&] {
        fired.push_back(10);
        // Work scheduled by due work fires in the same advance when it falls due in time.
        platform::dispatchAfter(Seconds(5), [&] { fired.push_back(15); });
    });

    EXPECT_TRUE(fired.empty()) << "nothing fires before time moves";
    const double start = virtualClock().now();
    virtualClock().advance(40s);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 10, 15, 40}));
    EXPECT_DOUBLE_EQ(virtualClock().now(), start + 40);
    virtualClock().advance(Seconds(0.001));
    EXPECT_EQ(fired.back(), 41);
}

TEST(VirtualClock, ManySmallStepsAddUpExactly) {
    bool fired = false;
    platform::dispatchAfter(40s, [&] { fired = true; });
    for (int i = 0; i < 399; ++i) virtualClock().advance(Seconds(0.1));
    EXPECT_FALSE(fired);
    virtualClock().advance(Seconds(0.1));
    EXPECT_TRUE(fired);
}

TEST(VirtualClock, TellsHowLongUntilTheEarliestWorkFallsDue) {
    EXPECT_FALSE(virtualClock().untilNextDue()) << "nothing scheduled";
    platform::dispatchAfter(Seconds(2), [] {});
    auto soon = platform::Timer::scheduled(Seconds(0.5), platform::Repeat::Once, [](platform::Timer&) {});
    EXPECT_DOUBLE_EQ(virtualClock().untilNextDue()->count(), 0.5);
    virtualClock().advance(Seconds(0.2));
    EXPECT_DOUBLE_EQ(virtualClock().untilNextDue()->count(), 0.3);
    soon.reset();
    EXPECT_DOUBLE_EQ(virtualClock().untilNextDue()->count(), 1.8) << "a cancelled timer is not waited for";
    virtualClock().advance(Seconds(*virtualClock().untilNextDue()));
    EXPECT_FALSE(virtualClock().untilNextDue()) << "moving by it runs the work";
}

TEST(Timer, RepeatsUntilInvalidatedAndStopsWithItsHandle) {
    int ticks = 0;
    auto timer = platform::Timer::scheduled(1s, platform::Repeat::Forever, [&](platform::Timer& t) {
        if (++ticks == 3) t.invalidate();
    });
    virtualClock().advance(Seconds(10));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());

    int other = 0;
    auto dropped =
        platform::Timer::scheduled(1s, platform::Repeat::Forever, [&](platform::Timer&) { ++other; });
    virtualClock().advance(Seconds(2));
    dropped.reset();
    virtualClock().advance(Seconds(5));
    EXPECT_EQ(other, 2);

    int once = 0;
    auto single =
        platform::Timer::scheduled(Seconds(0.5), platform::Repeat::Once, [&](platform::Timer&) { ++once; });
    virtualClock().advance(Seconds(3));
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(single->isValid());
}

TEST(Dispatch, WorkFromTheGlobalQueueComesBackOnTheMainThread) {
    std::atomic<bool> ranInBackground{false};
    std::atomic<bool> backgroundDone{false};
    bool backOnMain = false;
    bool delayedOnMain = false;
    platform::dispatchGlobal([&] {
        ranInBackground = !platform::isMainThread();
        platform::dispatchMain([&] { backOnMain = platform::isMainThread(); });
        platform::dispatchAfter(Seconds(2), [&] { delayedOnMain = platform::isMainThread(); });
        backgroundDone = true;
    });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return backOnMain && backgroundDone; }));
    EXPECT_TRUE(ranInBackground);
    testing_support::advance(Seconds(1.9));
    EXPECT_FALSE(delayedOnMain);
    testing_support::advance(Seconds(0.1));
    EXPECT_TRUE(delayedOnMain);
}

// What a queued function holds is let go of on the main thread, however soon the main thread runs
// it after a worker queued it: a completion holding the last reference to a screen must never tear
// it down on a worker.
TEST(Dispatch, WhatTheMainQueueRunsIsLetGoOfOnTheMainThread) {
    struct Held {
        std::atomic<int>* offMain;
        ~Held() {
            if (!platform::isMainThread()) ++*offMain;
        }
    };
    constexpr int kWorkers = 4;
    constexpr int kEach = 2000;
    std::atomic<int> offMain{0};
    int ran = 0;
    std::atomic<int> queued{0};
    for (int w = 0; w < kWorkers; ++w)
        platform::dispatchGlobal([&] {
            for (int i = 0; i < kEach; ++i) {
                platform::dispatchMain([&ran, held = std::make_shared<Held>(&offMain)] { ++ran; });
                ++queued;
            }
        });
    // The main thread runs the calls as they come, racing the workers that queue them.
    ASSERT_TRUE(
        testing_support::pumpUntil([&] { return ran == kWorkers * kEach && queued == kWorkers * kEach; }));
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(offMain.load(), 0) << "let go of on a worker, of " << kWorkers * kEach
                                 << " run on the main thread";
}

// Work that answers on the main thread: the answer gets what the work made there; the answer never
// leaves the main thread, and a reset while the work runs drops it, letting go of it there.
TEST(Dispatch, WorkAnswersOnTheMainThreadAndAResetDropsTheAnswer) {
    std::optional<std::pair<int, bool>> answered;
    platform::dispatchGlobalThenMain([] { return platform::isMainThread() ? -1 : 42; },
                                     [&](int& made) {
                                         answered = {made, platform::isMainThread()};
                                     });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, std::pair(42, true));

    // Done by its worker, the work is still pending until its answer has run.
    answered.reset();
    platform::dispatchGlobalThenMain([] { return 7; }, [&](int& made) { answered = {made, true}; });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(platform::globalWorkPending()) << "the answer is still to run";
    testing_support::pumpEvents();
    ASSERT_TRUE(answered.has_value());
    EXPECT_FALSE(platform::globalWorkPending());

    // What the answer holds tells where it is let go of.
    struct Held {
        std::shared_ptr<std::optional<bool>> goneOnMain;
        ~Held() { *goneOnMain = platform::isMainThread(); }
    };
    auto goneOnMain = std::make_shared<std::optional<bool>>();
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto released = std::make_shared<std::atomic<bool>>(false);
    bool ran = false;
    platform::dispatchGlobalThenMain(
        [started, released] {
            *started = true;
            while (!*released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 0;
        },
        [&ran, held = std::make_shared<Held>(goneOnMain)](int&) { ran = true; });
    while (!*started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(goneOnMain->has_value());
    *released = true;
    platform::resetAll();
    testing_support::pumpEvents();
    EXPECT_FALSE(ran) << "work of an earlier run answers nobody";
    EXPECT_EQ(*goneOnMain, std::optional<bool>(true));
}

TEST(RealClock, SchedulesOnTheEventLoop) {
    platform::Clock::installReal();
    bool fired = false;
    platform::dispatchAfter(Seconds(0.02), [&] { fired = true; });
    EXPECT_FALSE(fired);
    ASSERT_TRUE(testing_support::pumpUntil([&] { return fired; }));
}

// The installed clock is released after the application at exit, and the application deletes the
// clock's pending timers with its other children first: the clock must not touch them then.
TEST(RealClock, OutlivesTheTimersItsApplicationDeleted) {
    const QList<QTimer*> before = QCoreApplication::instance()->findChildren<QTimer*>();
    auto clock = std::make_unique<platform::RealClock>();
    bool fired = false;
    const platform::TimerId cancelled = clock->schedule(60s, [&] { fired = true; });
    clock->schedule(60s, [&] { fired = true; });
    for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>())
        if (!before.contains(timer)) delete timer;
    clock->cancel(cancelled);
    clock.reset();
    testing_support::pumpEvents();
    EXPECT_FALSE(fired);
}
