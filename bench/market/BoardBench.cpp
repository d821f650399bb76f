// Scrolling a filled market board in the app's frame, painted at scale 2, against the 16.7 ms budget
// of a 60 Hz frame: a frame of a drag (the rows move by a few points, now and then one comes in) and
// a frame of a fling that brings a whole new screenful of rows (each reused row is filled again with
// its item's texts, colours and badge). The board loads its market list and 200 items from the
// loopback FakeService, as after ten pages of 20.
#include "bench/support/FrameBudget.h"
#include "core/ServiceConfig.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "market/BoardViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using testing_support::FakeReply;
using testing_support::RecordedRequest;

constexpr int kItems = 200;

QJsonArray items() {
    QJsonArray rows;
    for (int i = 0; i < kItems; ++i) {
        const double open = 10 + i / 8.0;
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

// The app's frame with a board at the root of the drawer's centre, filled from the service.
struct FilledBoard {
    testing_support::FakeService service;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<BoardViewController> board = std::make_shared<BoardViewController>();
    bool filled = false;

    FilledBoard() {
        platform::setLogSink([](const QString&) {});
        service.on(
            "/market/allMarketPrice",
            FakeReply::envelope(QJsonObject{
                {"all_market_price", QJsonArray{QJsonObject{{"market_id", "21"},
                                                            {"market_name", QStringLiteral("澄江邮币卡")},
                                                            {"icon", ""},
                                                            {"all_num", "1"},
                                                            {"all_money", "1"}}}}}));
        service.on("/market/marketStockPrice", FakeReply::envelope(QJsonObject{{"market_price", items()}}));
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        AppFrame::install();
        AppDelegate::install(delegate);
        delegate->installMainViews(std::make_shared<CommonViewController>(),
                                   std::make_shared<BaseNavigationController>(board));
        filled = testing_support::pumpUntil([&] {
            return board->dataList().size() == std::size_t(kItems) &&
                   board->tableView()->visibleCells().size() > 5;
        });
        // Let the first page's refresh come to rest and the visible rows fill themselves.
        testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(1500));
        benchmark::DoNotOptimize(ui::snapshot(*delegate->window()));
    }
    // Nothing of the app may outlive the program's end: the drawer holder and the application keep
    // the screens, whose release writes to the log.
    ~FilledBoard() {
        delegate->window()->setRootViewController(nullptr);
        board.reset();
        ui::Application::shared().setDelegate(nullptr);
        delegate.reset();
        platform::resetAll();
        testing_support::pumpEvents();
        platform::setLogSink({});
    }

    // One frame: the rows move to `y`, the reused ones fill themselves on the next turn of the main
    // queue, and the window is painted.
    void frameAt(double y) {
        board->tableView()->setContentOffset({0, y});
        delegate->window()->layoutIfNeeded();
        testing_support::pumpEvents();
        benchmark::DoNotOptimize(ui::snapshot(*delegate->window()));
    }
};

// Scrolls by `step` points a frame, or by the table's height where `step` is 0.
void scroll(benchmark::State& state, double step) {
    FilledBoard b;
    if (!b.filled) {
        state.SkipWithError("the board was not filled");
        return;
    }
    auto& table = *b.board->tableView();
    const double page = table.bounds().height();
    const double end = table.contentSize().height - page;
    if (step == 0) step = page;
    double y = 0;
    bench_support::Frames frames;
    for (auto _ : state) {
        y += step;
        if (y > end) y = 0;
        QElapsedTimer timer;
        timer.start();
        b.frameAt(y);
        frames.add(double(timer.nsecsElapsed()) / 1e6);
    }
    frames.report(state);
}

void BM_BoardDragFrame(benchmark::State& state) {
    scroll(state, 8);
}
BENCHMARK(BM_BoardDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoardFlingFrameOfNewRows(benchmark::State& state) {
    scroll(state, 0);
}
BENCHMARK(BM_BoardFlingFrameOfNewRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
