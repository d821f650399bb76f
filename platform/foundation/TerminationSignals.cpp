#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

namespace platform {

namespace {

// [0] is written by the handler, [1] read by the notifier.
int signalSockets[2] = {-1, -1};
// The end of a pipe the handler writes to, whose other end the deadline's thread reads; -1 without a
// deadline.
std::atomic<int> deadlineEnd{-1};
// Set once the program has turned to its own end: the deadline then leaves it to finish.
std::atomic<bool> endingInOrder{false};

void onTerminationSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    if (::write(signalSockets[0], &number, 1) < 0) {
        // Nothing can be done about it inside a signal handler.
    }
    if (const int deadline = deadlineEnd.load(); deadline >= 0 && ::write(deadline, &number, 1) < 0) {
        // Likewise.
    }
    errno = saved;
}

// Waits for the first signal (the pipe's other end closing tells it that none will come), then for
// `grace`, and ends the process by that signal's default action.
void awaitDeadline(int readEnd, std::chrono::milliseconds grace) {
    char number = 0;
    ssize_t got = 0;
    do got = ::read(readEnd, &number, 1);
    while (got < 0 && errno == EINTR);
    ::close(readEnd);
    if (got != 1) return;
    timespec rest{static_cast<time_t>(grace.count() / 1000),
                  static_cast<long>(grace.count() % 1000) * 1'000'000};
    while (::nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
    if (endingInOrder.load()) return;
    ::signal(number, SIG_DFL);
    ::kill(::getpid(), number);
    // A signal that is blocked or ignored after all still ends the process.
    ::_exit(128 + number);
}

const int kSignals[] = {SIGTERM, SIGINT};

void restoreDefaults() {
    for (const int signal : kSignals) ::signal(signal, SIG_DFL);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal,
                                       std::optional<std::chrono::milliseconds> endWithin) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : kSignals) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            restoreDefaults();
            ::close(signalSockets[0]);
            ::close(signalSockets[1]);
            return;
        }
    }
    if (int ends[2] = {-1, -1}; endWithin && ::pipe2(ends, O_CLOEXEC) == 0) {
        deadlineEnd = ends[1];
        std::thread(awaitDeadline, ends[0], *endWithin).detach();
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char number = 0;
        if (::read(signalSockets[1], &number, 1) == 1 && onSignal) onSignal(number);
    });
}

void TerminationSignals::endInOrder() {
    endingInOrder = true;
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    restoreDefaults();
    notifier_.reset();
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    // A deadline not yet running hears that no signal will come; one running goes on.
    if (const int deadline = deadlineEnd.exchange(-1); deadline >= 0) ::close(deadline);
}

}  // namespace platform
