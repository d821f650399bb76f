// SIGTERM and SIGINT (kill, Ctrl+C, a desktop logout) brought onto the main thread's event loop, so
// that a program quits in its usual order. The handler only writes the signal's number to a socket
// pair, which is all a handler may safely do; a notifier on the other end calls `onSignal`. After the
// first signal the default action is back, so a second one ends a program that does not quit.
// Given a time to end within, a program still running that long after the first signal is ended then,
// by the signal's default action, as a second signal would end it: the main thread may be deep in
// work when the signal comes, and the end of the run waits for the workers. A thread of its own waits
// for that moment; it holds nothing of the program's.
// Once the program has left its event loop for its own end (`endInOrder`), the deadline leaves it to
// finish: that end writes what the user stored to the disk, and cutting it would lose it.
// One instance at a time, on the main thread, made after the application; its end restores the
// default actions (a deadline already running stays, unless the program ends in order).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace platform {

class TerminationSignals {
  public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal,
                                std::optional<std::chrono::milliseconds> endWithin = std::nullopt);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The program has left its event loop and goes through its own end: a deadline no longer ends it.
    void endInOrder();

    // False when the signals could not be caught (they then end the program as by default).
    bool isCatching() const { return notifier_ != nullptr; }

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
