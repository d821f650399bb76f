// SIGTERM and SIGINT (kill, Ctrl+C, a desktop logout) brought onto the main thread's event loop, so
// that a program quits in its usual order. The handler only writes the signal's number to a socket
// pair, which is all a handler may safely do; a notifier on the other end calls `onSignal`. After the
// first signal the default action is back, so a second one ends a program that does not quit.
// One instance at a time, on the main thread, made after the application; its end restores the
// default actions.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class TerminationSignals {
  public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the signals could not be caught (they then end the program as by default).
    bool isCatching() const { return notifier_ != nullptr; }

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
