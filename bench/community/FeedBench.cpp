// Every frame of the collectors' feed in the desktop window at scale 2 while a finger flings it
// through its thousand posts with faces, links, avatars and quoted boxes, against a goal of 8 ms of the
// main thread's processor time for the worst frame and 2.2 ms for the 99th percentile (not the mean). Rows
// come in new as the list runs on and fill themselves from their posts; avatars come from the image cache.
#include "FeedInWindow.h"

#include <benchmark/benchmark.h>

namespace {

using bench_community::FeedInWindow;

// The 99th percentile of the frames' processor time.
constexpr double kP99GoalMs = 2.2;

void BM_FeedFlingThrough1000PostsInWindowAtScale2(benchmark::State& state) {
    FeedInWindow f;
    if (!f.filled) {
        state.SkipWithError("the feed was not filled");
        return;
    }
    bench_support::Frames frames;
    for (auto _ : state) {
        // Down to the end of the list, then back up: five quick moves, released while moving, and the
        // list runs on until it rests.
        f.flingDownAndBack(f.table(), frames, 400, 500, 60);
    }
    frames.report(state, bench_support::kFlingWorstGoalMs, kP99GoalMs);
    state.counters["rows"] = double(f.feed->listModel()->rows().size());
}
BENCHMARK(BM_FeedFlingThrough1000PostsInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
