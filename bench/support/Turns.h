// Several ways of doing the same work, timed in turns within one benchmark loop: every turn runs each
// of them once, in an order that rotates so that none always finds another's leftovers. On a machine
// shared with other work a run now and then waits for the processor, so each figure is the median of
// its runs, with the main thread's processor time (median too) beside it. The first contender is the
// subject; report() gives its ratio to each of the others beside the goal for it, and whether every
// goal was met.
#pragma once

#include "bench/support/CpuTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

class Turns {
  public:
    using Contender = std::pair<std::string, std::function<void()>>;

    explicit Turns(std::vector<Contender> contenders) : contenders_(std::move(contenders)) {
        wallUs_.resize(contenders_.size());
        cpuUs_.resize(contenders_.size());
    }

    void turn() {
        const std::size_t n = contenders_.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (k + turns_) % n;
            const double cpu = 1e3 * threadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            contenders_[i].second();
            wallUs_[i].push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            cpuUs_[i].push_back(1e3 * threadCpuMs() - cpu);
        }
        ++turns_;
    }

    // Counters "<name>_us" and "<name>_cpu_us" for each contender; "ratio_<name>" and "goal_<name>"
    // for each that `goals` names (the subject's median over that one's); "met" when every ratio is at
    // most its goal.
    void report(benchmark::State& state, const std::map<std::string, double>& goals) {
        if (turns_ == 0) return;
        std::map<std::string, double> wall;
        for (std::size_t i = 0; i < contenders_.size(); ++i) {
            const std::string& name = contenders_[i].first;
            wall[name] = median(wallUs_[i]);
            state.counters[name + "_us"] = wall[name];
            state.counters[name + "_cpu_us"] = median(cpuUs_[i]);
        }
        const double subject = wall[contenders_.front().first];
        bool met = true;
        for (const auto& [name, goal] : goals) {
            const double ratio = subject / wall[name];
            state.counters["ratio_" + name] = ratio;
            state.counters["goal_" + name] = goal;
            met = met && ratio <= goal;
        }
        state.counters["met"] = met ? 1 : 0;
    }

  private:
    static double median(std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    }

    std::vector<Contender> contenders_;
    std::vector<std::vector<double>> wallUs_;
    std::vector<std::vector<double>> cpuUs_;
    std::size_t turns_ = 0;
};

}  // namespace bench_support
