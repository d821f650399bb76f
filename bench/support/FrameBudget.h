// How a frame benchmark measures and reports: the time of each frame's own work, and beside the goal
// the worst frame (which is what a person sees stutter), the median and how many frames missed the
// goal, as counters of the benchmark. Beside the wall time of each frame stands the processor time
// the main thread spent in it: on a machine shared with other work, a frame that waited for the
// processor shows in the first and not in the second.
#pragma once

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench_support {

// A frame at 60 Hz.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// What a frame of the board may take: about half a frame at 120 Hz.
constexpr double kBoardFrameGoalMs = 4.0;

class Frames {
  public:
    // Around one frame's work.
    void start() {
        cpuStart_ = cpuMs();
        timer_.start();
    }
    void stop() {
        ms_.push_back(double(timer_.nsecsElapsed()) / 1e6);
        cpu_.push_back(cpuMs() - cpuStart_);
    }
    std::size_t count() const { return ms_.size(); }

    void report(benchmark::State& state, double goalMs) const {
        if (ms_.empty()) return;
        std::vector<double> sorted = ms_;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (double ms : sorted) total += ms;
        state.counters["goal_ms"] = goalMs;
        state.counters["worst_ms"] = sorted.back();
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["mean_ms"] = total / double(sorted.size());
        state.counters["frames"] = double(sorted.size());
        state.counters["over_goal"] =
            double(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), goalMs));
        state.counters["worst_cpu_ms"] = *std::max_element(cpu_.begin(), cpu_.end());
    }

  private:
    static double cpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    QElapsedTimer timer_;
    double cpuStart_ = 0;
    std::vector<double> ms_;
    std::vector<double> cpu_;
};

}  // namespace bench_support
