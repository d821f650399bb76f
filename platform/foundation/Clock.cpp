/*
 * Provides a process-wide, replaceable clock: a real one is created on first use, and install()
 * can swap it. RealClock reads wall time and runs delayed work through single-shot Qt timers on
 * the main thread. VirtualClock keeps its work ordered by due time and id, and runs it only when
 * advance() is called.
 */
#include "Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Clock>& installedClock() {
    static std::shared_ptr<Clock> clock;
    return clock;
}
}  // namespace

std::shared_ptr<Clock> Clock::currentShared() {
    std::lock_guard lock(clockMutex());
    auto& clock = installedClock();
    if (!clock) clock = std::make_shared<RealClock>();
    return clock;
}

// The reference stays valid only while this clock remains installed; code that may outlive an
// install() should hold currentShared() instead.
Clock& Clock::current() {
    return *currentShared();
}

void Clock::install(std::shared_ptr<Clock> clock) {
    std::shared_ptr<Clock> old;
    {
        std::lock_guard lock(clockMutex());
        old = std::exchange(installedClock(), std::move(clock));
    }
    // The old clock's due work is let go of here, outside the lock: what it holds may ask for the
    // clock as it goes.
}

void Clock::installReal() {
    install(std::make_shared<RealClock>());
}

// ---------------------------------------------------------------------------------------------------

// The timers are children of the application, which deletes them when it goes: the installed clock
// can outlive it (it is released at exit), so each is held through a guard that notices.
struct RealClock::State {
    TimerId nextId = 1;
    std::unordered_map<TimerId, QPointer<QTimer>> timers;
};

RealClock::RealClock() : state_(std::make_shared<State>()) {}

RealClock::~RealClock() {
    for (auto& [id, timer] : state_->timers)
        if (timer) timer->deleteLater();
}

double RealClock::now() const {
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

TimerId RealClock::schedule(Seconds delay, std::function<void()> fn) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const TimerId id = state_->nextId++;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    std::weak_ptr<State> weakState = state_;
    // The entry is erased and the timer released before fn runs, so fn may schedule more work, and
    // cancelling its own id finds nothing.
    QObject::connect(timer, &QTimer::timeout, timer, [weakState, id, timer, fn = std::move(fn)]() {
        if (auto state = weakState.lock()) state->timers.erase(id);
        timer->deleteLater();
        fn();
    });
    state_->timers.emplace(id, timer);
    // Negative delays clamp to 0, and milliseconds round up: a delay of 0.0015 s starts a 2 ms
    // timer.
    const double ms = std::max(0.0, delay.count() * 1000.0);
    timer->start(static_cast<int>(std::ceil(ms)));
    return id;
}

void RealClock::cancel(TimerId id) {
    auto it = state_->timers.find(id);
    if (it == state_->timers.end()) return;
    // The guard is null once the application has deleted the timer; the entry is dropped either
    // way.
    if (QTimer* timer = it->second) {
        timer->stop();
        timer->deleteLater();
    }
    state_->timers.erase(it);
}

// ---------------------------------------------------------------------------------------------------

VirtualClock::VirtualClock(double start) : start_(start) {}

std::int64_t VirtualClock::toNs(Seconds s) {
    return std::max<std::int64_t>(0, std::llround(s.count() * 1e9));
}

TimerId VirtualClock::schedule(Seconds delay, std::function<void()> fn) {
    const TimerId id = nextId_++;
    // Keys order by due nanoseconds and then by id, so work due at the same moment runs in the
    // order it was scheduled.
    const Key key{elapsedNs_ + toNs(delay), id};
    queue_.emplace(key, std::move(fn));
    keys_.emplace(id, key);
    return id;
}

void VirtualClock::cancel(TimerId id) {
    auto it = keys_.find(id);
    if (it == keys_.end()) return;
    queue_.erase(it->second);
    keys_.erase(it);
}

std::optional<Seconds> VirtualClock::untilNextDue() const {
    if (queue_.empty()) return std::nullopt;
    const std::int64_t due = std::max(queue_.begin()->first.first, elapsedNs_);
    return Seconds(static_cast<double>(due - elapsedNs_) / 1e9);
}

void VirtualClock::advance(Seconds by) {
    const std::int64_t target = elapsedNs_ + toNs(by);
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        // Each node leaves the queue and keys_ before its work runs, so the work can cancel or
        // schedule others. Work it schedules that falls due at or before the target runs within
        // this same call.
        auto node = queue_.extract(queue_.begin());
        keys_.erase(node.key().second);
        elapsedNs_ = std::max(elapsedNs_, node.key().first);
        node.mapped()();
    }
    // Example: starting at 0 with work due at 0.5 s and 2 s, advance(1s) runs the first with
    // elapsed set to 0.5 s, then ends at 1 s. untilNextDue() then gives 1 s.
    elapsedNs_ = target;
}

}  // namespace platform
