// The one clock that every delay, timer and animation of the app reads. The app runs on the real
// clock; tests install a virtual one and move it forward themselves, so timed behaviour is exact.
// Main thread only, except now().
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

using Seconds = std::chrono::duration<double>;
using TimerId = std::uint64_t;

class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds since 1970, like the platform's time intervals.
    virtual double now() const = 0;

    // Runs `fn` on the main thread once `delay` has passed on this clock. Returns an id for cancel().
    virtual TimerId schedule(Seconds delay, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // The clock in force. The real clock unless a test installed another.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void install(std::shared_ptr<Clock> clock);
    static void installReal();
};

// Wall-clock time; scheduled work rides on the Qt event loop of the main thread.
class RealClock final : public Clock {
  public:
    RealClock();
    ~RealClock() override;
    double now() const override;
    TimerId schedule(Seconds delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// Time that stands still until advance() moves it. Due work runs inside advance(), in due order
// (ties in the order they were scheduled), including work scheduled by that work when it falls due
// before the new time.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double start = 1'767'225'600.0 /* 2026-01-01T00:00:00Z */);
    double now() const override { return start_ + static_cast<double>(elapsedNs_) / 1e9; }
    TimerId schedule(Seconds delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    void advance(Seconds by);
    // Runs what is due now without moving time (zero-delay work).
    void runDue() { advance(Seconds(0)); }
    std::size_t pendingCount() const { return queue_.size(); }
    // How long until the earliest scheduled work falls due (zero when it is due now); none when
    // nothing is scheduled. Lets a run with nothing else to wait for skip straight to it.
    std::optional<Seconds> untilNextDue() const;

  private:
    // Time is kept in whole nanoseconds since the start so that many small steps add up exactly.
    using Key = std::pair<std::int64_t, TimerId>;  // due time, then order of scheduling
    static std::int64_t toNs(Seconds s);
    double start_;
    std::int64_t elapsedNs_ = 0;
    TimerId nextId_ = 1;
    std::map<Key, std::function<void()>> queue_;
    std::map<TimerId, Key> keys_;
};

}  // namespace platform
