// How a frame benchmark measures and reports against its budget: the mean frame, the worst frame
// (which is what a person sees stutter), the median and the 99th percentile, how many frames missed
// the budget, as counters of the benchmark; "in_window" is 1 when the run drew in a real window.
// Frames timed with start() and stop() also report the processor time the main thread spent in the
// worst of them and at the 99th percentile, and the verdict ("met") is on that time: on a machine
// shared with other work, a frame that waited for the processor shows in its wall time and not in
// its processor time. The worst frame must keep to the budget and, when a goal is given, the 99th
// percentile to that goal, which is set close enough to the figures that a frame's work grown by half
// misses it: about one and a half times the median of quiet runs offscreen, and above the highest of
// them (on a shared machine a quiet run's figure still ranges by a third or more). Frames added with
// add() are judged on their wall time.
#pragma once

#include "bench/support/CpuTime.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace bench_support {

// A frame at 60 Hz.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// What the worst frame of a list flung through new rows may take (about a frame at 120 Hz); each list
// sets what 99 frames in 100 may take, close to its own figures.
constexpr double kFlingWorstGoalMs = 8.0;

// The frames of one benchmark, each measured around the frame's own work only.
class Frames {
  public:
    void add(double ms) { ms_.push_back(ms); }
    // Around one frame's work, with the main thread's processor time beside the wall time.
    void start() {
        cpuStart_ = threadCpuMs();
        timer_.start();
    }
    void stop() {
        ms_.push_back(double(timer_.nsecsElapsed()) / 1e6);
        cpu_.push_back(threadCpuMs() - cpuStart_);
    }
    std::size_t count() const { return ms_.size(); }

    // `budgetMs` bounds every frame; a positive `p99GoalMs` bounds the 99th percentile as well.
    void report(benchmark::State& state, double budgetMs = kFrameBudgetMs, double p99GoalMs = 0) const {
        if (ms_.empty()) return;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (double ms : sorted) total += ms;
        const double mean = total / double(sorted.size());
        const auto over = sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), budgetMs);
        state.counters["budget_ms"] = budgetMs;
        state.counters["worst_frame_ms"] = sorted.back();
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["frame_ms"] = mean;
        state.counters["share_of_budget"] = mean / budgetMs;
        state.counters["frames"] = double(sorted.size());
        state.counters["over_budget"] = double(over);
        const double p99 = percentile99(sorted);
        state.counters["p99_ms"] = p99;
        // The verdict's figures: processor time when the frames have it, else wall time.
        double worst = sorted.back(), judgedP99 = p99;
        if (!cpu_.empty()) {
            std::vector<double> cpu = cpu_;
            std::sort(cpu.begin(), cpu.end());
            state.counters["worst_cpu_ms"] = worst = cpu.back();
            state.counters["p99_cpu_ms"] = judgedP99 = percentile99(cpu);
        }
        bool met = worst <= budgetMs;
        if (p99GoalMs > 0) {
            state.counters["p99_goal_ms"] = p99GoalMs;
            state.counters["p99_met"] = judgedP99 <= p99GoalMs ? 1 : 0;
            met = met && judgedP99 <= p99GoalMs;
        }
        state.counters["met"] = met ? 1 : 0;
        state.counters["in_window"] = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1;
    }

  private:
    static double percentile99(const std::vector<double>& sorted) {
        return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
    QElapsedTimer timer_;
    double cpuStart_ = 0;
    std::vector<double> ms_;
    std::vector<double> cpu_;  // of the frames timed with start() and stop()
};

}  // namespace bench_support
