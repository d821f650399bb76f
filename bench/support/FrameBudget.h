// The budget of one frame at 60 Hz, and how a frame benchmark reports against it: the mean frame
// time, the budget and the share of it that a frame takes, as counters of the benchmark.
#pragma once

#include <benchmark/benchmark.h>

namespace bench_support {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// `totalMs` is the time of all iterations together, measured around the frame's own work only.
inline void reportFrames(benchmark::State& state, double totalMs) {
    const double frameMs = state.iterations() ? totalMs / double(state.iterations()) : 0;
    state.counters["frame_ms"] = frameMs;
    state.counters["budget_ms"] = kFrameBudgetMs;
    state.counters["share_of_budget"] = frameMs / kFrameBudgetMs;
}

}  // namespace bench_support
