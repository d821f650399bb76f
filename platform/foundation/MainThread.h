// The rule that views, layers, the notification centre, timers and the road to the service live on
// the main thread (the one that runs the application's event loop), asserted where they are entered.
// A debug build stops the program at once, naming the function, when one of them is called from
// another thread; a release build compiles the check out.
#pragma once

#include <source_location>

namespace platform {

#ifdef NDEBUG
inline void assertMainThread(std::source_location = std::source_location::current()) {}
#else
// `where` is the caller: its name is what the failure reports. Before an application exists there is
// no main thread to hold to, and nothing fails.
void assertMainThread(std::source_location where = std::source_location::current());
#endif

}  // namespace platform
