// The budget of one frame at 60 Hz, and how a frame benchmark reports against it: the mean frame
// time, the worst frame, the budget beside them and whether every frame kept to it, as counters of
// the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

namespace bench_support {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The frames of one benchmark: add each frame's time, measured around the frame's own work only.
class Frames {
  public:
    void add(double ms) {
        totalMs_ += ms;
        worstMs_ = std::max(worstMs_, ms);
        ++count_;
    }
    void report(benchmark::State& state) const {
        const double frameMs = count_ ? totalMs_ / double(count_) : 0;
        state.counters["frame_ms"] = frameMs;
        state.counters["worst_frame_ms"] = worstMs_;
        state.counters["budget_ms"] = kFrameBudgetMs;
        state.counters["share_of_budget"] = frameMs / kFrameBudgetMs;
        state.counters["met"] = worstMs_ <= kFrameBudgetMs ? 1 : 0;
    }

  private:
    double totalMs_ = 0;
    double worstMs_ = 0;
    long count_ = 0;
};

}  // namespace bench_support
