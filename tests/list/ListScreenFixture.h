// A market list screen configured as the board configures its list, against FakeService: the item
// rows of "/market/marketStockPrice" with "market_id", "sort_str" and "orderby", 20 a page, paged by
// "page_flag" and "req_num". The service answers page n with 20 rows (ids 20n−19 … 20n) up to the last
// page set by the test, then an empty page. The list is a table, or a grid of the collection flavour.
#pragma once

#include "ListTestSupport.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/ServiceConfig.h"
#include "core/models/StockModel.h"
#include "list/CoreLCVC.h"
#include "list/CoreListVC.h"
#include "list/CoreViewNetWorkStausManager.h"
#include "list/ScrollViewRefresh.h"
#include "platform/ui/Automation.h"
#include "platform/ui/NavigationController.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace list_test {

// The item row: name and price.
class StockRowCell : public LTCell {
  public:
    StockRowCell() : LTCell(QStringLiteral("StockRowCell")) {}
    void dataFill() override {
        auto stock = std::dynamic_pointer_cast<StockModel>(model());
        textLabel()->setText(stock ? stock->stock_name() + QStringLiteral("  ") + stock->price_curr()
                                   : QString());
    }
};

// An item of the grid: name and price.
class StockItemCell : public LCCell {
  public:
    StockItemCell() {
        label = std::make_shared<ui::Label>(ui::Rect{0, 0, 150, 40});
        contentView()->addSubview(label);
    }
    void dataFill() override {
        ++fills;
        auto stock = std::dynamic_pointer_cast<StockModel>(model());
        label->setText(stock ? stock->stock_name() + QStringLiteral("  ") + stock->price_curr() : QString());
    }
    std::shared_ptr<ui::Label> label;
    int fills = 0;
};

// The market list of either flavour.
template <class Flavour>
class MarketListScreen : public Flavour {
  public:
    using Flavour::Flavour;

    QString lid;
    RefreshControls refreshType = RefreshControls::HeaderAndFooter;
    bool quiet = false;
    QString customNoResultMsg;
    QString marketId = QStringLiteral("3");
    // Parameters of the list's own after the market's.
    platform::Params extraParameters;
    int replies = 0;
    int failures = 0;

    void viewDidLoad() override {
        Flavour::viewDidLoad();
        config();
        this->setErrorBlock([this](CoreHttpError) { ++failures; });
    }
    void config() {
        auto c = std::make_shared<LTConfigModel>();
        if (extraParameters.isEmpty()) {
            c->setSource(api::marketStockPrice, api::MarketItems{marketId, "stockCode", "ASC"});
        } else {
            platform::Params params{{"market_id", marketId}, {"sort_str", "stockCode"}, {"orderby", "ASC"}};
            for (const auto& [key, value] : extraParameters) params.append(key, value);
            c->setSource(
                ListEndpoint<platform::Params, StockModel>{
                    api::marketStockPrice.path, {param::eachPair()}, api::itemRows},
                params);
        }
        c->setViewForCellClass(cellClass());
        c->setPageName(QStringLiteral("page_flag"));
        c->setPageSizeName(QStringLiteral("req_num"));
        c->setPageSize(20);
        c->setLid(lid);
        c->setRefreshControlType(refreshType);
        c->setHiddenNetWorkStausManager(quiet);
        c->setCustomNoResultMsg(customNoResultMsg);
        this->setConfigModel(c);
    }
    void listModelDidReceivePage(const ListPage&) override { ++replies; }
    int outcomes() const { return replies + failures; }

  private:
    static CellClass cellClass() {
        if constexpr (std::is_base_of_v<CoreLCVC, Flavour>)
            return CellClass::of<StockItemCell>();
        else
            return CellClass::of<StockRowCell>();
    }
};

using StockListScreen = MarketListScreen<CoreLTVC>;

// The grid: two items a line, 160 by 60 points each.
class StockGridScreen : public MarketListScreen<CoreLCVC> {
  public:
    StockGridScreen() : MarketListScreen<CoreLCVC>(gridLayout()) {}
    void viewDidLoad() override {
        MarketListScreen<CoreLCVC>::viewDidLoad();
        configModel()->ViewForCellClass()->registerWithCollectionView(*collectionView());
    }
    static std::shared_ptr<ui::CollectionViewFlowLayout> gridLayout() {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setItemSize({160, 60});
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        return layout;
    }
};

inline QJsonObject stockRow(int id, const QString& name, double price) {
    return QJsonObject{{"id", id},
                       {"market_id", "3"},
                       {"stock_code", QStringLiteral("6%1").arg(id, 5, 10, QLatin1Char('0'))},
                       {"stock_name", name},
                       {"price_curr", price},
                       {"percent_change", "1.25"}};
}

template <class Screen>
struct MarketListFixture : ::testing::Test {
    static inline const QString kPath = QStringLiteral("/market/marketStockPrice");
    testing_support::FakeService service;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<ui::NavigationController> nav;
    int lastPage = 2;

    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        service.on(kPath, [this](const testing_support::RecordedRequest& r) { return page(r); });
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        testing_support::advance(platform::Seconds(2));
    }

    // Page n of the market, named in Chinese.
    testing_support::FakeReply page(const testing_support::RecordedRequest& r) {
        const int n = r.queryValue("page_flag").value_or("1").toInt();
        QJsonArray rows;
        if (n >= 1 && n <= lastPage)
            for (int id = 20 * n - 19; id <= 20 * n; ++id)
                rows.append(stockRow(id, QStringLiteral("熊猫金币第%1号").arg(id), 10 + id / 4.0));
        return testing_support::FakeReply::envelope(QJsonObject{{"market_price", rows}});
    }

    static void advance(double seconds) { testing_support::advance(platform::Seconds(seconds)); }
    std::shared_ptr<ui::ScrollView> list() const { return screen->scrollView(); }
    std::shared_ptr<CoreHeaderView> header() const { return ScrollViewRefresh::header(*list()); }
    std::shared_ptr<CoreFooterView> footer() const { return ScrollViewRefresh::footer(*list()); }

    // Shows the screen; the header's refresh reaches the target after its 0.3 s inset animation.
    void show() {
        nav = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        testing_support::pumpEvents();
        advance(CoreHeaderView::kStartDuration);
    }
    // Waits until the screen has handled `n` outcomes in all, then runs what they queued.
    void waitOutcomes(int n) {
        ASSERT_TRUE(testing_support::pumpUntil([&] { return screen->outcomes() >= n; })) << "outcome " << n;
        testing_support::pumpEvents();
    }
    void showAndLoad() {
        // Counted before: the reply may be handled while show() runs the event loop.
        const int before = screen->outcomes();
        show();
        waitOutcomes(before + 1);
    }
    // Goes away under a pushed screen and comes back.
    void reappear() {
        nav->pushViewController(std::make_shared<ui::ViewController>(), false);
        nav->popViewController(false);
        testing_support::pumpEvents();
    }
    // A finger pulls the list down past the trigger from the middle of the screen (over an overlay
    // when one shows), holds still and lets go; the refresh starts 0.3 s later, after `opening`
    // seconds of it have run. The list is brought back to its top first, as the user scrolls there
    // before pulling.
    void pullToRefresh(double opening = CoreHeaderView::kStartDuration) {
        list()->setContentOffset({0, -list()->contentInset().top});
        const ui::Point start{160, 200};
        window->sendTouch(ui::Touch::Phase::Began, start);
        for (int i = 1; i <= 20; ++i) {
            advance(1.0 / 60);
            window->sendTouch(ui::Touch::Phase::Moved, {start.x, start.y + 12.0 * i});
        }
        advance(0.2);
        window->sendTouch(ui::Touch::Phase::Ended, {start.x, start.y + 240});
        advance(1.0 / 60);
        testing_support::pumpEvents();
        advance(opening);
    }
    // Flings past the end; the footer's action follows half a second later.
    void flingPastTheEnd() {
        auto t = list();
        const double end = t->maximumContentOffset().y;
        t->setContentOffset({0, std::max(0.0, end - 40)});
        t->beginDrag();
        t->dragTo({0, end});
        t->endDrag({0, 1500});
        for (int i = 0; i < 30 && t->isDecelerating(); ++i) advance(1.0 / 60);
        advance(CoreFooterView::kActionDelay);
    }
    std::shared_ptr<CMView> overlay() const {
        for (const auto& sub : screen->view()->subviews())
            if (auto o = std::dynamic_pointer_cast<CMView>(sub)) return o;
        return nullptr;
    }
    QStringList overlayTexts() const {
        auto o = overlay();
        return o ? QStringList{o->msgLabel()->text(), o->subMsgLabel()->text()} : QStringList{};
    }
    QStringList toasts() const {
        QStringList texts;
        for (const auto& t : AppUtils::sharedAppUtilsInstance().visibleToasts()) texts << t.text;
        return texts;
    }
    std::vector<int> requestedPages() const {
        std::vector<int> pages;
        for (const auto& r : service.requestsTo(kPath))
            pages.push_back(r.queryValue("page_flag").value_or("").toInt());
        return pages;
    }
    QStringList shownNames() const {
        QStringList names;
        for (const auto& m : screen->listModel()->rows())
            names << std::static_pointer_cast<StockModel>(m)->stock_name();
        return names;
    }
};

struct ListScreenFixture : MarketListFixture<StockListScreen> {
    std::shared_ptr<ui::TableView> table() const { return screen->tableView(); }
};

}  // namespace list_test
