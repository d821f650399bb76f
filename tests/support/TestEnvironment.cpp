#include "TestEnvironment.h"

#include "FakeService.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

namespace testing_support {

namespace {
std::shared_ptr<platform::VirtualClock> currentClock;
std::unique_ptr<QTemporaryDir> currentHome;
bool requestsSent = false;
}  // namespace

// Gives each test the state of a fresh installation.
class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        currentHome = std::make_unique<QTemporaryDir>();
        platform::Sandbox::setHome(currentHome->path());
        platform::resetAll();
        currentClock = std::make_shared<platform::VirtualClock>();
        platform::Clock::install(currentClock);
        platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!platform::HttpClient::shared().sentRequests().empty()) requestsSent = true;
        platform::resetAll();
        pumpEvents();
        platform::Clock::install(nullptr);
        currentClock.reset();
        currentHome.reset();
    }
};

::testing::TestEventListener* makeFreshStartListener() {
    return new FreshStart;
}

bool anyRequestSent() {
    return requestsSent;
}

platform::VirtualClock& virtualClock() {
    return *currentClock;
}
QString home() {
    return currentHome ? currentHome->path() : QString();
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;  // wakes the blocking wait below so the deadline is checked
    wake.start(5);
    while (!done()) {
        if (elapsed.elapsed() >= deadline.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

namespace {

// However slowly work moves on, a wait ends after this, well before the test's own time-out, so that
// a test that waits on work gone round in circles fails saying where.
constexpr qint64 kLongestWaitMs = 120'000;

// Runs the event loop until `done` holds; false once `movesOn` has said no for `stall` on end, or
// after kLongestWaitMs.
bool pumpWhileMovingOn(const std::function<bool()>& done, const std::function<bool()>& movesOn,
                       std::chrono::milliseconds stall) {
    QElapsedTimer sinceMoved, all;
    sinceMoved.start();
    all.start();
    QTimer wake;  // wakes the blocking wait below so the deadlines are checked
    wake.start(5);
    while (!done()) {
        if (movesOn())
            sinceMoved.restart();
        else if (sinceMoved.elapsed() >= stall.count())
            return false;
        if (all.elapsed() >= kLongestWaitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace

bool pumpWhileProgressing(const std::function<bool()>& done, const std::function<qint64()>& progress,
                          std::chrono::milliseconds stall) {
    qint64 last = progress();
    return pumpWhileMovingOn(
        done,
        [&] {
            const qint64 now = progress();
            return std::exchange(last, now) != now;
        },
        stall);
}

bool pumpWhileWorkComes(const std::function<bool()>& done, std::chrono::milliseconds stall) {
    return pumpWhileMovingOn(done, outsideWorkComing, stall);
}

void pumpEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Objects handed to deleteLater() (aborted replies, timers) go now, not at a loop that never runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool outsideWorkComing() {
    return platform::HttpClient::shared().inFlight() > FakeService::keptEverywhere() ||
           platform::globalWorkPending();
}

bool finishOutsideWork(std::chrono::milliseconds deadline) {
    const bool finished = pumpUntil([] { return !outsideWorkComing(); }, deadline);
    pumpEvents();
    return finished;
}

QString besideProgram(const QString& relative) {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative);
}

void advance(platform::Seconds by) {
    pumpEvents();
    currentClock->advance(by);
    pumpEvents();
}

}  // namespace testing_support
