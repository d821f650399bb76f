/*
 * Exercises the stock list screen, a CoreLTVC subclass shown by ListScreenFixture, against a fake
 * service that records every request to kPath and answers as each test sets with service.on. The
 * fixture owns the app clock: advance() moves it, and waitOutcomes(n) waits until the screen has
 * reported n finished loads, so a test counts outcomes to know which reply it is looking at.
 * Replies must be set before show() or showAndLoad(), because showing the screen starts its first
 * load. The tests cover paging through the footer, the header's refresh results, the overlays for
 * failures and empty lists, the refresh throttle, back-to-top, and races between reconfiguring the
 * list and a load already out.
 */
#include "ListScreenFixture.h"

#include "core/models/LocalUserInfoModelClass.h"
#include "list/CoreArchive.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Reset.h"

#include <algorithm>
#include <numeric>
#include <utility>

using list_test::ListScreenFixture;
using testing_support::FakeReply;
using Items = std::vector<std::pair<QString, QString>>;

namespace {
// Caches a signed-in record under AppCache::kUserInfoKey. A test that calls this before the first
// load expects the token in the query; a test that skips it expects no token key at all.
void signIn(const QString& token) {
    LocalUserInfoModelClass record;
    record.setUser_id(QStringLiteral("7"));
    record.setToken(token);
    AppCache::cacheObject(record, AppCache::kUserInfoKey);
}
}  // namespace

TEST_F(ListScreenFixture, TheFirstPageCarriesThePagingAndTheTokenAndFillsTheTable) {
    // The token goes into the query unchanged, with no percent-encoding of its '+' or '/'
    // characters.
    signIn(QStringLiteral("Tk+/9w=="));  // Base64 text reaches the service as it is
    showAndLoad();
    // Asserted before indexing [0], so a missing request fails here instead of reading past the
    // end.
    ASSERT_EQ(service.countTo(kPath), 1u);
    // The query is compared as an ordered list of pairs, so the order of keys and any repeated
    // keys both count. The paging keys come first, then the list's own market_id, sort_str and
    // orderby.
    EXPECT_EQ(service.requestsTo(kPath)[0].query, (Items{{"req_num", "20"},
                                                         {"token", "Tk+/9w=="},
                                                         {"page_flag", "1"},
                                                         {"market_id", "3"},
                                                         {"sort_str", "stockCode"},
                                                         {"orderby", "ASC"}}));
    ASSERT_EQ(screen->listModel()->rows().size(), 20u);
    EXPECT_EQ(shownNames().front(), "熊猫金币第1号");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 20);
    // Section 0, row 2 is the third row. Its text is the name, two spaces, then the price.
    auto cell = table()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "熊猫金币第3号  10.75");
    EXPECT_EQ(header()->messageLabel()->text(), "刷新成功");
    // 20 rows of 44 points make 880 points, which is taller than the 504-point view, so the footer
    // is installed.
    EXPECT_TRUE(screen->alreadySetupFooterRefreshControl()) << "880 points of rows fill the 504-point view";
    EXPECT_FALSE(overlay()) << "the loading overlay went with the rows";
    // The header holds its success text for kSuccessPause and then closes over kEndDuration; only
    // after both does it rest with no top inset left on the table.
    advance(CoreHeaderView::kSuccessPause + CoreHeaderView::kEndDuration);
    EXPECT_EQ(header()->state(), HeaderState::Normal);
    EXPECT_EQ(table()->contentInset().top, 0);
}

TEST_F(ListScreenFixture, SignedOutTheTokenIsLeftOut) {
    // This test never calls signIn, so the cache holds no user.
    showAndLoad();
    EXPECT_EQ(service.requestsTo(kPath)[0].queryKeys(),
              (std::vector<QString>{"req_num", "page_flag", "market_id", "sort_str", "orderby"}));
}

TEST_F(ListScreenFixture, LoadMoreAppendsPagesUntilAnEmptyOneEndsTheList) {
    showAndLoad();
    // The load-more tests wait out kInsetDelay after the first page before the first fling.
    advance(CoreFooterView::kInsetDelay);
    flingPastTheEnd();
    // Outcome 1 is the first page and outcome 2 is page 2.
    waitOutcomes(2);
    EXPECT_EQ(requestedPages(), (std::vector<int>{1, 2}));
    ASSERT_EQ(screen->listModel()->rows().size(), 40u);
    EXPECT_EQ(shownNames().back(), "熊猫金币第40号");
    EXPECT_EQ(footer()->messageLabel()->text(), "数据正在展示中");
    // The footer must return to Normal before another fling can start a load.
    advance(CoreFooterView::kShownDuration);
    EXPECT_EQ(footer()->state(), FooterState::Normal);

    // With the fixture's default lastPage, page 3 comes back empty, so the footer switches to its
    // end-of-list text.
    flingPastTheEnd();
    waitOutcomes(3);
    EXPECT_EQ(requestedPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(footer()->messageLabel()->text(), "数据已全部加载");
    EXPECT_EQ(screen->listModel()->page(), 2) << "the empty page is not asked again";
    EXPECT_EQ(screen->listModel()->rows().size(), 40u);
    // After the end-of-list text, a further fling sends nothing.
    flingPastTheEnd();
    advance(1);
    EXPECT_EQ(service.countTo(kPath), 3u) << "the end of the list stays";
}

namespace {
// The item list, recording the rows whose heights its table asks.
class MeasuredStockList : public list_test::StockListScreen {
  public:
    // Every row reports 44 points, and each call is logged so the test can see which rows were
    // measured and when.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        asked.push_back(path.row);
        return 44;
    }
    // Row indexes in call order; a row measured twice appears twice.
    std::vector<int> asked;
};
using MeasuredListFixture = list_test::MarketListFixture<MeasuredStockList>;
}  // namespace

// Rows are measured as they come into view, each once: a later page costs the rows of it that show,
// whatever stands above it, and the first page no more than a screenful.
TEST_F(MeasuredListFixture, RowsAreMeasuredOnceAsTheyComeIntoViewWhateverStandsAboveThem) {
    // Pages 2 and 3 both carry rows, so each load-more adds 20.
    lastPage = 3;
    showAndLoad();
    advance(CoreFooterView::kInsetDelay);
    // The first page's measurements are kept before the list is cleared for each later page.
    std::vector<int> everAsked = screen->asked;
    // 504 / 44 ≈ 11.5, so a screenful spans about 12 rows, and 13 allows a partial row at each
    // edge.
    EXPECT_LE(screen->asked.size(), 13u) << "504 points of 44-point rows";
    for (const int page : {2, 3}) {
        SCOPED_TRACE(page);
        screen->asked.clear();
        flingPastTheEnd();
        // Page n is the n-th outcome.
        waitOutcomes(page);
        ASSERT_EQ(screen->listModel()->rows().size(), std::size_t(20 * page));
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 20 * page);
        // The largest visible row index; a measured row beyond it would have been measured before
        // it came into view.
        int lastShown = 0;
        for (const ui::IndexPath& path : screen->tableView()->indexPathsForVisibleRows())
            lastShown = std::max(lastShown, path.row);
        EXPECT_FALSE(screen->asked.empty());
        for (const int row : screen->asked) EXPECT_LE(row, lastShown) << "only rows that came into view";
        everAsked.insert(everAsked.end(), screen->asked.begin(), screen->asked.end());
        advance(CoreFooterView::kShownDuration);
    }
    // Once sorted, equal indexes sit side by side, so finding no adjacent pair means no row was
    // measured twice.
    std::sort(everAsked.begin(), everAsked.end());
    EXPECT_EQ(std::adjacent_find(everAsked.begin(), everAsked.end()), everAsked.end()) << "each row once";
}

TEST_F(ListScreenFixture, ARefusedPageShowsTheServicesTextAndTheRetryOverlay) {
    // Result code "1" with a message: the service refuses the page and sends no data.
    service.on(kPath, FakeReply::envelope(QJsonValue(), "1", QStringLiteral("市场暂停交易，请稍后再试")));
    showAndLoad();
    EXPECT_EQ(toasts(), QStringList{"市场暂停交易，请稍后再试"});
    EXPECT_EQ(overlayTexts(), (QStringList{"暂无数据", "没有新数据，点击屏幕获取试试"}));
    EXPECT_EQ(header()->messageLabel()->text(), "没有新数据");
    // A "no new data" result waits out kFailurePause, not kSuccessPause.
    advance(CoreHeaderView::kFailurePause + CoreHeaderView::kEndDuration);
    EXPECT_EQ(header()->state(), HeaderState::Normal) << "back at rest";

    // A tap on the overlay refreshes through the header.
    service.on(kPath, [this](const testing_support::RecordedRequest& r) { return page(r); });
    ui::Automation driver(window.get());
    // The tap refreshes through the header, which opens over kStartDuration before the request
    // goes out.
    ASSERT_TRUE(driver.tap(*overlay()));
    advance(CoreHeaderView::kStartDuration);
    waitOutcomes(2);
    EXPECT_EQ(screen->listModel()->rows().size(), 20u);
    EXPECT_FALSE(overlay());
}

TEST_F(ListScreenFixture, AQuietListWithItsOwnTextTakesNoRetry) {
    // A quiet list with its own text shows an empty title and that text. The service's message
    // still appears as a toast.
    screen->quiet = true;
    screen->customNoResultMsg = QStringLiteral("亲，没有找到任何藏品哦～");
    service.on(kPath, FakeReply::envelope(QJsonValue(), "1", QStringLiteral("没有结果")));
    showAndLoad();
    EXPECT_EQ(overlayTexts(), (QStringList{"", "亲，没有找到任何藏品哦～"}));
    EXPECT_EQ(toasts(), QStringList{"没有结果"});
    advance(2);
    ui::Automation driver(window.get());
    driver.tap(*overlay());
    advance(1);
    // The only request is the first load, so the tap on the overlay sent nothing.
    EXPECT_EQ(service.countTo(kPath), 1u) << "a tap does nothing";
}

TEST_F(ListScreenFixture, AnEmptyFirstPageShowsTheNoDataOverlayUnlessQuiet) {
    for (bool quiet : {false, true}) {
        // A fresh screen on each pass, so the fixture shows and loads it from scratch.
        screen = std::make_shared<list_test::StockListScreen>();
        screen->quiet = quiet;
        // lastPage 0 makes even the first page empty.
        lastPage = 0;
        showAndLoad();
        EXPECT_TRUE(screen->listModel()->rows().empty());
        if (quiet)
            EXPECT_FALSE(overlay());
        else
            EXPECT_EQ(overlayTexts(), (QStringList{"暂无数据", "没有新数据，点击屏幕获取试试"}));
        EXPECT_EQ(header()->messageLabel()->text(), "没有新数据");
    }
}

TEST_F(ListScreenFixture, AFailedLoadShowsTheNetworkOverlayAndATapSendsItAgain) {
    // Reachability reports no network, so the request never reaches the fake service.
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    show();
    testing_support::pumpEvents();
    EXPECT_EQ(overlayTexts(), (QStringList{"数据加载中", "请稍等，即将努力请求数据哦"}));
    // The loading overlay's indicator is animating while the first attempt waits.
    ASSERT_TRUE(overlay()->idv()->isAnimating());
    // No connectivity answers a second after the attempt, on the app's clock.
    for (int i = 0; i < 200 && screen->outcomes() < 1; ++i) {
        // The predicate is always false, so this only pumps events for 2 ms.
        testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(2));
        advance(0.1);
    }
    waitOutcomes(1);
    EXPECT_EQ(overlayTexts(), (QStringList{"网络错误", "当前网络出错，请点击屏幕重新加载。"}));
    EXPECT_EQ(header()->messageLabel()->text(), "刷新失败");
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(service.countTo(kPath), 0u);

    // The network is restored before the tap, so the retry reaches the service.
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    // The page is held back until the overlay that the retry shows while it waits has been seen.
    service.on(kPath, [this](const testing_support::RecordedRequest& r) { return FakeReply::held(page(r)); });
    ui::Automation driver(window.get());
    ASSERT_TRUE(driver.tap(*overlay()));
    testing_support::pumpEvents();
    EXPECT_EQ(overlayTexts().value(0), "数据加载中") << "the retry shows the loading overlay again";
    ASSERT_TRUE(service.release(kPath));
    waitOutcomes(2);
    // One request in all: the failed attempt never reached the service.
    ASSERT_EQ(service.countTo(kPath), 1u);
    EXPECT_EQ(service.requestsTo(kPath)[0].queryValue("page_flag"), "1");
    EXPECT_EQ(screen->listModel()->rows().size(), 20u);
    EXPECT_FALSE(overlay());
}

TEST_F(ListScreenFixture, AFailureOverShownRowsOnlyTellsTheHeaderAndKeepsPaging) {
    lastPage = 3;
    showAndLoad();
    advance(CoreFooterView::kInsetDelay);
    flingPastTheEnd();
    waitOutcomes(2);
    EXPECT_EQ(screen->listModel()->page(), 2);

    // Requests now fail without any reply.
    service.on(kPath, FakeReply::drop());
    advance(2);
    pullToRefresh();
    waitOutcomes(3);
    EXPECT_FALSE(overlay()) << "rows are shown: no overlay";
    EXPECT_EQ(header()->messageLabel()->text(), "刷新失败");
    // The refresh asked for page 1, and on failure the model's page went back to 2.
    EXPECT_EQ(screen->listModel()->page(), 2) << "the failed refresh put paging back";
    EXPECT_EQ(screen->listModel()->rows().size(), 40u);

    // The next load-more asks the third page, so no row is shown twice.
    service.on(kPath, [this](const testing_support::RecordedRequest& r) { return page(r); });
    advance(CoreHeaderView::kFailurePause + CoreHeaderView::kEndDuration);
    flingPastTheEnd();
    waitOutcomes(4);
    EXPECT_EQ(requestedPages().back(), 3);
    EXPECT_EQ(screen->listModel()->rows().size(), 60u);
    // removeDuplicates returns how many entries it removed, so 0 means all 60 names are distinct.
    EXPECT_EQ(shownNames().removeDuplicates(), 0);
}

TEST_F(ListScreenFixture, TheSameFirstPageChangesNothingButANewOrderReplacesTheRows) {
    lastPage = 3;
    showAndLoad();
    advance(CoreFooterView::kInsetDelay);
    flingPastTheEnd();
    waitOutcomes(2);
    advance(2);

    // The same rows: the header says so, the rows and paging stay.
    pullToRefresh();
    // Page 1 comes back identical, so the header reports no news and the 40 rows and page 2 stay.
    waitOutcomes(3);
    EXPECT_EQ(header()->messageLabel()->text(), "没有新数据");
    EXPECT_EQ(screen->listModel()->rows().size(), 40u);
    EXPECT_EQ(screen->listModel()->page(), 2);
    advance(2);

    // The same rows sorted the other way: a new first page.
    service.on(kPath, [this](const testing_support::RecordedRequest& r) {
        // Takes the fixture's normal page, reverses data.market_price and re-serialises it, so the
        // same rows arrive in the opposite order.
        auto reply = page(r);
        QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        QJsonObject data = envelope["data"].toObject();
        QJsonArray rows = data["market_price"].toArray(), reversed;
        // Pre-decrementing from end() copies every element, including the first, and never
        // dereferences end().
        for (auto it = rows.end(); it != rows.begin();) reversed.append(*--it);
        data["market_price"] = reversed;
        envelope["data"] = data;
        return FakeReply::json(QJsonDocument(envelope).toJson());
    });
    pullToRefresh();
    waitOutcomes(4);
    EXPECT_EQ(header()->messageLabel()->text(), "刷新成功");
    // A changed first page replaces all 40 rows with its 20.
    ASSERT_EQ(screen->listModel()->rows().size(), 20u) << "the footer pages went with the old rows";
    // Reversed, page 1 starts with its last row.
    EXPECT_EQ(shownNames().front(), "熊猫金币第20号");
    EXPECT_EQ(screen->listModel()->page(), 1);
    // The footer is Normal again, so the next fling asks for page 2 of the new order.
    EXPECT_EQ(footer()->state(), FooterState::Normal) << "ready to load the second page of the new order";
}

TEST_F(ListScreenFixture, TheRefreshThrottleHoldsPerListIdAcrossARestart) {
    screen->lid = QStringLiteral("BoardViewController");
    showAndLoad();
    // The time of the last refresh is stored under the list's lid; 64 s is the tolerance allowed
    // against the clock.
    const double stored = CoreArchive::floatForKey("BoardViewController");
    EXPECT_NEAR(stored, platform::Clock::current().now(), 64);

    // 200 s after the refresh, reappearing does not refresh; 400 s after, it does. The threshold
    // therefore lies somewhere between the two.
    advance(200);
    reappear();
    advance(1);
    EXPECT_EQ(service.countTo(kPath), 1u) << "200 s after the last refresh: nothing";
    advance(200);
    reappear();
    advance(CoreHeaderView::kStartDuration);
    waitOutcomes(2);
    EXPECT_EQ(service.countTo(kPath), 2u) << "400 s after: a refresh";

    // A new run of the app: the time is still there for every list of that id.
    const double before = CoreArchive::floatForKey("BoardViewController");
    // The screen is detached and the platform state reset; the archived time must come through
    // unchanged.
    window->setRootViewController(nullptr);
    platform::resetAll();
    EXPECT_EQ(CoreArchive::floatForKey("BoardViewController"), before);
}

TEST_F(ListScreenFixture, BackToTopShowsFrom800PointsAndReturnsToTheFirstOffset) {
    lastPage = 3;
    showAndLoad();
    // Captured before any scrolling, because the button returns the table to this offset. The
    // member name is used as it is spelled.
    const ui::Point original = screen->oringinalOffset();
    table()->setContentOffset({0, 100});
    auto button = screen->backTopBtn();
    advance(0.25);
    // Scrolling to 100 fades the button out.
    EXPECT_EQ(button->alpha(), 0.0) << "the first scroll fades it out";
    // 799 keeps it hidden and 800 shows it, so the threshold is 800 inclusive.
    table()->setContentOffset({0, 799});
    advance(0.25);
    EXPECT_EQ(button->alpha(), 0.0);
    table()->setContentOffset({0, 800});
    advance(0.25);
    EXPECT_EQ(button->alpha(), 1.0);

    ui::Automation driver(window.get());
    ASSERT_TRUE(driver.tap(*button));
    // The return to the original offset takes 0.3 s, and the button hides again.
    advance(0.3);
    EXPECT_EQ(table()->contentOffset(), original);
    EXPECT_EQ(button->alpha(), 0.0);
}

// Replies the list cannot show, on a list without rows: each ends in the overlay that offers a
// retry (never in the endless loading one), and a finger pulls the list to refresh through it.
TEST_F(ListScreenFixture, RepliesThatAreNoEnvelopeOrNoRowsEndInTheRetryOverlayAndTheListIsPulledThroughIt) {
    // Rows that are not objects report a failed refresh; a top-level array and a bare string both
    // report no new data. All three end in the retry overlay.
    struct Case {
        const char* what;
        FakeReply reply;
        const char* headerText;
    } cases[] = {
        {"rows that are no dictionaries",
         FakeReply::envelope(QJsonObject{{"market_price", QJsonArray{1, 2}}}), "刷新失败"},
        {"a list at the top", FakeReply::json("[1, 2]"), "没有新数据"},
        {"a bare text", FakeReply::json(R"("busy")"), "没有新数据"},
    };
    // The first case answers the screen's own first load, each further one a pull once the header
    // rests: one request in flight at a time, so each outcome is the case's own.
    bool shown = false;
    for (Case& c : cases) {
        service.on(kPath, c.reply);
        const int before = screen->outcomes();
        // The first case answers the load started by show(); each later case is answered through a
        // pull.
        if (!shown) {
            show();
            shown = true;
        } else {
            advance(2);
            pullToRefresh();
        }
        // Waiting for before + 1 ties each check to this case's own reply.
        waitOutcomes(before + 1);
        EXPECT_EQ(header()->messageLabel()->text(), QString::fromUtf8(c.headerText)) << c.what;
        EXPECT_EQ(overlayTexts(), (QStringList{"暂无数据", "没有新数据，点击屏幕获取试试"})) << c.what;
        // The indicator is not animating, so this is the retry overlay and not the loading one.
        EXPECT_FALSE(overlay()->idv()->isAnimating()) << c.what << ": not the loading overlay";
        EXPECT_TRUE(toasts().isEmpty()) << c.what;
        // The header must be at rest before the next pull can start one.
        advance(CoreHeaderView::kFailurePause + CoreHeaderView::kEndDuration);
        EXPECT_EQ(header()->state(), HeaderState::Normal) << c.what << ": the header is back at rest";
    }
    service.on(kPath, [this](const testing_support::RecordedRequest& r) { return page(r); });
    ASSERT_TRUE(overlay());
    const int before = screen->outcomes();
    pullToRefresh();
    waitOutcomes(before + 1);
    // Three cases plus this pull make 4 requests, so a pull still works while the overlay covers
    // the list.
    EXPECT_EQ(service.countTo(kPath), 4u) << "the pull through the overlay asked again";
    EXPECT_EQ(screen->listModel()->rows().size(), 20u);
    EXPECT_FALSE(overlay());
}

// A parameter of the list's own that is named as a paging parameter goes as well, never in place of
// the paging, and the developer log says so.
TEST_F(ListScreenFixture, AParameterNamedAsThePagingIsSentBesideItNotInItsPlace) {
    signIn(QStringLiteral("tk"));
    // The extra parameters are appended after the built-in ones, repeats included, and are never
    // merged into the built-in keys.
    screen->extraParameters = {{"page_flag", "9"}, {"token", "mine"}};
    testing_support::ConsoleCapture console;
    showAndLoad();
    ASSERT_EQ(service.countTo(kPath), 1u);
    EXPECT_EQ(service.requestsTo(kPath)[0].query, (Items{{"req_num", "20"},
                                                         {"token", "tk"},
                                                         {"page_flag", "1"},
                                                         {"market_id", "3"},
                                                         {"sort_str", "stockCode"},
                                                         {"orderby", "ASC"},
                                                         {"page_flag", "9"},
                                                         {"token", "mine"}}));
    // ConsoleCapture collects the developer log while it lives, so the warning can be checked.
    EXPECT_TRUE(console.contains("the parameter \"page_flag\" is in the list's address too"));
    EXPECT_EQ(screen->listModel()->rows().size(), 20u) << "the list's own first page";
}

namespace {
// A screen that counts one row more than its list holds, and one that never configures its list.
class OneRowTooMany : public list_test::StockListScreen {
  public:
    int numberOfRowsInSection(ui::TableView& t, int s) override {
        // Reports one row more than the base count, so the table asks for a cell at row 20, past
        // the 20 rows the list holds.
        return CoreLTVC::numberOfRowsInSection(t, s) + 1;
    }
};
class Unconfigured : public CoreLTVC {};
}  // namespace

TEST_F(ListScreenFixture, NoRowBeyondTheListAndNoRequestWithoutAConfiguration) {
    screen = std::make_shared<OneRowTooMany>();
    showAndLoad();
    // Scrolling to the maximum offset brings that extra row into view.
    table()->setContentOffset({0, table()->maximumContentOffset().y});
    window->layoutIfNeeded();
    EXPECT_TRUE(table()->cellForRowAtIndexPath({0, 20})) << "an empty cell, no crash";

    auto bare = std::make_shared<Unconfigured>();
    window->setRootViewController(bare);
    // The unconfigured screen is asked to refresh and to load, but the service count stays at the
    // earlier screen's single request.
    bare->triggerTopRefreshAction();
    bare->listModel()->loadCurrentPage();
    advance(2);
    EXPECT_EQ(service.countTo(kPath), 1u);
    // It waits for what its list depends on under the loading overlay.
    CMView* waiting = nullptr;
    // The last CMView among the subviews is the one kept.
    for (const auto& sub : bare->view()->subviews())
        if (auto* o = dynamic_cast<CMView*>(sub.get())) waiting = o;
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->msgLabel()->text(), "数据加载中");
}

TEST_F(ListScreenFixture, AListConfiguredAnewDuringARefreshAsksAtOnceAndDropsTheEarlierReply) {
    // Market 3's page is held back until the test lets it go, market 4 answers at once.
    service.on(kPath, [this](const testing_support::RecordedRequest& r) {
        auto reply = page(r);
        // Market 3's reply is held; market 4 answers at once with a single row.
        if (r.queryValue("market_id") == "3") reply = FakeReply::held(reply);
        if (r.queryValue("market_id") == "4") {
            QJsonArray rows{list_test::stockRow(901, QStringLiteral("四号市场藏品"), 8.5)};
            reply = FakeReply::envelope(QJsonObject{{"market_price", rows}});
        }
        return reply;
    });
    // HeaderOnly: the list has a header and no footer.
    screen->refreshType = RefreshControls::HeaderOnly;
    show();
    // Wait until market 3's request is out and the header is refreshing.
    ASSERT_TRUE(testing_support::pumpUntil([&] { return service.countTo(kPath) == 1; }));
    ASSERT_EQ(header()->state(), HeaderState::Refreshing) << "the first refresh is under way";

    // Reconfiguring and reloading sends market 4's request at once, without waiting for the first
    // reply.
    screen->marketId = QStringLiteral("4");
    screen->config();
    screen->reloadDataWithheaderViewStateRefresh();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return service.countTo(kPath) == 2; }))
        << "sent without waiting for the refresh under way";
    EXPECT_EQ(service.requestsTo(kPath)[1].queryValue("market_id"), "4");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return shownNames() == QStringList{"四号市场藏品"}; }));
    // Market 3's page arrives last and is not shown.
    ASSERT_TRUE(service.release(kPath));
    // Releases market 3's reply and lets all outside work finish. The names and the reply count
    // show it was dropped before reaching the screen.
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_EQ(shownNames(), QStringList{"四号市场藏品"});
    EXPECT_EQ(screen->replies, 1) << "the earlier reply never reached the screen";
    advance(2);
    EXPECT_EQ(header()->state(), HeaderState::Normal);
    EXPECT_EQ(service.countTo(kPath), 2u);
}

TEST_F(ListScreenFixture, ConfiguredAnewWhileTheHeaderStillOpensTheListAsksOnceWithTheNewRecord) {
    screen->refreshType = RefreshControls::HeaderOnly;
    showAndLoad();
    advance(2);
    // The header begins opening. Before kStartDuration passes, the list is reconfigured for market
    // 5 and reloaded again.
    screen->reloadDataWithheaderViewStateRefresh();
    testing_support::pumpEvents();
    screen->marketId = QStringLiteral("5");
    screen->config();
    screen->reloadDataWithheaderViewStateRefresh();
    testing_support::pumpEvents();
    advance(CoreHeaderView::kStartDuration);
    waitOutcomes(2);
    advance(2);
    // The two reloads produce one request between them, and it carries the new market.
    ASSERT_EQ(service.countTo(kPath), 2u);
    EXPECT_EQ(service.requestsTo(kPath)[1].queryValue("market_id"), "5");
}

TEST_F(ListScreenFixture, TheFingerPullsTheHeaderAndFlingsTheFooterAsTheUserDoes) {
    showAndLoad();
    advance(2);
    // Moves the finger in equal steps over the given frames, advancing 1/60 s before each step.
    auto moveFinger = [&](double fromY, double toY, int frames) {
        for (int i = 1; i <= frames; ++i) {
            advance(1.0 / 60);
            window->sendTouch(ui::Touch::Phase::Moved, {160, fromY + (toY - fromY) * i / frames});
        }
        testing_support::pumpEvents();
    };
    window->sendTouch(ui::Touch::Phase::Began, {160, 150});
    // 70 points down: the header stays Normal and shows its pull text.
    moveFinger(150, 220, 6);
    EXPECT_EQ(header()->state(), HeaderState::Normal);
    EXPECT_EQ(header()->messageLabel()->text(), "继续向下拉动");
    // Another 230 points reaches the release state at full progress; moving back up to 200 returns
    // to the pull text.
    moveFinger(220, 450, 14);
    EXPECT_EQ(header()->state(), HeaderState::ReleaseToRefresh);
    EXPECT_EQ(header()->messageLabel()->text(), "松手立即刷新");
    EXPECT_DOUBLE_EQ(header()->showView()->progress(), 1.0);
    moveFinger(450, 200, 10);
    EXPECT_EQ(header()->messageLabel()->text(), "继续向下拉动");
    moveFinger(200, 450, 10);
    // Holding still for 0.2 s means the lift carries no speed, so the refresh starts from the
    // release state and not from a fling.
    advance(0.2);  // held still, so it lifts without speed
    window->sendTouch(ui::Touch::Phase::Ended, {160, 450});
    advance(1.0 / 60);
    EXPECT_EQ(header()->state(), HeaderState::Refreshing);
    testing_support::pumpEvents();
    advance(CoreHeaderView::kStartDuration);
    EXPECT_EQ(header()->messageLabel()->text(), "正在刷新中");
    waitOutcomes(2);
    EXPECT_EQ(service.countTo(kPath), 2u);
    // The same first page again, so the header reports no news.
    EXPECT_EQ(header()->messageLabel()->text(), "没有新数据") << "the same first page again";
    advance(2);

    ui::Automation driver(window.get());
    // Up to 4 flings, each followed by up to 60 frames while the table decelerates, until the
    // footer starts loading.
    for (int i = 0; i < 4 && footer()->state() != FooterState::Loading; ++i) {
        driver.fling({160, 500}, {160, 150});
        for (int f = 0; f < 60 && table()->isDecelerating() && footer()->state() != FooterState::Loading; ++f)
            advance(1.0 / 60);
    }
    ASSERT_EQ(footer()->state(), FooterState::Loading);
    EXPECT_EQ(footer()->messageLabel()->text(), "正在载入数据");
    // The footer waits kActionDelay before sending its request.
    advance(CoreFooterView::kActionDelay);
    waitOutcomes(3);
    EXPECT_EQ(requestedPages().back(), 2);
    EXPECT_EQ(footer()->messageLabel()->text(), "数据正在展示中");
    EXPECT_EQ(screen->listModel()->rows().size(), 40u);
}

// A refresh starts while an earlier first page is still out, and that page lands 0.1 s into the
// header's opening: the header stays with the new refresh, which asks for its own page and ends
// with it.
TEST_F(ListScreenFixture, ARefreshStartedWhileAnEarlierFirstPageIsOutAsksForItsOwnPage) {
    // The next request's page is held back until the test lets it go.
    auto holdNextPage = [this] {
        // std::exchange returns true on the first call only and sets the flag to false, so only
        // the next request is held.
        auto hold = std::make_shared<bool>(true);
        service.on(kPath, [this, hold](const testing_support::RecordedRequest& r) {
            return std::exchange(*hold, false) ? FakeReply::held(page(r)) : page(r);
        });
    };
    struct Case {
        const char* how;
        std::function<void()> startWhileAPageIsOut;  // leaves the new opening 0.1 s in
    } cases[] = {
        {"the list comes back into view without rows",
         [&] {
             // The first load is held; reappearing then starts a new refresh while it is still
             // out.
             holdNextPage();
             show();
             ASSERT_TRUE(testing_support::pumpUntil([&] { return service.countTo(kPath) == 1; }));
             reappear();
             advance(0.1);
         }},
        {"a pull while the overlay's retry is out",
         [&] {
             // The first load fails into the overlay. The overlay's retry is then held, and the
             // pull leaves the header 0.1 s into its opening.
             service.on(kPath, FakeReply::drop());
             showAndLoad();
             advance(CoreHeaderView::kFailurePause + CoreHeaderView::kEndDuration);
             holdNextPage();
             ui::Automation driver(window.get());
             ASSERT_TRUE(driver.tap(*overlay()));
             ASSERT_TRUE(testing_support::pumpUntil([&] { return service.countTo(kPath) == 2; }));
             pullToRefresh(0.1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A fresh screen and cleared request records for each case.
        screen = std::make_shared<list_test::StockListScreen>();
        service.clearRequests();
        c.startWhileAPageIsOut();
        // An ASSERT inside the lambda only returns from the lambda, so its fatal failure is
        // checked here.
        if (HasFatalFailure()) return;
        const std::size_t sent = service.countTo(kPath);
        const int before = screen->outcomes();
        // Exactly one reply was held.
        ASSERT_EQ(service.releaseHeld(), 1u);
        waitOutcomes(before + 1);
        // The earlier page lands and is shown, but the header stays refreshing for the newer
        // request.
        EXPECT_EQ(screen->listModel()->rows().size(), 20u) << "the earlier page is shown";
        EXPECT_EQ(header()->state(), HeaderState::Refreshing) << "the new refresh goes on";

        advance(CoreHeaderView::kStartDuration);
        // Once the header has opened, the new refresh sends its own request.
        ASSERT_TRUE(testing_support::pumpUntil([&] { return service.countTo(kPath) == sent + 1; }))
            << "the new refresh asks for its own page";
        waitOutcomes(before + 2);
        // Its page is the same as the one just shown, so the header reports no news.
        EXPECT_EQ(header()->messageLabel()->text(), "没有新数据");
        advance(CoreHeaderView::kFailurePause + CoreHeaderView::kEndDuration);
        EXPECT_EQ(header()->state(), HeaderState::Normal);
        EXPECT_EQ(header()->messageLabel()->text(), "继续向下拉动");
        EXPECT_FALSE(header()->showView()->isRefreshing());
        EXPECT_EQ(table()->contentInset().top, 0);
        // Nothing further was sent after the new refresh's request.
        EXPECT_EQ(service.countTo(kPath), sent + 1);
    }
}
