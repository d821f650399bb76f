// Every frame of the market board in the desktop window at scale 2, while a mouse drags the list and
// while it flings through rows that come in new, against a goal of 8 ms of the main thread's processor
// time for the worst frame and, for the 99th percentile, 0.8 ms while it drags and 1 ms while it flings. A
// frame is what the window does between two pictures: the pointer's move, the app's clock moving on by a
// frame (a fling's step, rows coming in and filling themselves) and the painting of what changed. The board
// loads its market list and 200 items from the loopback FakeService, in the app's drawer frame; the clock is
// virtual, so that every run steps alike. And the frames in which a watch-list's next page of 20 arrives
// below 100 items and below 10,000 (the frame in which it comes and the one after, seven pages each): the
// median of the main thread's processor time in them at most 4 ms below either, so that a page costs what its
// own rows cost.
#include "bench/support/AppInWindow.h"
#include "bench/support/Goals.h"
#include "list/ScrollViewRefresh.h"
#include "market/BoardViewController.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

using testing_support::FakeReply;

constexpr int kItems = 200;
// The 99th percentile of the frames' processor time: a drag puts rows it has drawn together again, a
// fling brings rows in new.
constexpr double kDragP99GoalMs = 0.8;
constexpr double kFlingP99GoalMs = 1.0;
// Rounds of the gestures: frames enough that the 99th percentile is some thirty frames' figure, not
// one frame's luck.
constexpr int kRounds = 3;

// Items `from` to `from + count`.
QJsonArray items(int count = kItems, int from = 0) {
    QJsonArray rows;
    for (int i = from; i < from + count; ++i) {
        const double open = 10 + i % 800 / 8.0;
        const double percent = (i % 7 - 3) * 1.25;
        rows.append(QJsonObject{{"id", 1000 + i},
                                {"market_id", "21"},
                                {"market_name", QStringLiteral("澄江邮币卡")},
                                {"stock_code", QStringLiteral("80%1").arg(i, 4, 10, QLatin1Char('0'))},
                                {"stock_name", QStringLiteral("丹顶鹤舞整版票第%1号").arg(i + 1)},
                                {"price_today_open", QString::number(open, 'f', 2)},
                                {"price_curr", QString::number(open * (1 + percent / 100), 'f', 2)},
                                {"percent_change", QString::number(percent, 'f', 2)},
                                {"is_collect", "0"}});
    }
    return rows;
}

enum class Mode { Market, WatchList };

// A filled board at the root of the drawer's centre: a market's `count` items, all on its one page;
// or a collector's watch-list, whose first page holds `count` items and whose next pages each the
// `nextPages` after them (bench_support::listPages).
struct BoardInWindow : bench_support::AppInWindow {
    std::shared_ptr<BoardViewController> board = std::make_shared<BoardViewController>();
    bool filled = false;

    explicit BoardInWindow(Mode mode = Mode::Market, int count = kItems, int nextPages = 0) {
        service.on(
            "/market/allMarketPrice",
            FakeReply::envelope(QJsonObject{
                {"all_market_price", QJsonArray{QJsonObject{{"market_id", "21"},
                                                            {"market_name", QStringLiteral("澄江邮币卡")},
                                                            {"icon", ""},
                                                            {"all_num", "1"},
                                                            {"all_money", "1"}}}}}));
        if (mode == Mode::Market) {
            service.on("/market/marketStockPrice",
                       FakeReply::envelope(QJsonObject{{"market_price", items(count)}}));
        } else {
            service.on(
                "/user/collectStockList",
                bench_support::pagedList(QStringLiteral("list"),
                                         bench_support::listPages(count, nextPages, [](int n, int from) {
                                             return items(n, from);
                                         })));
            // Another collector's watch-list, in the screen's common style.
            board->setIsUserSelfCollect(true);
            board->setIsCommonStyle(true);
            board->setVcTitle(QStringLiteral("藏友的自选"));
            board->setUserIdQuery(QStringLiteral("5001"));
        }
        show(board);
        filled = runUntil(
            [&] {
                return board->listModel()->rows().size() == std::size_t(count) &&
                       table().visibleCells().size() > 5;
            },
            3000);
        // The first page's refresh comes to rest and every row on screen has filled itself.
        for (int i = 0; i < 120; ++i) frame();
    }

    ui::TableView& table() const { return *board->tableView(); }
    bool moving() const { return AppInWindow::moving(table()); }
};

// The pointer moves up the list by `step` points a frame for `frames` frames, then (down by the same)
// back, again and again; a drag rests before the pointer lifts, a fling lifts while it moves.
void runGestures(benchmark::State& state, int gestures, int moves, double step, bool fling) {
    const double p99GoalMs = fling ? kFlingP99GoalMs : kDragP99GoalMs;
    BoardInWindow b;
    if (!b.filled) {
        state.SkipWithError("the board was not filled");
        return;
    }
    bench_support::Frames frames;
    for (auto _ : state) {
        for (int g = 0; g < gestures; ++g) {
            // Up the list (content comes from below) until near its end, then back down.
            const double y = b.table().contentOffset().y;
            const bool up = y < b.table().contentSize().height / 2;
            const double dy = up ? -step : step;
            ui::Point at{160, up ? 500.0 : 120.0};
            frames.start();
            b.window().sendTouch(ui::Touch::Phase::Began, at);
            b.frame();
            frames.stop();
            for (int i = 0; i < moves; ++i) {
                at.y += dy;
                b.frame(frames, [&] { b.window().sendTouch(ui::Touch::Phase::Moved, at); });
            }
            if (!fling)
                for (int i = 0; i < 6; ++i) b.frame(frames);
            b.frame(frames, [&] { b.window().sendTouch(ui::Touch::Phase::Ended, at); });
            for (int i = 0; i < 600 && b.moving(); ++i) b.frame(frames);
        }
    }
    frames.report(state, bench_support::kFlingWorstGoalMs, p99GoalMs);
}

void BM_BoardDragInWindowAtScale2(benchmark::State& state) {
    // 20 drags of 320 points, 8 points a frame.
    runGestures(state, 20, 40, 8, false);
}
BENCHMARK(BM_BoardDragInWindowAtScale2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);

void BM_BoardFlingInWindowAtScale2(benchmark::State& state) {
    // 40 flings: five quick moves of 50 points, released while moving, then the list runs on
    // through rows that come in new until it rests (or meets an end and springs back).
    runGestures(state, 40, 5, 50, true);
}
BENCHMARK(BM_BoardFlingInWindowAtScale2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);

void BM_BoardNextPageArrivesInWindowAtScale2(benchmark::State& state) {
    constexpr double kGoalCpuMs = 4;
    constexpr int kPage = BoardViewController::kPageSize;
    for (auto _ : state) {
        std::vector<double> arrival[2];
        for (int i = 0; i < 2; ++i) {
            const int above = i == 0 ? 100 : 10000;
            BoardInWindow b(Mode::WatchList, above, kPage);
            if (b.filled)
                arrival[i] = b.nextPageArrives(
                    b.table(),
                    [&] { ScrollViewRefresh::footerSetState(b.board->tableView(), FooterState::Loading); },
                    [&] { return b.board->listModel()->rows().size(); }, kPage);
            if (arrival[i].empty()) return state.SkipWithError("the watch-list's page did not arrive");
        }
        bench_support::reportArrival(state, arrival[0], arrival[1], kGoalCpuMs);
    }
}
BENCHMARK(BM_BoardNextPageArrivesInWindowAtScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
