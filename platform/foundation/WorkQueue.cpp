#include "WorkQueue.h"

#include "Dispatch.h"

namespace platform {

void WorkQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (running_ >= lanes_) return;
    ++running_;
    dispatchGlobal([self = shared_from_this()] { self->drain(); });
}

void WorkQueue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
}

void WorkQueue::drain() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) {
                if (--running_ == 0) idle_.notify_all();
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

}  // namespace platform
