// The frames in which a list's next page arrives and its rows are laid out, in the desktop window at
// scale 2: the collectors' feed (a page of 10 posts) and a post's comments (a page of 10), each below
// 100 rows and below 10,000. The list rests at its end, its footer starts loading as a fling past the
// end would start it, and the frame in which the page comes and the one after it count; seven pages
// come one after another, each counted, after one uncounted (AppInWindow::nextPageArrives). Goal: the
// median of the main thread's processor time in them at most 4 ms below either count, so that a page
// costs what its own rows cost, not what stands above it; the spread of the rounds stands beside it.
// Every list has texts of its own, so that no row's layout is found kept from another list. Alone in
// its program, so that the figures are the lists'.
#include "DetailInWindow.h"
#include "FeedPosts.h"

#include "bench/support/AppInWindow.h"
#include "bench/support/Goals.h"
#include "community/DynamicViewController.h"
#include "list/ScrollViewRefresh.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kGoalCpuMs = 4;
constexpr int kPage = 10;

// The processor time of the frames in which each counted next page of `list` arrives; none when one
// did not.
std::vector<double> nextPageArrives(bench_support::AppInWindow& app, CoreLTVC& list) {
    return app.nextPageArrives(
        *list.tableView(), [&] { ScrollViewRefresh::footerSetState(list.tableView(), FooterState::Loading); },
        [&] { return list.listModel()->rows().size(); }, kPage);
}

void BM_FeedNextPageArrivesInWindowAtScale2(benchmark::State& state) {
    std::uint32_t seed = 1;
    for (auto _ : state) {
        std::vector<double> arrival[2];
        for (int i = 0; i < 2; ++i) {
            const int above = i == 0 ? 100 : 10000;
            bench_support::AppInWindow app;
            bench_community::serveFeed(app.service, above, kPage, seed++);
            auto feed = std::make_shared<DynamicViewController>();
            app.show(feed);
            const bool filled =
                app.runUntil([&] { return feed->listModel()->rows().size() == std::size_t(above); }, 3000);
            app.settle();
            if (filled) arrival[i] = nextPageArrives(app, *feed);
            if (arrival[i].empty()) return state.SkipWithError("the feed's page did not arrive");
        }
        bench_support::reportArrival(state, arrival[0], arrival[1], kGoalCpuMs);
    }
}
BENCHMARK(BM_FeedNextPageArrivesInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_CommentsNextPageArrivesInWindowAtScale2(benchmark::State& state) {
    std::uint32_t seed = 101;
    for (auto _ : state) {
        std::vector<double> arrival[2];
        for (int i = 0; i < 2; ++i) {
            bench_community::DetailInWindow app(i == 0 ? 100 : 10000, kPage, seed++);
            if (app.filled) arrival[i] = nextPageArrives(app, *app.detail);
            if (arrival[i].empty()) return state.SkipWithError("the comments' page did not arrive");
        }
        bench_support::reportArrival(state, arrival[0], arrival[1], kGoalCpuMs);
    }
}
BENCHMARK(BM_CommentsNextPageArrivesInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
