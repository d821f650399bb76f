// The market screens against FakeService: three exchanges with invented Chinese items that the
// service sorts by "sort_str" and "orderby" and pages by "page_flag" and "req_num", a watch-list per
// user, and the app's frame around the screen under test (a key window with the side drawer, its
// centre a navigation stack, the toast and HUDs plugged in). Tests drive the screens through the
// automation driver.
#pragma once

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/ServiceConfig.h"
#include "core/models/StockModel.h"
#include "frame/AppDelegate.h"
#include "frame/AppFrame.h"
#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/PellDrawerController.h"
#include "list/CMView.h"
#include "market/BoardViewController.h"
#include "market/StockTableViewCell.h"
#include "platform/foundation/Log.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace market_test {

using testing_support::FakeReply;
using testing_support::RecordedRequest;

struct Item {
    QString code, name, price, percent, market;
};

// The exchanges and their items as the fake service knows them.
struct Exchange {
    QString id, name, allNum, allMoney;
    std::vector<Item> items;
};

inline std::vector<Exchange> sampleExchanges() {
    return {
        {"21",
         "澄江邮币卡",
         "1203400",
         "35888120.50",
         {{"801001", "牡丹富贵小版张", "5.94", "2.35", "21"},
          {"801002", "戊戌狗年纪念币", "127.73", "-1.20", "21"},
          {"801003", "熊猫嬉竹明信片", "2.46", "0.00", "21"},
          {"801004", "丹顶鹤舞整版票", "74.43", "9.96", "21"},
          {"801005", "二十四节气纪念币", "202.48", "-3.05", "21"}}},
        {"22",
         "云栖文交所",
         "88000",
         "1200450.00",
         {{"802001", "青花瓷纹钱币卡", "18.20", "1.10", "22"},
          {"802002", "敦煌飞天大版", "56.00", "-0.45", "22"}}},
        {"23", "北辰收藏品", "0", "0", {{"803001", "长城小本票", "9.80", "0.00", "23"}}},
    };
}

inline QJsonObject row(const Item& item, int id, const QString& marketName) {
    return QJsonObject{{"id", id},
                       {"market_id", item.market},
                       {"market_name", marketName},
                       {"stock_code", item.code},
                       {"stock_name", item.name},
                       {"price_curr", item.price},
                       {"price_today_open", item.price},
                       {"percent_change", item.percent},
                       {"is_collect", "1"}};
}

// Rows sorted as the service sorts them, then the page asked for.
inline QJsonArray sortedPage(std::vector<std::pair<Item, QString>> items, const RecordedRequest& r) {
    const QString key = r.queryValue("sort_str").value_or("stockCode");
    const bool desc = r.queryValue("orderby").value_or("ASC") == "DESC";
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        if (key == "stockzxj") return a.first.price.toDouble() < b.first.price.toDouble();
        if (key == "stockzdf") return a.first.percent.toDouble() < b.first.percent.toDouble();
        return a.first.code < b.first.code;
    });
    if (desc) std::reverse(items.begin(), items.end());
    const int page = r.queryValue("page_flag").value_or("1").toInt();
    const int size = r.queryValue("req_num").value_or("10").toInt();
    QJsonArray rows;
    for (int i = (page - 1) * size; i < page * size && i < int(items.size()); ++i)
        rows.append(row(items[std::size_t(i)].first, 1000 + i, items[std::size_t(i)].second));
    return rows;
}

// The automation driver, the fake service and a window with the app's drawer frame.
struct MarketFixture : ::testing::Test {
    testing_support::FakeService service;
    std::vector<Exchange> exchanges = sampleExchanges();
    // The watch-list of "user_id_query": items of any exchange.
    std::vector<Item> watchList;
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
    std::shared_ptr<BaseNavigationController> centre;
    std::shared_ptr<PellDrawerController> drawer;
    testing_support::UiDriver driver;

    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        platform::setLogSink([](const QString&) {});
        AppFrame::install();
        AppDelegate::install(delegate);
        service.on("/market/allMarketPrice", [this](const RecordedRequest&) { return marketList(); });
        service.on("/market/marketStockPrice", [this](const RecordedRequest& r) { return marketPage(r); });
        service.on("/user/collectStockList", [this](const RecordedRequest& r) { return watchListPage(r); });
    }
    void TearDown() override {
        if (auto w = delegate->window()) w->setRootViewController(nullptr);
        testing_support::advance(platform::Seconds(3));
        platform::setLogSink({});
    }

    FakeReply marketList() const {
        QJsonArray markets;
        for (const Exchange& e : exchanges)
            markets.append(QJsonObject{{"market_id", e.id},
                                       {"icon", ""},
                                       {"market_name", e.name},
                                       {"all_num", e.allNum},
                                       {"all_money", e.allMoney}});
        return FakeReply::envelope(QJsonObject{{"all_market_price", markets}});
    }
    FakeReply marketPage(const RecordedRequest& r) const {
        std::vector<std::pair<Item, QString>> items;
        for (const Exchange& e : exchanges)
            if (e.id == r.queryValue("market_id").value_or(""))
                for (const Item& i : e.items) items.push_back({i, e.name});
        return FakeReply::envelope(QJsonObject{{"market_price", sortedPage(items, r)}});
    }
    FakeReply watchListPage(const RecordedRequest& r) const {
        std::vector<std::pair<Item, QString>> items;
        for (const Item& i : watchList) {
            QString name;
            for (const Exchange& e : exchanges)
                if (e.id == i.market) name = e.name;
            items.push_back({i, name});
        }
        return FakeReply::envelope(QJsonObject{{"list", sortedPage(items, r)}});
    }

    // Runs the app until `done` holds: the virtual clock a frame at a time for animations and delayed
    // work, the event loop in real time while a reply is on its way.
    static bool runUntil(const std::function<bool()>& done, int frames = 400) {
        return testing_support::runFramesUntil(
            done, frames, [] { testing_support::advance(platform::Seconds(ui::Automation::kFrame)); });
    }
    // Lets time pass, on the virtual clock and a little in real time for replies on their way.
    static void idle(double seconds) { testing_support::idleFrames(seconds); }

    // The app's frame with `screen` at the root of the drawer's centre.
    void installInDrawer(const std::shared_ptr<ui::ViewController>& screen) {
        centre = std::make_shared<BaseNavigationController>(screen);
        drawer = delegate->installMainViews(std::make_shared<CommonViewController>(), centre);
        driver.step();
    }

    std::shared_ptr<BoardViewController> showBoard(std::function<void(BoardViewController&)> setUp = {}) {
        auto board = std::make_shared<BoardViewController>();
        if (setUp) setUp(*board);
        installInDrawer(board);
        return board;
    }

    // The drawer's own watch-list of `userId`, who is signed in.
    std::shared_ptr<BoardViewController> showOwnWatchList(const QString& userId) {
        LocalUserInfoModelClass record;
        record.setUser_id(userId);
        record.setToken(QStringLiteral("TOKEN-") + userId);
        AppCache::cacheObject(record, AppCache::kUserInfoKey);
        return showBoard([&](BoardViewController& b) {
            b.setIsUserSelfCollect(true);
            b.setUserIdQuery(userId);
        });
    }

    std::size_t listRequests() const {
        return service.countTo("/market/marketStockPrice") + service.countTo("/user/collectStockList");
    }
    // The last request of a market page or a watch-list page.
    RecordedRequest lastListRequest() const {
        for (auto it = service.requests().rbegin(); it != service.requests().rend(); ++it)
            if (it->path == "/market/marketStockPrice" || it->path == "/user/collectStockList") return *it;
        return {};
    }

    // The names of the rows the board shows, top to bottom, as its cells show them.
    static QStringList shownNames(BoardViewController& board) {
        QStringList names;
        auto table = board.tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<StockTableViewCell>(table->cellForRowAtIndexPath({0, r}));
            names << (cell ? cell->nameLabel()->text() : QString());
        }
        return names;
    }
    static QStringList listNames(const CoreListVC& list) {
        QStringList names;
        for (const auto& m : list.listModel()->rows())
            names << std::static_pointer_cast<StockModel>(m)->stock_name();
        return names;
    }
    // Runs until the board shows the rows `names` in its cells, with no overlay over them.
    static bool showsRows(BoardViewController& board, const QStringList& names) {
        return runUntil([&] {
            return listNames(board) == names && shownNames(board) == names && !overlayOn(*board.view());
        });
    }

    static QStringList toasts() {
        QStringList texts;
        for (const auto& t : AppUtils::sharedAppUtilsInstance().visibleToasts()) texts << t.text;
        return texts;
    }
    static std::shared_ptr<CMView> overlayOn(ui::View& view) {
        for (const auto& sub : view.subviews())
            if (auto o = std::dynamic_pointer_cast<CMView>(sub)) return o;
        return nullptr;
    }
};

}  // namespace market_test
