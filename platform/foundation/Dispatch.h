// Moving work between threads and in time. The main thread runs every view, controller, model store
// and completion; the global queue (a thread pool) does background work that touches no view. All
// delays read platform::Clock, so tests decide when they fire.
#pragma once

#include "Clock.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

bool isMainThread();

// Queues `fn` to run on the main thread's event loop, from any thread, after what is already queued.
// Once run, `fn` and all it holds are let go of on the main thread, never on the thread that queued it.
void dispatchMain(std::function<void()> fn);

// Runs `fn` on a worker thread of the shared pool.
void dispatchGlobal(std::function<void()> fn);
namespace detail {
void globalThenMain(std::function<std::shared_ptr<void>()> work, std::function<void(void*)> answer);
}

// Runs `work` on the global queue, then `answer` with what it made on the main thread. `answer` stays
// on the main thread all the while, so that what it holds (a screen the user has left) is let go of
// there, never on the worker; `work` must hold nothing of the kind. A reset drops the answers still
// waiting: work of an earlier run answers nobody. What the work made is let go of on the main thread.
// Called on the main thread.
template <class Work, class Answer>
void dispatchGlobalThenMain(Work work, Answer answer) {
    using Made = std::invoke_result_t<Work&>;
    detail::globalThenMain(
        [work = std::move(work)]() mutable -> std::shared_ptr<void> {
            return std::make_shared<Made>(work());
        },
        [answer = std::move(answer)](void* made) mutable { answer(*static_cast<Made*>(made)); });
}

// Whether background work is still running or waiting for a worker: work handed to dispatchGlobal,
// work of dispatchGlobalThenMain until its answer has run, or work on a queue of its own while a
// ticket of it is held.
bool globalWorkPending();
// A ticket that counts as pending background work for as long as a copy of it lives: a queue other
// than the global one hands it to each job it runs, so that a test or walk on the virtual clock
// waits for that job in real time instead of skipping past it.
std::shared_ptr<void> backgroundWorkTicket();

// Runs `fn` on the main thread once `delay` has passed on the clock. Callable from any thread.
void dispatchAfter(Seconds delay, std::function<void()> fn);

enum class Repeat { Once, Forever };

// A timer on the main thread that lives as long as its handle: dropping the last shared_ptr or
// calling invalidate() stops it, so a timer can never call into an owner that has gone.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    static std::shared_ptr<Timer> scheduled(Seconds interval, Repeat repeat, std::function<void(Timer&)> fn);
    ~Timer();

    void invalidate();
    bool isValid() const { return valid_; }
    Seconds interval() const { return interval_; }

  private:
    Timer(Seconds interval, Repeat repeat, std::function<void(Timer&)> fn);
    void arm();

    Seconds interval_;
    Repeat repeat_;
    std::function<void(Timer&)> fn_;
    std::weak_ptr<Clock> clock_;  // the clock that holds the pending firing
    TimerId pending_ = 0;
    bool valid_ = true;
};

}  // namespace platform
