// Painting the 1000-row table screen at scale 2, against the 16.7 ms budget of a 60 Hz frame: a frame
// that brings a whole new screenful of rows (every cell gets new Chinese text and draws it afresh), and
// a frame that only puts the cached rows together again.
#include "tests/ui/ThousandRowsScreen.h"

#include "bench/support/FrameBudget.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>

namespace {

struct Screen {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<testing_support::ThousandRowsScreen> screen =
        std::make_shared<testing_support::ThousandRowsScreen>();
    Screen() {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        benchmark::DoNotOptimize(ui::snapshot(*window));
    }
};

void BM_TableFrameWithNewRows(benchmark::State& state) {
    Screen s;
    auto& table = *s.screen->table;
    const double page = table.bounds().height();
    const double end = table.contentSize().height - page;
    double y = 0;
    bench_support::Frames frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        y += page;
        if (y > end) y = 0;
        table.setContentOffset({0, y});
        benchmark::DoNotOptimize(ui::snapshot(*s.window));
        frames.add(double(timer.nsecsElapsed()) / 1e6);
    }
    frames.report(state);
}
BENCHMARK(BM_TableFrameWithNewRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableFrameOfCachedRows(benchmark::State& state) {
    Screen s;
    bench_support::Frames frames;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(ui::snapshot(*s.window));
        frames.add(double(timer.nsecsElapsed()) / 1e6);
    }
    frames.report(state);
}
BENCHMARK(BM_TableFrameOfCachedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
