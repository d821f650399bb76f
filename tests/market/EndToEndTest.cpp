// The market screens against the sample service, in-process: the board with the sample exchanges,
// its sort and picker, an item's detail with its chart pages, signing in from the detail's watch-list
// button, the toggle of the signed-in sample account and its watch-list, all as a person does them.
#include "MarketFixture.h"

#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "frame/LumoProgressHUD.h"
#include "market/StockDetailViewController.h"
#include "platform/ui/NavigationController.h"
#include "tools/sample-service/SampleService.h"

namespace {

struct SampleBoard : market_test::MarketFixture {
    sample::SampleService sample;

    void SetUp() override {
        MarketFixture::SetUp();
        ASSERT_TRUE(sample.listen()) << sample.errorString().toStdString();
        ServiceConfig::setBaseUrl(sample.baseUrl().toString());
        AccountScreens::install();
    }

    // Opens the row's detail and waits until its quote and charts are shown.
    std::shared_ptr<StockDetailViewController> openDetail(const QString& name) {
        EXPECT_TRUE(driver.tapShown(name));
        EXPECT_TRUE(runUntil([&] { return driver.navigationStack().size() == 2; }));
        idle(ui::kTransitionDuration);
        auto detail = std::dynamic_pointer_cast<StockDetailViewController>(driver.topViewController());
        if (!detail) return nullptr;
        EXPECT_TRUE(runUntil([&] {
            return detail->selfSelectButton()->isEnabled() && !detail->kLineMinuteWebView()->isLoading() &&
                   !detail->kLineDayWebView()->isLoading() &&
                   !detail->kLineDayWebView()->shownText().isEmpty();
        }));
        return detail;
    }

    // Signs in on the sign-in screen on top, as a person types and taps.
    void signInOnScreen(const QString& phone, const QString& password) {
        auto screen = std::dynamic_pointer_cast<LoginViewController>(driver.topViewController());
        ASSERT_TRUE(screen) << "the sign-in screen is on top";
        ASSERT_TRUE(driver.tap(*screen->loginTextField()));
        driver.type(phone);
        ASSERT_TRUE(driver.tap(*screen->passWordTextField()));
        driver.type(password);
        ASSERT_TRUE(driver.tap(*screen->loginButton()));
        ASSERT_TRUE(runUntil([] { return AppCache::getUserInfo() != nullptr; }));
    }

    static QList<double> shownPrices(BoardViewController& board) {
        QList<double> prices;
        for (const auto& m : board.listModel()->rows())
            prices << std::static_pointer_cast<StockModel>(m)->price_curr().toDouble();
        return prices;
    }
};

}  // namespace

TEST_F(SampleBoard, BrowseSortPickOpenAnItemAndWatchIt) {
    auto board = showBoard();
    ASSERT_TRUE(runUntil([&] {
        return board->listModel()->rows().size() == 20 && shownNames(*board).size() == 20 &&
               !shownNames(*board).front().isEmpty();
    }));
    EXPECT_TRUE(driver.viewWithText("澄江邮币卡交易中心"));
    EXPECT_EQ(shownNames(*board).front(), "牡丹富贵小版张");
    EXPECT_FALSE(board->alreadySetupFooterRefreshControl()) << "one page of 20 of the market's 32 items";

    idle(1.5);
    ASSERT_TRUE(driver.tapShown("最新价"));
    ASSERT_TRUE(runUntil([&] {
        const auto prices = shownPrices(*board);
        return prices.size() == 20 && std::is_sorted(prices.rbegin(), prices.rend()) &&
               board->priceLabel()->text() == "最新价↓";
    }));
    idle(1.5);

    ASSERT_TRUE(driver.tap(*board->naviTitleView()));
    idle(0.4);
    EXPECT_DOUBLE_EQ(board->cascadeTableView()->frame().height(), 4 * 44);
    ASSERT_TRUE(driver.tapShown("云栖文化艺术品交易所"));
    ASSERT_TRUE(runUntil([&] {
        return board->listModel()->rows().size() == 20 &&
               std::static_pointer_cast<StockModel>(board->listModel()->rows().front())->market_name() ==
                   "云栖文化艺术品交易所";
    }));
    const auto prices = shownPrices(*board);
    EXPECT_TRUE(std::is_sorted(prices.rbegin(), prices.rend())) << "the pick kept the order";
    idle(1.5);

    // Signed out, the watch-list button asks for a sign-in, which ends back on the board.
    auto first = std::static_pointer_cast<StockModel>(board->listModel()->rows().front());
    ASSERT_TRUE(runUntil([&] { return shownNames(*board).front() == first->stock_name(); }));
    auto detail = openDetail(first->stock_name());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->stock()->stock_code(), first->stock_code());
    EXPECT_NE(detail->currPriceLabel()->text(), "--");
    EXPECT_FALSE(detail->kLineMinuteWebView()->shownText().isEmpty());
    ASSERT_TRUE(driver.tap(*detail->selfSelectButton()));
    idle(ui::kTransitionDuration);
    signInOnScreen("13900000003", "card2026");
    ASSERT_TRUE(runUntil([&] { return driver.navigationStack().size() == 1; })) << "back on the board";
    idle(1.5);

    // Signed in, the toggle's fields go sealed under the new token's key, and the service takes them.
    detail = openDetail(first->stock_name());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选");
    ASSERT_TRUE(driver.tap(*detail->selfSelectButton()));
    ASSERT_TRUE(runUntil([&] { return LumoProgressHUD::sharedView().text() == "添加自选成功"; }));
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "取消自选");
    EXPECT_TRUE(AppCache::isStockUserCollect(first->stock_code(), first->market_id()));
    idle(1.5);

    // The account's watch-list, as a profile opens it, lists the item.
    auto watchList = std::make_shared<BoardViewController>();
    watchList->setIsUserSelfCollect(true);
    watchList->setUserIdQuery(AppCache::getUserId());
    watchList->setIsCommonStyle(true);
    watchList->setVcTitle(QStringLiteral("我的自选藏品"));
    centre->pushViewController(watchList, true);
    ASSERT_TRUE(showsRows(*watchList, QStringList{first->stock_name()}));
}
