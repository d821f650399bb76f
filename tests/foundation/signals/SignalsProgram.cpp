// A program for the tests of platform::TerminationSignals: it catches SIGTERM and SIGINT with a time to
// end within, says "ready" on stdout and then either runs its event loop, which the signal quits
// ("idle"), or keeps its main thread busy for a minute without turning to its event loop, as a program
// deep in a long piece of work does ("busy"), or quits its event loop and then takes three times its
// time to end within over its own end, as a program writing what it holds to the disk does ("ending").
//   signals_program idle|busy|ending MILLISECONDS
#include "platform/foundation/TerminationSignals.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    platform::TerminationSignals signals([](int) { QCoreApplication::quit(); },
                                         std::chrono::milliseconds(std::atoi(argv[2])));
    std::puts("ready");
    std::fflush(stdout);
    if (std::strcmp(argv[1], "busy") == 0) {
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    const int status = QCoreApplication::exec();
    if (std::strcmp(argv[1], "ending") == 0) {
        signals.endInOrder();
        std::this_thread::sleep_for(3 * std::chrono::milliseconds(std::atoi(argv[2])));
    }
    return status;
}
