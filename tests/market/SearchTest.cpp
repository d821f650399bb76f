// The item search as a person uses it from the market board: the input over the results screen,
// the word on the wire, the results of every market, the quiet list's outcomes, the history of
// the last three words on disk, and a result opening the item's detail.
#include "MarketFixture.h"

#include "list/CoreViewNetWorkStausManager.h"
#include "market/SearchStockViewController.h"
#include "market/StockDetailViewController.h"
#include "market/StockResultViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"

using market_test::Exchange;
using market_test::FakeReply;
using market_test::Item;
using market_test::MarketFixture;
using market_test::RecordedRequest;
using Items = std::vector<std::pair<QString, QString>>;

namespace {

// Adds 25 items to the fixture's markets and serves both the board and the search from the one
// price path.
class SearchTest : public MarketFixture {
  protected:
    void SetUp() override {
        MarketFixture::SetUp();
        // 25 "纪念钞" spread over two markets, as the service finds them by name or code.
        for (int i = 1; i <= 25; ++i) {
            // Odd i go to exchanges[2] and even i to exchanges[1], so i = 1 lands at index 2 and i
            // = 2 at index 1: 13 and 12 items.
            Exchange& e = exchanges[std::size_t(1 + i % 2)];
            // Codes are 9 followed by i padded to five digits, e.g. i = 7 gives "900007"; every
            // name holds the common word, so all 25 match it.
            e.items.push_back({QString("9%1").arg(i, 5, 10, QChar('0')), QString("纪念钞%1号").arg(i), "1.00",
                               "0.00", e.id});
        }
        service.on("/market/marketStockPrice", [this](const RecordedRequest& r) {
            // Board and search ask the same path; a stock_name key marks a search, and any other
            // request gets the board's market page.
            return r.queryValue("stock_name") ? searchPage(r) : marketPage(r);
        });
    }

    // Matches the word as a plain substring of name or code across all markets, pairs each match
    // with its market name, and hands both with the request to market_test::sortedPage, wrapping
    // the page under market_price.
    FakeReply searchPage(const RecordedRequest& r) const {
        const QString word = *r.queryValue("stock_name");
        std::vector<std::pair<Item, QString>> found;
        for (const Exchange& e : exchanges)
            for (const Item& i : e.items)
                if (i.name.contains(word) || i.code.contains(word)) found.push_back({i, e.name});
        return FakeReply::envelope(QJsonObject{{"market_price", market_test::sortedPage(found, r)}});
    }

    // The board, its search button tapped: the results screen with the input over it, at rest.
    std::shared_ptr<StockResultViewController> openSearch() {
        // Waiting for the board's five rows lets its own loads finish before clearRequests, so
        // every count that follows starts at the search.
        auto board = showBoard();
        EXPECT_TRUE(runUntil([&] { return board->listModel()->rows().size() == 5; }));
        service.clearRequests();
        EXPECT_TRUE(driver.tapShown("🔍"));
        std::shared_ptr<StockResultViewController> results;
        // Returns once the results screen tops the centre stack and the input has finished being
        // presented.
        EXPECT_TRUE(runUntil([&] {
            results = std::dynamic_pointer_cast<StockResultViewController>(centre->topViewController());
            return results && input() && !input()->isBeingPresented();
        }));
        return results;
    }

    // The input screen shown over everything, or null.
    std::shared_ptr<SearchStockViewController> input() const {
        // The input is presented inside a navigation controller, so each presented controller is
        // checked for that wrapper and then for the screen at its top.
        for (const auto& shown : driver.presentedControllers())
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown))
                if (auto screen =
                        std::dynamic_pointer_cast<SearchStockViewController>(navigation->topViewController()))
                    return screen;
        return nullptr;
    }

    // Types the word into the search bar and presses the keyboard's search key; waits until the input
    // has gone.
    void search(const QString& word) {
        auto screen = input();
        ASSERT_TRUE(screen) << "no search input on screen";
        ASSERT_TRUE(driver.tap(*screen->searchBar()));
        driver.type(word);
        driver.pressReturn();
        ASSERT_TRUE(runUntil([&] { return !input(); })) << "the input closes after a search";
    }

    std::size_t searches() const {
        // Counts only requests carrying stock_name, so board loads on the same path never add to
        // it.
        std::size_t n = 0;
        for (const auto& r : service.requestsTo("/market/marketStockPrice"))
            n += r.queryValue("stock_name") ? 1 : 0;
        return n;
    }

    static QStringList history() {
        // Names in stored order; an empty list when nothing is stored.
        QStringList words;
        if (auto stored = AppCache::getSearchStockHistoryArray())
            for (const auto& entry : *stored) words << entry->name();
        return words;
    }
    static void storeHistory(const QStringList& words) {
        // Writes the words in order as HistoryUserModel entries; an empty list writes an empty
        // history.
        AppCache::List<HistoryUserModel> entries;
        for (const QString& w : words) {
            entries.push_back(std::make_shared<HistoryUserModel>());
            entries.back()->setName(w);
        }
        AppCache::cacheSearchStockHistoryItems(entries);
    }
};

}  // namespace

TEST_F(SearchTest, TheSearchButtonOpensTheInputOverAnEmptyResultsScreenAndCancelSearchesNothing) {
    auto results = openSearch();
    ASSERT_TRUE(results);
    // The results screen is pushed over the board, so the centre stack holds two.
    EXPECT_EQ(centre->viewControllers().size(), 2u);
    EXPECT_EQ(results->title(), "搜索结果");
    EXPECT_EQ(results->stockName(), "");
    EXPECT_FALSE(results->configModel()) << "no list before a word";
    EXPECT_TRUE(driver.viewWithText("输入关键字")) << "the search bar's placeholder";
    EXPECT_FALSE(input()->searchBar()->isEditing()) << "the bar waits for a tap";
    EXPECT_EQ(input()->tableView()->numberOfRowsInSection(0), 0) << "recent words show once typing starts";

    ASSERT_TRUE(driver.tapShown("取消"));
    ASSERT_TRUE(runUntil([&] { return !input(); }));
    // A second of idle gives any late request time to appear before counting.
    idle(1);
    EXPECT_EQ(searches(), 0u);
    auto overlay = overlayOn(*results->view());
    ASSERT_TRUE(overlay) << "the list's loading overlay waits for a word";
    // The results list is quiet: its overlay carries no texts and no spinner, since nothing loads.
    EXPECT_EQ(overlay->type(), CMView::Plain);
    EXPECT_EQ(overlay->msgLabel()->text(), "");
    EXPECT_EQ(overlay->subMsgLabel()->text(), "");
    EXPECT_FALSE(overlay->idv()->isAnimating());
    EXPECT_TRUE(history().isEmpty());

    // The results screen's own search button opens the input again.
    ASSERT_TRUE(driver.tap(*results->rightBarButton()));
    ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
}

TEST_F(SearchTest, AnEmptyWordBringsTheAlertAndNothingIsSearchedOrStored) {
    openSearch();
    ASSERT_TRUE(driver.tapShown("搜索"));
    // Pressing search with an empty bar raises exactly one alert, and nothing is written:
    // getSearchStockHistoryArray still returns no list at all.
    const auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(alerts.front());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "关键字必须输入哦");
    ASSERT_TRUE(driver.clickAlert("确定"));
    idle(0.5);
    EXPECT_TRUE(input()) << "the input stays open";
    EXPECT_EQ(searches(), 0u);
    EXPECT_FALSE(AppCache::getSearchStockHistoryArray()) << "nothing is written";
}

TEST_F(SearchTest, TwentyFiveMatchesAcrossMarketsShowTenRowsEachNamingItsMarketAndNoMore) {
    auto results = openSearch();
    search("纪念钞");
    // If the page holds the first ten codes, i = 1 to 10, odd and even i alternate between the two
    // markets, which is why both appear below.
    ASSERT_TRUE(runUntil([&] { return results->listModel()->rows().size() == 10; }));
    idle(1);
    ASSERT_EQ(searches(), 1u) << "one request a search";
    // One page of 10 from page 1, sorted by code ascending, with the word between the paging and
    // the sort keys.
    EXPECT_EQ(service.requestsTo("/market/marketStockPrice")[0].query, (Items{{"req_num", "10"},
                                                                              {"page_flag", "1"},
                                                                              {"stock_name", "纪念钞"},
                                                                              {"sort_str", "stockCode"},
                                                                              {"orderby", "ASC"}}));
    EXPECT_EQ(results->stockName(), "纪念钞");
    auto table = results->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 10);
    QSet<QString> markets;
    for (int r = 0; r < 10; ++r) {
        auto cell = std::dynamic_pointer_cast<StockTableViewCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->marketButton()->isHidden()) << "row " << r;
        markets.insert(cell->marketButton()->currentTitle());
    }
    EXPECT_EQ(markets.size(), 2) << "the rows come from both markets";
    EXPECT_FALSE(overlayOn(*results->view()));
    // Neither refresh control is set up, so the results offer no further page and no pull to
    // refresh.
    EXPECT_FALSE(results->alreadySetupFooterRefreshControl()) << "no way to load more";
    EXPECT_FALSE(results->canSetupHeaderRefreshControl());

    // Dragging to the end asks for nothing more.
    driver.fling({160, 500}, {160, 100});
    idle(2);
    EXPECT_EQ(searches(), 1u);
}

TEST_F(SearchTest, TheWordReachesTheServiceIntactWhateverItHolds) {
    // Each word holds something with meaning in a query: separators, a fragment mark, a plus, a
    // space, blanks only, and an already encoded sequence.
    const QStringList words = {"a&b", "x=y", "#1", "1+1", "熊猫 金币", "  ", "%20"};
    auto results = openSearch();
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        service.clearRequests();
        // The input closes after each search, so every later word reopens it from the results
        // screen's button.
        if (!input()) {
            ASSERT_TRUE(driver.tap(*results->rightBarButton()));
            ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
        }
        search(word);
        ASSERT_TRUE(runUntil([&] { return searches() >= 1; }));
        const RecordedRequest r = service.requestsTo("/market/marketStockPrice").back();
        EXPECT_EQ(r.queryValue("stock_name"), word);
        EXPECT_EQ(r.queryValue("sort_str"), "stockCode") << "nothing in the word spills into other keys";
        EXPECT_EQ(r.queryKeys(),
                  (std::vector<QString>{"req_num", "page_flag", "stock_name", "sort_str", "orderby"}));
        // The raw query carries the word only in encoded form; "%20", for one, may not appear
        // there as typed.
        EXPECT_FALSE(r.rawQuery.contains(word.toUtf8())) << r.rawQuery.toStdString();
        idle(1);
    }
}

TEST_F(SearchTest, AnEmptyResultLeavesTheTableEmptyWithoutAnOverlay) {
    auto results = openSearch();
    search("纪念钞");
    ASSERT_TRUE(runUntil([&] { return results->listModel()->rows().size() == 10; }));
    ASSERT_TRUE(driver.tap(*results->rightBarButton()));
    ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
    search("没有这种藏品");
    // Waiting for the second search and then idling lets its empty reply land before the table is
    // checked.
    ASSERT_TRUE(runUntil([&] { return searches() == 2; }));
    idle(1.5);
    EXPECT_TRUE(results->listModel()->rows().empty()) << "the earlier rows went";
    EXPECT_EQ(results->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(overlayOn(*results->view()));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(SearchTest, ARefusedSearchShowsTheServicesTextAndAQuietOverlayThatATapDoesNotRetry) {
    auto results = openSearch();
    // Set after openSearch, so the board's loads on the same path were served normally and only
    // the search is refused.
    service.on("/market/marketStockPrice", FakeReply::envelope(QJsonValue::Null, "1", "搜索服务繁忙"));
    search("熊猫");
    ASSERT_TRUE(runUntil([&] {
        // A refused search still gives a Failed overlay, but with an empty heading and the
        // not-found text in place of the network texts.
        return overlayOn(*results->view()) && overlayOn(*results->view())->type() == CMView::Failed;
    }));
    auto overlay = overlayOn(*results->view());
    EXPECT_EQ(overlay->msgLabel()->text(), "");
    EXPECT_EQ(overlay->subMsgLabel()->text(), "亲，没有找到任何藏品哦～");
    EXPECT_EQ(toasts(), QStringList{"搜索服务繁忙"});
    idle(1);
    const std::size_t sent = searches();
    ASSERT_TRUE(driver.tap(*overlay));
    idle(1);
    EXPECT_EQ(searches(), sent) << "a tap on the quiet overlay asks nothing";
}

TEST_F(SearchTest, ANetworkFailureShowsTheFailureOverlayWhoseTapSearchesAgain) {
    auto results = openSearch();
    // drop sends no reply at all, which the list shows as a network error.
    service.on("/market/marketStockPrice", FakeReply::drop());
    search("熊猫");
    ASSERT_TRUE(runUntil([&] {
        auto o = overlayOn(*results->view());
        return o && o->type() == CMView::Failed && o->msgLabel()->text() == "网络错误";
    }));
    EXPECT_EQ(overlayOn(*results->view())->subMsgLabel()->text(), "当前网络出错，请点击屏幕重新加载。");
    idle(1);
    const std::size_t sent = searches();
    // The route goes back to matching before the tap, so the retry finds the one item named with
    // the word.
    service.on("/market/marketStockPrice", [this](const RecordedRequest& r) { return searchPage(r); });
    ASSERT_TRUE(driver.tap(*overlayOn(*results->view())));
    ASSERT_TRUE(runUntil([&] {
        return listNames(*results) == QStringList{"熊猫嬉竹明信片"} && !overlayOn(*results->view());
    }));
    EXPECT_EQ(searches(), sent + 1);
    EXPECT_EQ(service.requestsTo("/market/marketStockPrice").back().queryValue("stock_name"), "熊猫");
}

TEST_F(SearchTest, ARowOpensTheItemsDetail) {
    auto results = openSearch();
    search("802");
    ASSERT_TRUE(runUntil([&] {
        return listNames(*results) == QStringList({"青花瓷纹钱币卡", "敦煌飞天大版"});
    }));
    idle(1);
    ASSERT_TRUE(driver.tapShown("敦煌飞天大版"));
    ASSERT_TRUE(runUntil([&] {
        return std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController()) != nullptr;
    }));
    auto detail = std::static_pointer_cast<StockDetailViewController>(driver.topViewController());
    EXPECT_EQ(detail->stock()->market_id(), "22");
    EXPECT_EQ(detail->stock()->stock_code(), "802002");
    // Opened from search results the detail gets no delegate, unlike a detail opened from the
    // board.
    EXPECT_FALSE(detail->delegate());
}

// The search is the list's refresh: coming back to the results (the input sliding away, the return
// from an item's detail, a cancelled input) asks nothing again until the list's cycle has passed.
TEST_F(SearchTest, ComingBackToTheResultsSearchesAgainOnlyOnceTheListsCycleHasPassed) {
    auto results = openSearch();
    search("802");
    ASSERT_TRUE(runUntil([&] { return listNames(*results).size() == 2; }));
    idle(1);
    ASSERT_EQ(searches(), 1u);
    // Opens the second item's detail, pops back and waits a second on the results, time enough for
    // a refresh to be sent.
    const auto visitDetail = [&] {
        ASSERT_TRUE(driver.tapShown("敦煌飞天大版"));
        ASSERT_TRUE(runUntil([&] {
            return std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController()) !=
                   nullptr;
        }));
        idle(1);
        centre->popViewController(true);
        ASSERT_TRUE(runUntil([&] { return driver.topViewController() == results; }));
        idle(1);
    };
    visitDetail();
    EXPECT_EQ(searches(), 1u) << "back from the detail";
    ASSERT_TRUE(driver.tap(*results->rightBarButton()));
    ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
    ASSERT_TRUE(driver.tapShown("取消"));
    ASSERT_TRUE(runUntil([&] { return !input(); }));
    idle(1);
    visitDetail();
    EXPECT_EQ(searches(), 1u) << "after a cancelled input, and back from the detail again";

    // The fake clock moves on 300 seconds, enough for the list's cycle to have passed, so the next
    // return searches again with the same word.
    testing_support::advance(platform::Seconds(300));
    visitDetail();
    EXPECT_EQ(searches(), 2u) << "the list's cycle has passed";
    EXPECT_EQ(service.requestsTo("/market/marketStockPrice").back().queryValue("stock_name"), "802");
}

// The history keeps the last three distinct words, newest first: a word searched before keeps its
// place, and the comparison is exact.
TEST_F(SearchTest, TheHistoryFileAfterEachSearch) {
    struct Case {
        QStringList before;
        QString word;
        QStringList after;
    };
    // A new word goes first and the oldest drops past three; a word already stored leaves the
    // order untouched; "c" and "C" are different words; a blank word is stored as typed.
    const Case cases[] = {
        {{"B", "C", "D"}, "A", {"A", "B", "C"}},
        {{"B", "C", "D"}, "C", {"B", "C", "D"}},
        {{"C"}, "c", {"c", "C"}},
        {{}, "x", {"x"}},
        {{"y", "x"}, "z", {"z", "y", "x"}},
        {{"z", "y", "x"}, "w", {"w", "z", "y"}},
        {{"B"}, " ", {" ", "B"}},
    };
    auto results = openSearch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        // Each case starts from its own stored history and an empty request log.
        storeHistory(c.before);
        service.clearRequests();
        if (!input()) {
            ASSERT_TRUE(driver.tap(*results->rightBarButton()));
            ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
        }
        search(c.word);
        // Checked as soon as the input has gone, so the word must be stored by then.
        EXPECT_EQ(history(), c.after);
        ASSERT_TRUE(runUntil([&] { return searches() >= 1; }));
        EXPECT_EQ(service.requestsTo("/market/marketStockPrice").back().queryValue("stock_name"), c.word)
            << "the word is searched, stored anew or not";
        idle(1);
    }
}

TEST_F(SearchTest, RecentWordsShowOnceTypingStartsSearchAgainWhenTappedAndSurviveARestart) {
    auto results = openSearch();
    for (const QString word : {"熊猫", "802", "纪念钞"}) {
        if (!input()) {
            ASSERT_TRUE(driver.tap(*results->rightBarButton()));
            ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
        }
        search(word);
        idle(1);
    }
    EXPECT_EQ(history(), (QStringList{"纪念钞", "802", "熊猫"}));

    ASSERT_TRUE(driver.tap(*results->rightBarButton()));
    ASSERT_TRUE(runUntil([&] { return input() && !input()->isBeingPresented(); }));
    // Before a tap on the bar the input's table lists nothing; the three words show once it is
    // tapped.
    EXPECT_EQ(input()->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(driver.tap(*input()->searchBar()));
    ASSERT_EQ(input()->tableView()->numberOfRowsInSection(0), 3);
    service.clearRequests();
    // Tapping a stored word searches it directly and closes the input.
    ASSERT_TRUE(driver.tapShown("802"));
    ASSERT_TRUE(runUntil([&] { return !input() && listNames(*results).size() == 2; }));
    EXPECT_EQ(service.requestsTo("/market/marketStockPrice").back().queryValue("stock_name"), "802");
    EXPECT_EQ(history(), (QStringList{"纪念钞", "802", "熊猫"})) << "a known word keeps its place";

    // The app ends and starts again: the words are there.
    platform::NotificationCenter::defaultCenter().post(platform::notifications::kWillTerminate);
    if (auto w = delegate->window()) w->setRootViewController(nullptr);
    platform::resetAll();
    EXPECT_EQ(history(), (QStringList{"纪念钞", "802", "熊猫"}));
}
