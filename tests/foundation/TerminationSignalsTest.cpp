#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <csignal>

namespace {

// The helper program started in `mode` with a time to end within of half a second, once it says it
// is ready.
void startReady(QProcess& program, const QString& mode) {
    program.start(testing_support::besideProgram(SIGNALS_PROGRAM), {mode, "500"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return program.readAllStandardOutput().contains("ready"); },
                                           std::chrono::milliseconds(20'000)));
}

bool ends(QProcess& program) {
    return testing_support::pumpUntil([&] { return program.state() == QProcess::NotRunning; },
                                      std::chrono::milliseconds(20'000));
}

}  // namespace

// A program that turns to its event loop quits in its own order, as the signal asks.
TEST(TerminationSignals, AProgramThatTurnsToItsEventLoopQuitsInOrder) {
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess program;
        startReady(program, "idle");
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(ends(program));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// A program whose main thread is busy for a minute never turns to the signal: it is ended by the signal
// once its time to end within has passed, long before its work would be done.
TEST(TerminationSignals, AProgramBusyPastItsTimeIsEndedByTheSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        QProcess program;
        startReady(program, "busy");
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(ends(program)) << "ended by its deadline, not after its minute of work";
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << "ended by the signal itself";
    }
}

// A program that has left its event loop for its own end is left to finish it, past its deadline: that
// end is where what the user stored reaches the disk.
TEST(TerminationSignals, AProgramEndingInOrderIsLeftToFinish) {
    QProcess program;
    startReady(program, "ending");
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(ends(program));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
