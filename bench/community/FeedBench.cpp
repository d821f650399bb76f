// Every frame of the collectors' feed in the desktop window at scale 2 while a finger flings it
// through its thousand posts with faces, links, avatars and quoted boxes, against a goal of 8 ms for
// the worst frame and 4 ms for the 99th percentile (not the mean). Rows come in new as the list runs
// on and fill themselves from their posts; avatars come from the image cache.
#include "FeedInWindow.h"

#include <benchmark/benchmark.h>

namespace {

using bench_community::FeedInWindow;

void BM_FeedFlingThrough1000PostsInWindowAtScale2(benchmark::State& state) {
    FeedInWindow f;
    if (!f.filled) {
        state.SkipWithError("the feed was not filled");
        return;
    }
    bench_support::Frames frames;
    for (auto _ : state) {
        // Flings down the list until its end, then back up to its top: five quick moves of 60
        // points, released while moving, and the list runs on until it rests.
        for (int pass = 0; pass < 2; ++pass) {
            const bool down = pass == 0;
            for (int g = 0; g < 400; ++g) {
                const double y = f.table().contentOffset().y;
                const double end = f.table().contentSize().height - f.table().bounds().height();
                if (down ? y >= end - 1 : y <= 1) break;
                ui::Point at{160, down ? 500.0 : 120.0};
                f.frame(frames, [&] { f.window().sendTouch(ui::Touch::Phase::Began, at); });
                for (int i = 0; i < 5; ++i) {
                    at.y += down ? -60 : 60;
                    f.frame(frames, [&] { f.window().sendTouch(ui::Touch::Phase::Moved, at); });
                }
                f.frame(frames, [&] { f.window().sendTouch(ui::Touch::Phase::Ended, at); });
                for (int i = 0; i < 600 && f.moving(); ++i) f.frame(frames);
            }
        }
    }
    frames.report(state, bench_support::kFlingWorstGoalMs, bench_support::kFlingP99GoalMs);
    state.counters["rows"] = double(f.feed->listModel()->rows().size());
}
BENCHMARK(BM_FeedFlingThrough1000PostsInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
