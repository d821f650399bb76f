// The calling thread's processor time, the figure that waiting for the processor leaves out: what
// the verdicts of the main thread's work are made on, on a machine shared with other work.
#pragma once

#include <ctime>

namespace bench_support {

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace bench_support
