// Work on the global queue, at most a given number of tasks at once, started in the order asked: a
// piece of the app that has much work of one kind (decoding pictures, writing a store) leaves the
// other workers free. Each running task counts as work on the global queue. Any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

class WorkQueue : public std::enable_shared_from_this<WorkQueue> {
  public:
    // Held by std::shared_ptr (make_shared): what runs keeps the queue alive.
    explicit WorkQueue(int lanes) : lanes_(lanes) {}

    void post(std::function<void()> task);
    // Until what was asked has been done (a fresh start lets no late task reach the next run).
    void waitUntilIdle();

  private:
    void drain();

    const int lanes_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    int running_ = 0;
};

}  // namespace platform
