#include "MarketFixture.h"

#include "frame/SingleData.h"
#include "list/ScrollViewRefresh.h"
#include "platform/ui/NavigationController.h"

using market_test::Exchange;
using market_test::FakeReply;
using market_test::Item;
using market_test::MarketFixture;
using market_test::RecordedRequest;
using Items = std::vector<std::pair<QString, QString>>;

namespace {
const QStringList kMarket21ByCode = {"牡丹富贵小版张", "戊戌狗年纪念币", "熊猫嬉竹明信片", "丹顶鹤舞整版票",
                                     "二十四节气纪念币"};

QStringList headerTexts(BoardViewController& board) {
    return {board.codeLabel()->text(), board.priceLabel()->text(), board.plusMinusLabel()->text()};
}
}  // namespace

TEST_F(MarketFixture, AtStartTheTitleWaitsForTheMarketListThenTheFirstMarketsFirstPageIsAsked) {
    AppCache::setServerUDID(QStringLiteral("UDID-7"));
    // The market list comes once the board has been seen waiting for it.
    service.on("/market/allMarketPrice",
               [this](const RecordedRequest&) { return FakeReply::held(marketList()); });
    auto board = showBoard();
    EXPECT_TRUE(driver.viewWithText("zorid")) << "the title before the market list arrives";
    ASSERT_TRUE(runUntil([&] { return overlayOn(*board->view()) != nullptr; }));
    EXPECT_EQ(overlayOn(*board->view())->msgLabel()->text(), "数据加载中");
    EXPECT_EQ(listRequests(), 0u) << "nothing is listed before the market list";

    ASSERT_TRUE(service.release("/market/allMarketPrice"));
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    ASSERT_EQ(service.countTo("/market/allMarketPrice"), 1u);
    EXPECT_EQ(service.requestsTo("/market/allMarketPrice")[0].query, (Items{{"udid", "UDID-7"}}));
    ASSERT_EQ(service.countTo("/market/marketStockPrice"), 1u);
    EXPECT_EQ(service.requestsTo("/market/marketStockPrice")[0].query, (Items{{"req_num", "20"},
                                                                              {"page_flag", "1"},
                                                                              {"market_id", "21"},
                                                                              {"sort_str", "stockCode"},
                                                                              {"orderby", "ASC"}}));
    EXPECT_FALSE(driver.viewWithText("zorid"));
    EXPECT_TRUE(driver.viewWithText("澄江邮币卡")) << "the first market names the board";
    EXPECT_EQ(shownNames(*board), kMarket21ByCode);
    EXPECT_TRUE(driver.viewWithText("藏品↑"));
    EXPECT_TRUE(driver.viewWithText("最新价"));
    EXPECT_TRUE(driver.viewWithText("涨跌幅"));
    EXPECT_FALSE(overlayOn(*board->view()));
    EXPECT_FALSE(board->alreadySetupFooterRefreshControl()) << "the market board shows one page";

    const auto cached = AppCache::getMarketArray();
    ASSERT_TRUE(cached);
    QStringList names;
    for (const auto& m : *cached) names << m->market_name();
    EXPECT_EQ(names, (QStringList{"澄江邮币卡", "云栖文交所", "北辰收藏品"}));
}

TEST_F(MarketFixture, SortTapsAskTheServiceForEachColumnsOwnDirection) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    struct Step {
        const char* tap;
        const char* sortStr;
        const char* orderBy;
        QStringList labels;
        QStringList rows;
    };
    const std::vector<Step> steps = {
        {"最新价",
         "stockzxj",
         "DESC",
         {"藏品", "最新价↓", "涨跌幅"},
         {"二十四节气纪念币", "戊戌狗年纪念币", "丹顶鹤舞整版票", "牡丹富贵小版张", "熊猫嬉竹明信片"}},
        {"最新价↓",
         "stockzxj",
         "ASC",
         {"藏品", "最新价↑", "涨跌幅"},
         {"熊猫嬉竹明信片", "牡丹富贵小版张", "丹顶鹤舞整版票", "戊戌狗年纪念币", "二十四节气纪念币"}},
        // The code column keeps its own flag: its first tap asks for DESC although it showed ASC.
        {"藏品",
         "stockCode",
         "DESC",
         {"藏品↓", "最新价", "涨跌幅"},
         {"二十四节气纪念币", "丹顶鹤舞整版票", "熊猫嬉竹明信片", "戊戌狗年纪念币", "牡丹富贵小版张"}},
        {"涨跌幅",
         "stockzdf",
         "DESC",
         {"藏品", "最新价", "涨跌幅↓"},
         {"丹顶鹤舞整版票", "牡丹富贵小版张", "熊猫嬉竹明信片", "戊戌狗年纪念币", "二十四节气纪念币"}},
        {"最新价",
         "stockzxj",
         "DESC",
         {"藏品", "最新价↓", "涨跌幅"},
         {"二十四节气纪念币", "戊戌狗年纪念币", "丹顶鹤舞整版票", "牡丹富贵小版张", "熊猫嬉竹明信片"}},
    };
    std::size_t sent = listRequests();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap);
        ASSERT_TRUE(driver.tapShown(s.tap));
        EXPECT_EQ(headerTexts(*board), s.labels);
        ASSERT_TRUE(showsRows(*board, s.rows));
        ASSERT_EQ(listRequests(), sent + 1) << "one request a tap";
        sent = listRequests();
        const RecordedRequest r = lastListRequest();
        EXPECT_EQ(r.queryValue("sort_str"), s.sortStr);
        EXPECT_EQ(r.queryValue("orderby"), s.orderBy);
        EXPECT_EQ(r.queryValue("market_id"), "21");
        EXPECT_EQ(shownNames(*board), s.rows) << "the table shows the service's order";
        idle(1.5);  // the header slides back
    }
}

TEST_F(MarketFixture, ASortTapDuringARefreshEndsWithTheNewOrdersRows) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    idle(1.5);
    // The price order is held until the test lets it go; the change order answers at once.
    service.on("/market/marketStockPrice", [this](const RecordedRequest& r) {
        const FakeReply reply = marketPage(r);
        return r.queryValue("sort_str") == "stockzxj" ? FakeReply::held(reply) : reply;
    });
    ASSERT_TRUE(driver.tapShown("最新价"));
    ASSERT_TRUE(runUntil([&] { return listRequests() == 2; }));
    ASSERT_TRUE(driver.tapShown("涨跌幅"));
    // Sent while the price order's refresh is still under way.
    ASSERT_TRUE(runUntil([&] { return listRequests() == 3; }, 5));
    EXPECT_EQ(lastListRequest().queryValue("sort_str"), "stockzdf");
    const QStringList byChangeDesc = {"丹顶鹤舞整版票", "牡丹富贵小版张", "熊猫嬉竹明信片", "戊戌狗年纪念币",
                                      "二十四节气纪念币"};
    ASSERT_TRUE(showsRows(*board, byChangeDesc));
    // The price order's reply comes last and is dropped.
    ASSERT_TRUE(service.release("/market/marketStockPrice"));
    ASSERT_TRUE(testing_support::finishOutsideWork());
    idle(2);
    EXPECT_EQ(listNames(*board), byChangeDesc);
    EXPECT_EQ(shownNames(*board), byChangeDesc);
    EXPECT_EQ(headerTexts(*board), (QStringList{"藏品", "最新价", "涨跌幅↓"}));
    EXPECT_EQ(ScrollViewRefresh::header(*board->tableView())->state(), HeaderState::Normal)
        << "the header came to rest";
}

TEST_F(MarketFixture, TheColumnHeaderStaysOnTheRowsWhileTheRefreshHeaderOpensAndCloses) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    idle(1.5);
    auto table = board->tableView();
    ASSERT_TRUE(driver.tapShown("最新价"));
    // Frame by frame while the refresh header opens, the new order arrives and the header closes: the
    // column header lies on the first row and the rows move as one with it.
    double lowest = 0;
    for (int frame = 0; frame < 90; ++frame) {
        idle(ui::Automation::kFrame);
        const auto firstRow = table->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(firstRow);
        const ui::Rect header = ui::Automation::shownRect(*board->tableHeaderView());
        EXPECT_NEAR(header.maxY(), ui::Automation::shownRect(*firstRow).y(), 0.01) << "frame " << frame;
        lowest = std::max(lowest, header.y());
    }
    EXPECT_GT(lowest, 64 + 40) << "the refresh header opened above the column header";
    EXPECT_EQ(ui::Automation::shownRect(*board->tableHeaderView()).y(), 64) << "back under the bar";
}

// Back on a board scrolled down its rows, past the refresh cycle: the board refreshes as it comes
// back, its list sliding to the top while the refresh header opens. Frame by frame, through the back
// slide and the refresh, the column header stays at the top of the list, or on the first row once the
// list's top shows, and no row shows above it.
TEST_F(MarketFixture, TheColumnHeaderStaysPinnedAtTheTopWhenAScrolledBoardRefreshesOnComingBack) {
    for (int i = 0; i < 15; ++i)
        exchanges[0].items.push_back(
            {QString::number(801100 + i), QStringLiteral("邮票%1").arg(i), "1.00", "0.10", "21"});
    auto board = showBoard();
    auto table = board->tableView();
    ASSERT_TRUE(runUntil([&] { return table->numberOfRowsInSection(0) == 20; }));
    idle(1.5);
    table->setContentOffset({0, 300});
    idle(0.5);
    centre->pushViewController(std::make_shared<CommonViewController>(), true);
    idle(1);
    testing_support::advance(platform::Seconds(400));
    centre->popViewController(true);
    bool refreshed = false;
    for (int frame = 0; frame < 60; ++frame) {
        idle(ui::Automation::kFrame);
        const ui::Rect area = ui::Automation::shownRect(*table);
        const ui::Rect header = ui::Automation::shownRect(*board->tableHeaderView());
        const double firstRowTop =
            area.y() + table->rectForRowAtIndexPath({0, 0}).y() - table->presentationBounds().y();
        EXPECT_NEAR(header.y(), std::max(area.y(), firstRowTop - header.height()), 0.01) << "frame " << frame;
        // What shows of a row in the list begins at the header or below it.
        for (const auto& cell : table->visibleCells()) {
            const ui::Rect row = ui::Automation::shownRect(*cell);
            if (row.maxY() > area.y()) {
                EXPECT_GE(std::max(row.y(), area.y()), header.y() - 0.01) << "a row above, frame " << frame;
            }
        }
        refreshed = refreshed || table->presentationBounds().y() < 0;
    }
    EXPECT_TRUE(refreshed) << "the list slid to its top for the refresh";
}

// The board refreshes by itself when it first shows, after a sort and after a market pick: frame by
// frame, its refresh header shows the turning ring and "正在刷新中", then the outcome, and never asks
// to be pulled.
TEST_F(MarketFixture, ARefreshNobodyPulledShowsOnlyTheRefreshingStateAndItsOutcome) {
    std::shared_ptr<BoardViewController> board;
    // The header's texts from the action until it is back at rest.
    const auto watch = [&](const std::function<void()>& act) {
        act();
        auto header = ScrollViewRefresh::header(*board->tableView());
        QStringList texts;
        for (int frame = 0; frame < 240; ++frame) {
            idle(ui::Automation::kFrame);
            if (!header) header = ScrollViewRefresh::header(*board->tableView());
            if (!header) continue;
            if (header->state() == HeaderState::Normal && !texts.isEmpty()) break;
            if (header->state() == HeaderState::Normal) continue;
            if (texts.isEmpty() || texts.back() != header->messageLabel()->text())
                texts << header->messageLabel()->text();
            if (header->state() == HeaderState::Refreshing) {
                EXPECT_TRUE(header->showView()->isRefreshing()) << "frame " << frame;
            }
        }
        return texts;
    };
    const QStringList refreshed = {"正在刷新中", "刷新成功"};
    EXPECT_EQ(watch([&] { board = showBoard(); }), refreshed) << "the first load";
    EXPECT_EQ(watch([&] { driver.tapShown("最新价"); }), refreshed) << "a sort";
    EXPECT_EQ(watch([&] {
                  driver.tap(*board->naviTitleView());
                  idle(BoardViewController::kPickerDuration + 0.1);
                  driver.tapShown("云栖文交所");
              }),
              refreshed)
        << "a market pick";
}

TEST_F(MarketFixture, TwoSortTapsWhileTheHeaderOpensSendOneRequestInTheLastOrder) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    idle(1.5);
    ASSERT_TRUE(driver.tapShown("最新价"));
    ASSERT_TRUE(driver.tapShown("涨跌幅"));
    ASSERT_TRUE(showsRows(*board, {"丹顶鹤舞整版票", "牡丹富贵小版张", "熊猫嬉竹明信片", "戊戌狗年纪念币",
                                   "二十四节气纪念币"}));
    idle(1.5);
    EXPECT_EQ(listRequests(), 2u);
    EXPECT_EQ(lastListRequest().queryValue("sort_str"), "stockzdf");
}

TEST_F(MarketFixture, ThePickerDropsUnderTheTitleAndAPickListsTheNewMarketInTheSameOrder) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    ASSERT_TRUE(driver.tapShown("最新价"));
    ASSERT_TRUE(runUntil([&] { return listRequests() == 2; }));
    idle(1.5);

    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(BoardViewController::kPickerDuration + 0.1);
    auto picker = board->cascadeTableView();
    ASSERT_EQ(picker->superview(), board->view().get());
    EXPECT_EQ(picker->frame(), (ui::Rect{0, 0, 320, 132})) << "three markets of 44 points";
    EXPECT_DOUBLE_EQ(board->maskView()->alpha(), 0.5);
    EXPECT_FALSE(board->naviImageView()->transform().isIdentity()) << "the arrow points up";
    EXPECT_TRUE(driver.viewWithText("成交量：1203400"));
    EXPECT_TRUE(driver.viewWithText("总成交额：35888120.50")) << "the figures as the service sent them";
    EXPECT_TRUE(driver.viewWithText("北辰收藏品"));

    ASSERT_TRUE(driver.tapShown("云栖文交所"));
    ASSERT_TRUE(showsRows(*board, {"敦煌飞天大版", "青花瓷纹钱币卡"}));
    const RecordedRequest r = lastListRequest();
    EXPECT_EQ(r.queryValue("market_id"), "22");
    EXPECT_EQ(r.queryValue("sort_str"), "stockzxj") << "the pick keeps the sort";
    EXPECT_EQ(r.queryValue("orderby"), "DESC");
    EXPECT_EQ(board->naviTitleLabel()->text(), "云栖文交所");
    idle(0.5);
    EXPECT_EQ(picker->superview(), nullptr) << "the picker left the board";
    EXPECT_EQ(board->maskView()->superview(), nullptr);
    EXPECT_TRUE(board->naviImageView()->transform().isIdentity());
    EXPECT_EQ(headerTexts(*board), (QStringList{"藏品", "最新价↓", "涨跌幅"}));
}

// A market without items empties the board; coming back to a market shows its rows again, though
// they are the rows the board showed before.
TEST_F(MarketFixture, AMarketWithoutItemsEmptiesTheBoardAndTheMarketBeforeShowsItsRowsAgain) {
    exchanges[1].items.clear();
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    idle(1.5);
    auto pick = [&](const QString& market) {
        ASSERT_TRUE(driver.tap(*board->naviTitleView()));
        idle(BoardViewController::kPickerDuration + 0.1);
        ASSERT_TRUE(driver.tapShown(market));
    };
    pick(QStringLiteral("云栖文交所"));
    ASSERT_TRUE(runUntil([&] { return listRequests() == 2 && overlayOn(*board->view()); }));
    EXPECT_TRUE(board->listModel()->rows().empty());
    idle(1.5);
    pick(QStringLiteral("澄江邮币卡"));
    ASSERT_TRUE(runUntil([&] { return listRequests() == 3; }));
    EXPECT_TRUE(showsRows(*board, kMarket21ByCode));
}

// Sorting a watch-list whose order the sort does not change shows its rows each time, and a row
// still opens its item.
TEST_F(MarketFixture, AWatchListSortedIntoTheSameOrderShowsItsRowsAndTheyOpen) {
    watchList = {{"801001", "牡丹富贵小版张", "5.94", "2.35", "21"}};
    auto board = showOwnWatchList("9");
    ASSERT_TRUE(showsRows(*board, {"牡丹富贵小版张"}));
    for (int tap = 1; tap <= 2; ++tap) {
        idle(1.5);
        ASSERT_TRUE(driver.tapShown(tap == 1 ? "最新价" : "最新价↓"));
        ASSERT_TRUE(runUntil([&] { return listRequests() == std::size_t(tap) + 1; }));
        EXPECT_TRUE(showsRows(*board, {"牡丹富贵小版张"})) << "sort " << tap;
    }
    idle(1.5);
    ASSERT_TRUE(driver.tapShown("牡丹富贵小版张"));
    ASSERT_TRUE(runUntil([&] { return driver.navigationStack().size() == 2; })) << "the row opens its item";
}

TEST_F(MarketFixture, TheDimmedAreaAndTheTitleCloseThePickerAndChangeNothingElse) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    idle(1.5);
    const std::size_t sent = listRequests();

    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    driver.tapAt({160, 450});  // on the mask, below the picker
    idle(0.4);
    EXPECT_EQ(board->cascadeTableView()->superview(), nullptr);
    EXPECT_EQ(board->maskView()->superview(), nullptr);
    EXPECT_TRUE(board->naviImageView()->transform().isIdentity());

    // The title opens and closes it again; closed so, the picker stays in the view out of sight.
    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    auto picker = board->cascadeTableView();
    EXPECT_EQ(picker->superview(), board->view().get());
    EXPECT_DOUBLE_EQ(picker->frame().maxY(), 0);
    EXPECT_DOUBLE_EQ(board->maskView()->alpha(), 0);
    EXPECT_TRUE(board->naviImageView()->transform().isIdentity());
    EXPECT_FALSE(driver.viewWithText("云栖文交所"));
    EXPECT_EQ(board->naviTitleLabel()->text(), "澄江邮币卡");
    EXPECT_EQ(listRequests(), sent);
    EXPECT_EQ(shownNames(*board), kMarket21ByCode);
}

TEST_F(MarketFixture, ThirtyMarketsFillHalfTheScreenAndScroll) {
    exchanges.clear();
    for (int i = 0; i < 30; ++i)
        exchanges.push_back({QString::number(100 + i),
                             QStringLiteral("第%1文交所").arg(i + 1),
                             "1",
                             "2",
                             {{"80" + QString::number(i), QStringLiteral("第%1所藏品").arg(i + 1), "1.00",
                               "0.00", QString::number(100 + i)}}});
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, {"第1所藏品"}));
    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    auto picker = board->cascadeTableView();
    EXPECT_DOUBLE_EQ(picker->frame().height(), 284);
    EXPECT_DOUBLE_EQ(picker->kTableView()->frame().height(), 284);
    EXPECT_DOUBLE_EQ(picker->kTableView()->contentSize().height, 30 * 44);
    EXPECT_FALSE(driver.viewWithText("第30文交所"));
    picker->kTableView()->scrollToRowAtIndexPath({0, 29}, ui::TableViewScrollPosition::Bottom, false);
    ASSERT_TRUE(driver.tapShown("第30文交所"));
    ASSERT_TRUE(showsRows(*board, {"第30所藏品"}));
    EXPECT_EQ(lastListRequest().queryValue("market_id"), "129");
}

TEST_F(MarketFixture, AFailedMarketListShowsWhyAndTheBoardNeverAsksForAList) {
    struct Case {
        const char* title;
        FakeReply reply;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"refused", FakeReply::envelope(QJsonValue(), "1", QStringLiteral("行情服务暂停")), "行情服务暂停"},
        {"refused with a long text",
         FakeReply::envelope(
             QJsonValue(), "1",
             QStringLiteral("行情服务正在升级维护，预计明天上午九点以后恢复，给您带来不便敬请谅解")),
         "服务出错或者当前网络连接失败"},
        {"dropped", FakeReply::drop(), "服务器维护中，请稍后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        service.on("/market/allMarketPrice", c.reply);
        auto board = showBoard();
        ASSERT_TRUE(runUntil([&] { return toasts().contains(c.toast); }));
        idle(5);
        const std::size_t asked = service.countTo("/market/allMarketPrice");
        EXPECT_EQ(listRequests(), 0u);
        auto overlay = overlayOn(*board->view());
        ASSERT_TRUE(overlay) << "the loading overlay stays";
        EXPECT_EQ(overlay->msgLabel()->text(), "数据加载中");
        EXPECT_TRUE(driver.viewWithText("zorid"));
        // The drawer's centre comes back: still no list request.
        delegate->window()->setRootViewController(nullptr);
        delegate->window()->setRootViewController(drawer);
        idle(1);
        EXPECT_EQ(listRequests(), 0u);
        EXPECT_EQ(service.countTo("/market/allMarketPrice"), asked) << "no retry by itself";
        delegate->window()->setRootViewController(nullptr);
        service.clearRequests();
    }
}

TEST_F(MarketFixture, AMarketListWithoutMarketsKeepsTheCachedListAndShowsAnEmptyBoard) {
    auto earlier = std::make_shared<MarketModel>();
    earlier->setMarket_id("21");
    earlier->setMarket_name("澄江邮币卡");
    AppCache::cacheMarketItems({earlier});

    service.on("/market/allMarketPrice", FakeReply::envelope(QJsonObject{}));
    auto board = showBoard();
    ASSERT_TRUE(runUntil([&] { return board->naviTitleLabel()->text().isEmpty(); }));
    idle(2);
    EXPECT_EQ(listRequests(), 0u);
    EXPECT_FALSE(overlayOn(*board->view())) << "an empty list, not a list that loads forever";
    EXPECT_EQ(board->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(driver.viewWithText("藏品↑")) << "the column header stays";
    auto cached = AppCache::getMarketArray();
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->size(), 1u) << "the good cached list stays";
    EXPECT_EQ(cached->front()->market_name(), "澄江邮币卡");

    // The board comes into view again: still nothing to load.
    centre->pushViewController(std::make_shared<CommonViewController>(), false);
    centre->popViewController(false);
    idle(1);
    EXPECT_EQ(listRequests(), 0u);
    EXPECT_FALSE(overlayOn(*board->view()));

    // A watch-list lists its user's items without any market.
    delegate->window()->setRootViewController(nullptr);
    watchList = {{"801004", "丹顶鹤舞整版票", "74.43", "9.96", "21"}};
    auto watch = showOwnWatchList("9");
    ASSERT_TRUE(showsRows(*watch, {"丹顶鹤舞整版票"}));
}

TEST_F(MarketFixture, AnEmptyMarketListIsCachedAndListsNothing) {
    service.on("/market/allMarketPrice",
               FakeReply::envelope(QJsonObject{{"all_market_price", QJsonArray{}}}));
    auto board = showBoard();
    ASSERT_TRUE(runUntil([&] { return AppCache::getMarketArray().has_value(); }));
    idle(2);
    EXPECT_TRUE(AppCache::getMarketArray()->empty());
    EXPECT_EQ(listRequests(), 0u);
    // The picker opens without rows, 0 points high.
    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    EXPECT_EQ(board->cascadeTableView()->kTableView()->numberOfRowsInSection(0), 0);
    EXPECT_DOUBLE_EQ(board->cascadeTableView()->frame().height(), 0);
}

TEST_F(MarketFixture, TheOwnWatchListInTheDrawerPagesByTwentyAndNamesEachRowsMarket) {
    for (int i = 0; i < 25; ++i)
        watchList.push_back({QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')),
                             QStringLiteral("自选藏品第%1号").arg(i + 1), QString::number(10 + i),
                             QString::number(i - 12), i % 2 ? "21" : "22"});
    auto board = showOwnWatchList("9");
    ASSERT_TRUE(runUntil([&] { return board->listModel()->rows().size() == 20; }));
    EXPECT_EQ(board->title(), "自选藏品");
    EXPECT_FALSE(board->navigationItem().titleView()) << "no market title view";
    EXPECT_TRUE(board->navigationItem().leftBarButtonItem()) << "the drawer button";
    EXPECT_EQ(service.countTo("/market/marketStockPrice"), 0u);
    ASSERT_EQ(service.countTo("/user/collectStockList"), 1u);
    EXPECT_EQ(service.requestsTo("/user/collectStockList")[0].query, (Items{{"req_num", "20"},
                                                                            {"token", "TOKEN-9"},
                                                                            {"page_flag", "1"},
                                                                            {"user_id_query", "9"},
                                                                            {"sort_str", "stockCode"},
                                                                            {"orderby", "ASC"}}));
    driver.step();
    auto cell =
        std::dynamic_pointer_cast<StockTableViewCell>(board->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->marketButton()->isHidden());
    EXPECT_EQ(cell->marketButton()->currentTitle(), "云栖文交所");
    EXPECT_TRUE(board->alreadySetupFooterRefreshControl()) << "the watch-list loads more";

    // A sort drops the rows at once and starts over from the first page.
    idle(1.5);
    ASSERT_TRUE(driver.tapShown("涨跌幅"));
    EXPECT_TRUE(board->listModel()->rows().empty());
    ASSERT_TRUE(runUntil([&] { return board->listModel()->rows().size() == 20; }));
    EXPECT_EQ(listNames(*board).front(), "自选藏品第25号");
    EXPECT_EQ(lastListRequest().queryValue("page_flag"), "1");
}

TEST_F(MarketFixture, AProfilesWatchListIsAPlainPushedScreen) {
    auto profile = std::make_shared<CommonViewController>();
    installInDrawer(profile);
    watchList = {{"801004", "丹顶鹤舞整版票", "74.43", "9.96", "21"}};
    auto board = std::make_shared<BoardViewController>();
    board->setUserIdQuery("12");
    board->setIsUserSelfCollect(true);
    board->setIsCommonStyle(true);
    board->setVcTitle(QStringLiteral("TA的自选藏品"));
    centre->pushViewController(board, true);
    ASSERT_TRUE(showsRows(*board, {"丹顶鹤舞整版票"}));
    EXPECT_EQ(driver.navigationStack(), (QStringList{"CommonViewController", "BoardViewController"}));
    EXPECT_TRUE(driver.viewWithText("TA的自选藏品"));
    EXPECT_FALSE(board->navigationItem().leftBarButtonItem()) << "the back button leads to the profile";
    EXPECT_FALSE(board->navigationItem().titleView());
    EXPECT_TRUE(board->view()->gestureRecognizers().empty()) << "no drawer drag";
    EXPECT_FALSE(board->drawer());
    EXPECT_EQ(lastListRequest().queryValue("user_id_query"), "12");
}

TEST_F(MarketFixture, OneDragEitherPullsTheListOrOpensTheMenuNeverBoth) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    idle(1.5);
    auto& window = *delegate->window();
    auto table = board->tableView();
    struct Case {
        const char* name;
        ui::Point step;  // a frame's move of the finger
        bool listMoves, menuMoves;
    };
    for (const Case& c : {Case{"down and a little right", {6, 14}, true, false},
                          Case{"right and a little down", {14, 6}, false, true}}) {
        SCOPED_TRACE(c.name);
        // Frame by frame, as a hand moves a mouse: what moves while the finger is down.
        bool listMoved = false, menuMoved = false;
        ui::Point at{100, 150};
        window.sendTouch(ui::Touch::Phase::Began, at);
        for (int frame = 0; frame < 12; ++frame) {
            at = at + c.step;
            window.sendTouch(ui::Touch::Phase::Moved, at);
            idle(ui::Automation::kFrame);
            listMoved = listMoved || table->contentOffset().y != 0;
            menuMoved = menuMoved || drawer->drawerState() != PellDrawerState::Closed;
        }
        window.sendTouch(ui::Touch::Phase::Ended, at);
        EXPECT_EQ(listMoved, c.listMoves);
        EXPECT_EQ(menuMoved, c.menuMoves);
        idle(2);
        if (drawer->drawerState() != PellDrawerState::Closed) drawer->close();
        idle(1);
    }
}

TEST_F(MarketFixture, TheBoardInTheDrawerOpensItAndIsInertWhileItIsOpen) {
    auto board = showBoard();
    ASSERT_TRUE(showsRows(*board, kMarket21ByCode));
    EXPECT_EQ(board->drawer(), SingleData::shared().draw());
    ui::View* item = driver.viewWithClass("BarItemView");
    ASSERT_TRUE(item);
    ASSERT_TRUE(driver.tap(*item));
    idle(1);
    EXPECT_EQ(drawer->drawerState(), PellDrawerState::Open);

    // The hooks act on the board only where it is the drawer's centre itself.
    board->drawerControllerWillOpen(*drawer);
    EXPECT_FALSE(board->view()->isUserInteractionEnabled());
    board->drawerControllerDidClose(*drawer);
    EXPECT_TRUE(board->view()->isUserInteractionEnabled());
}
