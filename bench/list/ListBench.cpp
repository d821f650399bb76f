// A first page of 500 item rows, as the market board receives it, each in turns with the same work done
// the bare way in the same run:
// - reading the reply's rows into row models (with the page check, as the list's worker does, and
//   the comparison with the page shown before), against reading the same rows' fields into plain
//   records of texts and comparing them with the page before;
// - the whole first-page handling of a table list screen on a window, from the decoded reply through
//   the endpoint's reader and the list's model to the laid-out table with its visible cells filled,
//   against the same rows read the bare way and shown by a bare table (the toolkit's own, with a data
//   source of the plain records and cells of the same text).
// Goal: each at most the ratio below to its yardstick (medians of the turns).
#include "bench/support/Turns.h"
#include "core/Endpoints.h"
#include "core/models/StockModel.h"
#include "list/CoreListVC.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <vector>

namespace {

constexpr int kRows = 500;
// The list's work beside the bare: its records check each row and keep every value the service sent.
constexpr double kMapOverBare = 1.1;
constexpr double kShowOverBare = 1.15;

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

// A row read the bare way: the texts of its fields, as a careful caller reads them.
struct BareRow {
    static constexpr std::array<const char*, 13> kKeys = {
        "id",         "market_id", "market_name", "stock_code", "stock_name", "price_today_open",
        "price_curr", "price_min", "price_max",   "all_num",    "all_money",  "percent_change",
        "data_time"};
    std::array<QString, kKeys.size()> fields;
    bool operator==(const BareRow&) const = default;
};

std::vector<BareRow> bareRead(const QJsonObject& reply) {
    std::vector<BareRow> rows;
    if (reply.value(QLatin1String("code")).toString() != QLatin1String("0")) return rows;
    const QJsonArray list =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("market_price")).toArray();
    rows.reserve(std::size_t(list.size()));
    for (const QJsonValue& item : list) {
        const QJsonObject object = item.toObject();
        BareRow row;
        for (std::size_t i = 0; i < BareRow::kKeys.size(); ++i) {
            const QJsonValue value = object.value(QLatin1String(BareRow::kKeys[i]));
            row.fields[i] = value.isString() ? value.toString() : QString::number(value.toDouble());
        }
        rows.push_back(std::move(row));
    }
    return rows;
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
    std::vector<BareRow> bareShown;
    int round = 0, bareRound = 0;
    bench_support::Turns turns({{"list",
                                 [&] {
                                     const ListPage read = stocks.read(replies[round++ % 2]);
                                     const bool usable = read.content == ListPage::Content::Rows;
                                     const bool same =
                                         usable && CoreListCommonModel::ListModel(read.rows, shown);
                                     benchmark::DoNotOptimize(same);
                                     shown = read.rows;
                                 }},
                                {"bare_records", [&] {
                                     std::vector<BareRow> read = bareRead(replies[bareRound++ % 2]);
                                     benchmark::DoNotOptimize(read == bareShown);
                                     bareShown = std::move(read);
                                 }}});
    for (auto _ : state) turns.turn();
    turns.report(state, {{"bare_records", kMapOverBare}});
}
BENCHMARK(BM_MapPageOf500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare table: the plain records in plain cells of the same text.
class BareList : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    std::vector<BareRow> rows;
    std::shared_ptr<ui::TableView> table;

    void viewDidLoad() override {
        table = std::make_shared<ui::TableView>(view()->bounds());
        auto self = std::dynamic_pointer_cast<BareList>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return int(rows.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                             const ui::IndexPath& path) override {
        auto cell = t.dequeueReusableCellWithIdentifier("BareRow");
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "BareRow");
        const BareRow& row = rows[std::size_t(path.row)];
        cell->textLabel()->setText(row.fields[4] + QStringLiteral("  ") + row.fields[6]);
        return cell;
    }
};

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
    auto bareWindow = std::make_shared<ui::Window>();
    auto bare = std::make_shared<BareList>();
    bareWindow->setRootViewController(bare);
    testing_support::pumpEvents();
    const QJsonObject replies[2] = {page(0), page(1)};
    const PageReader reader = *config->reader();
    int round = 0, bareRound = 0;
    bench_support::Turns turns({{"list",
                                 [&] {
                                     screen->listModel()->applyPage(reader.read(replies[round++ % 2]),
                                                                    ListModel::Request::FirstPage);
                                     window->layoutIfNeeded();
                                     // The cells fill themselves on the next turn of the main queue.
                                     testing_support::pumpEvents();
                                 }},
                                {"bare_table", [&] {
                                     bare->rows = bareRead(replies[bareRound++ % 2]);
                                     bare->table->reloadData();
                                     bareWindow->layoutIfNeeded();
                                     testing_support::pumpEvents();
                                 }}});
    for (auto _ : state) turns.turn();
    if (screen->listModel()->rows().size() != std::size_t(kRows) || bare->table->visibleCells().empty())
        state.SkipWithError("the rows were not shown");
    turns.report(state, {{"bare_table", kShowOverBare}});
    window->setRootViewController(nullptr);
    bareWindow->setRootViewController(nullptr);
}
BENCHMARK(BM_ShowFirstPageOf500Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
