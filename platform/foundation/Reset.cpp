#include "Reset.h"

#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {
// Singletons are first reached on workers as well as on the main thread.
std::mutex resetsMutex;
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> all;
    return all;
}

std::atomic<std::uint64_t> generation{0};
}  // namespace

void registerReset(std::function<void()> reset) {
    std::lock_guard lock(resetsMutex);
    resets().push_back(std::move(reset));
}

void resetAll() {
    // The work the run before left on the global queue ends first: it reaches the singletons and the
    // home that the resets take away.
    QThreadPool::globalInstance()->waitForDone();
    // By index and by copy, each reset run without the lock: what a reset tears down may reach a
    // singleton for the first time, which then registers its own reset while this loop runs.
    for (std::size_t i = 0;; ++i) {
        std::function<void()> reset;
        {
            std::lock_guard lock(resetsMutex);
            if (i >= resets().size()) break;
            reset = resets()[i];
        }
        reset();
    }
    // After the resets, so that whatever they queued while tearing down counts as the old run's.
    ++generation;
}

std::uint64_t resetGeneration() {
    return generation.load();
}

}  // namespace platform
