// A first page of 500 item rows, as the market board receives it, against the 16.7 ms budget of a
// 60 Hz frame: reading the reply's rows into row models (with the page check, as the list's worker
// does, and the comparison with the page shown before), and the whole first-page handling of a table
// list screen on a window, from the decoded reply through the endpoint's reader and the list's model
// to the laid-out table with its visible cells filled.
#include "bench/support/FrameBudget.h"
#include "core/Endpoints.h"
#include "core/models/StockModel.h"
#include "list/CoreListVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kRows = 500;

// The reply of a first page; `round` changes every price so that consecutive pages differ.
QJsonObject page(int round) {
    QJsonArray rows;
    for (int id = 1; id <= kRows; ++id) {
        rows.append(QJsonObject{{"id", id},
                                {"market_id", "3"},
                                {"market_name", QStringLiteral("南京文交所")},
                                {"stock_code", QStringLiteral("6%1").arg(id, 5, 10, QLatin1Char('0'))},
                                {"stock_name", QStringLiteral("熊猫金币第%1号").arg(id)},
                                {"price_today_open", 10 + id / 8.0},
                                {"price_curr", 10 + id / 4.0 + round % 2},
                                {"price_min", 9.5},
                                {"price_max", 30.25},
                                {"all_num", 1200 + id},
                                {"all_money", "35888.50"},
                                {"percent_change", "1.25"},
                                {"data_time", "2026-01-01 15:00:00"}});
    }
    return QJsonObject{{"code", "0"}, {"data", QJsonObject{{"market_price", rows}}}, {"error", ""}};
}

class RowCell : public LTCell {
  public:
    RowCell() : LTCell(QStringLiteral("RowCell")) {}
    void dataFill() override {
        auto stock = std::static_pointer_cast<StockModel>(model());
        textLabel()->setText(stock->stock_name() + QStringLiteral("  ") + stock->price_curr());
    }
};

class BoardList : public CoreLTVC {};

void BM_MapPageOf500Rows(benchmark::State& state) {
    platform::setLogSink([](const QString&) {});
    const PageReader stocks = api::marketStockPrice.reader();
    const QJsonObject replies[2] = {page(0), page(1)};
    std::optional<CoreListCommonModel::Models> shown;
    bench_support::Frames frames;
    int round = 0;
    for (auto _ : state) {
        const QJsonObject& reply = replies[round++ % 2];
        QElapsedTimer timer;
        timer.start();
        const ListPage read = stocks.read(reply);
        const bool usable = read.content == ListPage::Content::Rows;
        const bool same = usable && CoreListCommonModel::ListModel(read.rows, shown);
        benchmark::DoNotOptimize(same);
        shown = read.rows;
        frames.add(double(timer.nsecsElapsed()) / 1e6);
    }
    frames.report(state);
}
BENCHMARK(BM_MapPageOf500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowFirstPageOf500Rows(benchmark::State& state) {
    platform::setLogSink([](const QString&) {});
    auto window = std::make_shared<ui::Window>();
    auto screen = std::make_shared<BoardList>();
    window->makeKeyAndVisible();
    window->setRootViewController(screen);
    auto config = std::make_shared<LTConfigModel>();
    config->setSource(api::marketStockPrice, api::MarketItems{"3", "stockCode", "ASC"});
    config->setViewForCellClass(CellClass::of<RowCell>());
    config->setPageSize(kRows);
    config->setRemoveBackToTopBtn(true);
    screen->setConfigModel(config);
    testing_support::pumpEvents();
    const QJsonObject replies[2] = {page(0), page(1)};
    const PageReader reader = *config->reader();
    bench_support::Frames frames;
    int round = 0;
    for (auto _ : state) {
        const QJsonObject& reply = replies[round++ % 2];
        QElapsedTimer timer;
        timer.start();
        screen->listModel()->applyPage(reader.read(reply), ListModel::Request::FirstPage);
        window->layoutIfNeeded();
        // The cells fill themselves on the next turn of the main queue.
        testing_support::pumpEvents();
        frames.add(double(timer.nsecsElapsed()) / 1e6);
    }
    if (screen->listModel()->rows().size() != std::size_t(kRows))
        state.SkipWithError("the rows were not shown");
    frames.report(state);
    window->setRootViewController(nullptr);
}
BENCHMARK(BM_ShowFirstPageOf500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
