// How a frame benchmark measures and reports against its budget: the mean frame, the worst frame
// (which is what a person sees stutter), the median and the 99th percentile, how many frames missed
// the budget and whether every frame kept to it (and, when given, whether the 99th percentile kept to
// its goal), as counters of the benchmark; "in_window" is 1 when the run drew in a real window. Frames
// timed with start() and stop() also report the processor time the main thread spent in the worst of
// them and at the 99th percentile: on a machine shared with other work, a frame that waited for the
// processor shows in its wall time and not in that.
#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench_support {

// A frame at 60 Hz.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// What the worst frame of a list flung through new rows may take (about a frame at 120 Hz), and what
// 99 frames in 100 may take.
constexpr double kFlingWorstGoalMs = 8.0;
constexpr double kFlingP99GoalMs = 4.0;

// The frames of one benchmark, each measured around the frame's own work only.
class Frames {
  public:
    void add(double ms) { ms_.push_back(ms); }
    // Around one frame's work, with the main thread's processor time beside the wall time.
    void start() {
        cpuStart_ = cpuMs();
        timer_.start();
    }
    void stop() {
        ms_.push_back(double(timer_.nsecsElapsed()) / 1e6);
        cpu_.push_back(cpuMs() - cpuStart_);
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
        bool met = over == 0;
        if (p99GoalMs > 0) {
            state.counters["p99_goal_ms"] = p99GoalMs;
            state.counters["p99_met"] = p99 <= p99GoalMs ? 1 : 0;
            met = met && p99 <= p99GoalMs;
        }
        state.counters["met"] = met ? 1 : 0;
        state.counters["in_window"] = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1;
        if (!cpu_.empty()) {
            std::vector<double> cpu = cpu_;
            std::sort(cpu.begin(), cpu.end());
            state.counters["worst_cpu_ms"] = cpu.back();
            state.counters["p99_cpu_ms"] = percentile99(cpu);
        }
    }

  private:
    static double percentile99(const std::vector<double>& sorted) {
        return sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
    static double cpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    QElapsedTimer timer_;
    double cpuStart_ = 0;
    std::vector<double> ms_;
    std::vector<double> cpu_;  // of the frames timed with start() and stop()
};

}  // namespace bench_support
