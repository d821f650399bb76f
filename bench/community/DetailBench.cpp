// Every frame of a post's detail with 200 comments in the desktop window at scale 2 while a finger
// flings it down through its comments and back up, against a goal of 8 ms of the main thread's
// processor time for the worst frame and 1.9 ms for the 99th percentile. The post, its comments with faces,
// links and avatars come from the loopback FakeService; the comment rows come in new as the list runs on and
// fill themselves.
#include "DetailInWindow.h"

#include <benchmark/benchmark.h>

namespace {

using bench_community::DetailInWindow;

// The 99th percentile of the frames' processor time.
constexpr double kP99GoalMs = 1.9;

void BM_DetailFlingThrough200CommentsInWindowAtScale2(benchmark::State& state) {
    DetailInWindow d;
    if (!d.filled) {
        state.SkipWithError("the comments were not filled");
        return;
    }
    bench_support::Frames frames;
    for (auto _ : state) {
        // Down to the last comment, then back up: five quick moves, released while moving, and the
        // list runs on until it rests.
        d.flingDownAndBack(d.table(), frames, 200, 400, 50);
    }
    frames.report(state, bench_support::kFlingWorstGoalMs, kP99GoalMs);
    state.counters["rows"] = double(d.detail->listModel()->rows().size());
}
BENCHMARK(BM_DetailFlingThrough200CommentsInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
