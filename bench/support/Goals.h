// How a benchmark reports a cost against its goal: the figure, the goal beside it and whether the
// run met it, as counters of the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench_support {

// The middle of the figures of several rounds (the mean of the two middle ones for an even count): on
// a machine shared with other work a round now and then waits for the processor.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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

// The main thread's processor time in the frames of a page's arrival below 100 rows and below 10,000,
// several rounds of each, against one bound for both. The verdict is on each count's median, so that
// one round caught by other work on the machine does not decide it; the spread stands beside it:
// counters "arrival_cpu_ms_below_100" (the median), "..._min", "..._max", the same for 10,000,
// "rounds", "goal_cpu_ms" and "met".
inline void reportArrival(benchmark::State& state, std::vector<double> below100Ms,
                          std::vector<double> below10000Ms, double goalMs) {
    bool met = true;
    for (auto* rounds : {&below100Ms, &below10000Ms}) {
        if (rounds->empty()) return state.SkipWithError("no round to report");
        std::sort(rounds->begin(), rounds->end());
        const std::string name =
            rounds == &below100Ms ? "arrival_cpu_ms_below_100" : "arrival_cpu_ms_below_10000";
        const double middle = median(*rounds);
        state.counters[name] = middle;
        state.counters[name + "_min"] = rounds->front();
        state.counters[name + "_max"] = rounds->back();
        met = met && middle <= goalMs;
    }
    state.counters["rounds"] = double(below100Ms.size());
    state.counters["goal_cpu_ms"] = goalMs;
    state.counters["met"] = met ? 1 : 0;
}

}  // namespace bench_support
