// How a benchmark reports a cost against its goal: the figure, the goal beside it and whether the
// run met it, as counters of the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench_support {

// `ours` against `baseline` (the same work done the bare way, interleaved in the same run), with
// the ratio that is the goal: counters "<name>_us", "<baselineName>_us", "ratio", "goal_ratio", "met".
inline void reportRatio(benchmark::State& state, const std::string& name, double oursUs,
                        const std::string& baselineName, double baselineUs, double goalRatio) {
    const double n = state.iterations() ? double(state.iterations()) : 1.0;
    state.counters[name + "_us"] = oursUs / n;
    state.counters[baselineName + "_us"] = baselineUs / n;
    state.counters["ratio"] = oursUs / baselineUs;
    state.counters["goal_ratio"] = goalRatio;
    state.counters["met"] = oursUs <= goalRatio * baselineUs ? 1 : 0;
}

// A cost of its own against an upper bound.
inline void reportBelow(benchmark::State& state, const std::string& name, double totalUs, double goalUs) {
    const double each = state.iterations() ? totalUs / double(state.iterations()) : 0;
    state.counters[name + "_us"] = each;
    state.counters["goal_us"] = goalUs;
    state.counters["met"] = each < goalUs ? 1 : 0;
}

}  // namespace bench_support
