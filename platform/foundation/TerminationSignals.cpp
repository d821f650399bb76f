#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

// [0] is written by the handler, [1] read by the notifier.
int signalSockets[2] = {-1, -1};

void onTerminationSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    if (::write(signalSockets[0], &number, 1) < 0) {
        // Nothing can be done about it inside a signal handler.
    }
    errno = saved;
}

const int kSignals[] = {SIGTERM, SIGINT};

void restoreDefaults() {
    for (const int signal : kSignals) ::signal(signal, SIG_DFL);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal) {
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
    notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
        char number = 0;
        if (::read(signalSockets[1], &number, 1) == 1 && onSignal) onSignal(number);
    });
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    restoreDefaults();
    notifier_.reset();
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
}

}  // namespace platform
