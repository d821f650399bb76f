// The program's resident memory once the collectors' feed has been scrolled through all of its
// thousand posts in the desktop window at scale 2, with the avatars and faces the image cache keeps:
// goal 120 MB. Alone in its program, so that the figure is the feed's.
#include "FeedInWindow.h"

#include "bench/support/Goals.h"
#include "bench/support/Resident.h"

#include <benchmark/benchmark.h>

namespace {

using bench_community::FeedInWindow;

constexpr double kGoalMb = 120;

void BM_FeedResidentMemoryAfterScrollingThrough1000Posts(benchmark::State& state) {
    FeedInWindow f;
    if (!f.filled) {
        state.SkipWithError("the feed was not filled");
        return;
    }
    double mb = 0;
    for (auto _ : state) {
        // Every row comes on screen once, a third of a screen a frame, avatars arriving on the way.
        const double end = f.table().contentSize().height - f.table().bounds().height();
        for (double y = 0; y <= end; y += 160) {
            f.frame([&] { f.table().setContentOffset({0, y}); });
            testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 60; ++i) f.frame();
        mb = bench_support::residentMb();
    }
    state.counters["resident_mb"] = mb;
    state.counters["goal_mb"] = kGoalMb;
    state.counters["met"] = mb <= kGoalMb ? 1 : 0;
    state.counters["avatars_in_memory"] = double(ui::ImageCache::shared().memoryCount());
}
BENCHMARK(BM_FeedResidentMemoryAfterScrollingThrough1000Posts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
