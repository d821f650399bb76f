// The app from its start-up against the sample service, in process: the device registers, a
// sample user signs in, the menu follows, the watch-list is cached and the check-in earns points
// once a day.
#include "AppFixture.h"

#include "account/LoginViewController.h"
#include "core/OpenSSLRSAWrapper.h"
#include "market/StockDetailViewController.h"
#include "platform/foundation/Sandbox.h"
#include "tools/sample-service/SampleService.h"

using app_fixture::App;

namespace {

// Taps the control with the tag, the topmost one on screen.
void tapTag(App& app, int tag) {
    const auto views = app.driver.findByTag(tag);
    ASSERT_FALSE(views.empty()) << "nothing on screen has the tag " << tag;
    ASSERT_TRUE(app.driver.tap(*views.front()));
}

// Taps the board's row showing `name` and waits until the detail has slid in and its quote has
// enabled its buttons.
std::shared_ptr<StockDetailViewController> openDetailOnceQuoted(App& app, const QString& name) {
    app.driver.tapShown(name);
    std::shared_ptr<StockDetailViewController> detail;
    const bool quoted = app.runUntil([&] {
        detail = std::dynamic_pointer_cast<StockDetailViewController>(app.driver.topViewController());
        return detail && detail->selfSelectButton()->isEnabled();
    });
    app.settle();
    return quoted ? detail : nullptr;
}

}  // namespace

TEST(EndToEnd, ASampleUserSignsInChecksInOnceADayAndOpensTheWatchList) {
    sample::SampleService service;
    ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
    App app(service.baseUrl());

    // The push token registers the device: the service's id and key are kept.
    app.finishRequests();
    EXPECT_FALSE(AppCache::getServerUDID().isEmpty());
    const auto keyFile = platform::Sandbox::read(OpenSSLRSAWrapper::shareInstance().publicKeyPath());
    ASSERT_TRUE(keyFile);
    EXPECT_EQ(QString::fromUtf8(*keyFile), service.publicKeyPem());

    // The header's invitation opens the sign-in screen over the board; a sign-in returns to the
    // board and opens the menu on the new user.
    app.openMenu();
    app.driver.tapShown("登录或注册");
    app.settle();
    EXPECT_FALSE(app.menuOpen());
    EXPECT_EQ(app.driver.navigationStack().value(1), "LoginViewController");
    tapTag(app, LoginViewController::kLoginTextFieldTag);
    app.driver.type("13800000001");
    tapTag(app, LoginViewController::kPassWordTextFieldTag);
    app.driver.type("stamp2026");
    tapTag(app, LoginViewController::kLoginButtonTag);
    app.finishRequests();
    app.settle();
    app.finishRequests();
    EXPECT_EQ(app.driver.navigationStack().size(), 1);
    EXPECT_TRUE(app.menuOpen());
    EXPECT_TRUE(app.driver.viewWithText("邮海拾贝"));
    const QString points = app.menu->gradeLabel()->text();
    ASSERT_FALSE(points.isEmpty());
    const auto watchList = AppCache::getCachedUserCollectStockItems();
    ASSERT_TRUE(watchList);
    ASSERT_EQ(watchList->size(), 5u);
    for (const auto& stock : *watchList)
        EXPECT_TRUE(AppCache::isStockUserCollect(stock->stock_code(), stock->market_id()))
            << stock->stock_name().toStdString();

    app.driver.tapShown("签到");
    app.finishRequests();
    EXPECT_TRUE(App::hudShows("签到成功"));
    const QString earned = QString::number(points.toInt() + 10);
    EXPECT_EQ(app.menu->gradeLabel()->text(), earned);
    EXPECT_EQ(AppCache::getUserPoint(), earned);
    app.settle(6);

    app.driver.tapShown("签到");
    app.finishRequests();
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_TRUE(app.toasts().contains("今天已经签到过了"));
    EXPECT_EQ(app.menu->gradeLabel()->text(), earned);

    const auto centre = app.delegate->rootNavigationController();
    app.driver.tapShown("我的自选");
    app.settle();
    EXPECT_NE(app.delegate->rootNavigationController(), centre);
    EXPECT_FALSE(app.menuOpen());

    app.signOutFromProfile();
    app.settle();
    EXPECT_TRUE(app.menuOpen());
    EXPECT_TRUE(app.driver.viewWithText("登录或注册"));
}

TEST(EndToEnd, SigningInFromAnItemsDetailReturnsToTheBoardAndTheItemCanThenBeWatched) {
    sample::SampleService service;
    ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
    App app(service.baseUrl());
    app.finishRequests();
    ASSERT_TRUE(app.runUntil([&] { return app.driver.viewWithText("牡丹富贵小版张") != nullptr; }));

    // Signed out, the detail's watch-list button asks for a sign-in on the centre's own stack.
    auto detail = openDetailOnceQuoted(app, "牡丹富贵小版张");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->selfSelectButton()->currentTitle(), "＋自选");
    ASSERT_TRUE(app.driver.tap(*detail->selfSelectButton()));
    app.settle();
    ASSERT_EQ(app.driver.navigationStack(),
              (QStringList{"BoardViewController", "StockDetailViewController", "LoginViewController"}));
    tapTag(app, LoginViewController::kLoginTextFieldTag);
    app.driver.type("13800000001");
    tapTag(app, LoginViewController::kPassWordTextFieldTag);
    app.driver.type("stamp2026");
    tapTag(app, LoginViewController::kLoginButtonTag);
    ASSERT_TRUE(app.runUntil([] { return !AppCache::getUserId().isEmpty(); }));
    app.settle();
    EXPECT_EQ(app.driver.navigationStack(), QStringList{"BoardViewController"}) << "back at the root";

    // Signed in, the same button adds the item, and the service's watch-list holds it.
    ASSERT_TRUE(app.runUntil([&] { return app.driver.viewWithText("牡丹富贵小版张") != nullptr; }));
    detail = openDetailOnceQuoted(app, "牡丹富贵小版张");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(app.driver.tap(*detail->selfSelectButton()));
    ASSERT_TRUE(app.runUntil([&] { return app.driver.viewWithText("取消自选") != nullptr; }));
    EXPECT_TRUE(AppCache::isStockUserCollect("801001", "21"));
}
