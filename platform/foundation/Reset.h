// Shared state of the app (singletons, caches) registers how to return to a fresh start, so that each
// test begins as a fresh installation would. The app itself never calls resetAll().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

void registerReset(std::function<void()> reset);
void resetAll();

// Which run of the app this is: resetAll() bumps it once every registered reset has run, so that work
// queued in an earlier run (a late answer, a pending hide) can tell it is stale and drop itself.
std::uint64_t resetGeneration();

// `fn` bound to the run of the app in which this is called: calling the result after a reset does
// nothing. Bind on the main thread before work leaves for the queues, so that its answer drops itself
// when it comes back to a fresh app.
template <typename Fn>
auto inThisRun(Fn fn) {
    return [fn = std::move(fn), runOf = resetGeneration()](auto&&... arguments) mutable {
        if (runOf == resetGeneration()) fn(std::forward<decltype(arguments)>(arguments)...);
    };
}

// The one instance of a singleton, made on first use and dropped by resetAll() so that the next use
// makes a fresh one. Held as a function-local static by the singleton's accessor; usable from any
// thread. A reference it hands out stays valid until the next reset.
template <typename T>
class SharedInstance {
  public:
    SharedInstance() {
        registerReset([this] {
            std::unique_ptr<T> dropped;
            std::lock_guard lock(mutex_);
            dropped.swap(instance_);
            // Destroyed after the lock is given back, so that what it tears down may reach the
            // singleton again (and find a fresh one) rather than deadlock.
        });
    }
    SharedInstance(const SharedInstance&) = delete;
    SharedInstance& operator=(const SharedInstance&) = delete;

    // `make` returns a new T; it is a callable so that a class may keep its constructor private.
    template <typename Make>
    T& get(Make make) {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_.reset(make());
        return *instance_;
    }

    // The instance if one has been made since the last reset, without making one.
    T* existing() {
        std::lock_guard lock(mutex_);
        return instance_.get();
    }

  private:
    std::mutex mutex_;
    std::unique_ptr<T> instance_;
};

}  // namespace platform
