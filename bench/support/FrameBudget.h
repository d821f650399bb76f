// How a frame benchmark measures and reports against its budget: the mean frame, the worst frame
// (which is what a person sees stutter), the median, how many frames missed the budget and whether
// every frame kept to it, as counters of the benchmark. Frames timed with start() and stop() also
// report the processor time the main thread spent in the worst of them: on a machine shared with
// other work, a frame that waited for the processor shows in its wall time and not in that.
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
        worstCpuMs_ = std::max(worstCpuMs_, cpuMs() - cpuStart_);
    }
    std::size_t count() const { return ms_.size(); }

    void report(benchmark::State& state, double budgetMs = kFrameBudgetMs) const {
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
        state.counters["met"] = over == 0 ? 1 : 0;
        if (worstCpuMs_ > 0) state.counters["worst_cpu_ms"] = worstCpuMs_;
    }

  private:
    static double cpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    QElapsedTimer timer_;
    double cpuStart_ = 0;
    double worstCpuMs_ = 0;
    std::vector<double> ms_;
};

}  // namespace bench_support
