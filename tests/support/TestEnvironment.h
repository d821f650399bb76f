// What every test program shares: a fresh app home, fresh shared state and a virtual clock for each
// test, the event-loop pump with a deadline, and the Wi-Fi network the tests assume.
#pragma once

#include "platform/foundation/Clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace testing {
class TestEventListener;
}

namespace testing_support {

// The listener that gives each test a fresh home, fresh shared state and a virtual clock.
::testing::TestEventListener* makeFreshStartListener();

// Whether a test of this run has sent a request.
bool anyRequestSent();

// The virtual clock installed for the running test.
platform::VirtualClock& virtualClock();

// The running test's home folder.
QString home();

// Runs the event loop until `done` holds; false when `deadline` passed first (the caller fails the
// test with ASSERT_TRUE instead of hanging).
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::milliseconds(5000));

// Runs the event loop until `done` holds, for as long as the work moves on: false once `stall` passed
// without a change of `progress` (bytes taken, replies made). A wait for a volume of work holds on a
// busy machine, where the work moves on slowly, and fails where it stopped.
bool pumpWhileProgressing(const std::function<bool()>& done, const std::function<qint64()>& progress,
                          std::chrono::milliseconds stall = std::chrono::milliseconds(5000));

// Runs the event loop until `done` holds, for as long as a reply or background work is on its way
// (outsideWorkComing): false once nothing has been on its way for `stall`. A wait for a conversion or
// a decoding holds on a busy machine, where they take longer, and fails where nothing is left to come.
bool pumpWhileWorkComes(const std::function<bool()>& done,
                        std::chrono::milliseconds stall = std::chrono::milliseconds(5000));

// Runs what the event loop has queued now (and what that queues), without waiting.
void pumpEvents();

// Whether a reply or background work is on its way: a request out that no fake service keeps
// unanswered (a reply held back, or one never sent), or work on the global queue or the file writer.
bool outsideWorkComing();

// Runs the event loop until nothing is on its way (outsideWorkComing), then runs what the answers
// queued; false when `deadline` passed first. A reply a fake service holds back is not waited for.
// The wait lasts as long as work is on its way, so the deadline only ends work gone round in circles:
// a long list parsed and encoded under the sanitizers on a busy machine takes many seconds.
bool finishOutsideWork(std::chrono::milliseconds deadline = std::chrono::milliseconds(120'000));

// Advances the virtual clock and runs what the due work queued on the event loop.
void advance(platform::Seconds by);

// A path given from the running program's folder (as the build names other programs and files to a
// test), made whole.
QString besideProgram(const QString& relative);

}  // namespace testing_support
