// The side menu as a person uses it, from the app's own start-up against a loopback service: the
// header signed out and signed in, the entries that swap the drawer's centre or ask for a sign-in,
// the check-in, and the menu's answers to the sign-in notices with the watch-list cache.
#include "AppFixture.h"

#include "account/PersonInfoViewController.h"
#include "frame/BaseNavigationController.h"
#include "market/BoardViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/FakeService.h"

#include <QJsonArray>

using app_fixture::App;
using LogLines = testing_support::ConsoleCapture;
using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// Builds one watch-list row in the shape the service sends it. The id is always 7 and the collect
// flag defaults to "1". The constructor's default answer uses it for markets "3" and "5", and the
// cache check at the sign-in test looks up code "700002" in market "5". The last test also turns a
// row into a StockModel to seed the cache directly.
QJsonObject stockRow(const QString& market, const QString& code, const QString& collect = "1") {
    return QJsonObject{{"id", 7},
                       {"market_id", market},
                       {"stock_code", code},
                       {"stock_name", "藏品"},
                       {"price_curr", "12.50"},
                       {"is_collect", collect}};
}

// Each test gets its own FakeService, loaded with default answers. Tests that need another answer
// call service.on again for the same path, and they rely on the later answer replacing the earlier
// one: the check-in test swaps in a held reply this way.
class SideMenuTest : public ::testing::Test {
  protected:
    // The default answers are a registration that names the device "srv-1", the market list, a
    // check-in worth 130 points and a watch-list of two rows. Any test that only reads the menu
    // can run on these alone.
    SideMenuTest() {
        service.on("/app/init", app_fixture::registration("srv-1"));
        app_fixture::answerMarkets(service);
        service.on("/user/sign", FakeReply::envelope(QJsonObject{{"point", "130"}}));
        service.on("/user/collectStockList",
                   FakeReply::envelope(
                       QJsonObject{{"list", QJsonArray{stockRow("3", "600001"), stockRow("5", "700002")}}}));
    }

    // The app started, the board's first page shown, the registration answered, the menu opened once
    // by its button.
    std::unique_ptr<App> startWithMenuOpen() {
        // The steps run in a fixed order. The first board page must show before the start-up
        // requests are finished. Requests are cleared only after the menu opens, so later counts
        // hold only what a test's own taps caused. The app is returned by unique_ptr so a test can
        // destroy it before platform::resetAll.
        auto app = std::make_unique<App>(service.baseUrl());
        EXPECT_TRUE(app->runUntil([&] { return app->showsBoardRows(); }));
        app->finishRequests();
        app->openMenu();
        service.clearRequests();
        return app;
    }

    FakeService service;
};

}  // namespace

// Signed out, the header shows the sign-in invitation with grade "0" and the default avatar image,
// which must actually load, not just be named.
TEST_F(SideMenuTest, SignedOutTheHeaderInvitesToSignInAndGuardedActionsOpenTheSignInScreen) {
    auto app = startWithMenuOpen();
    EXPECT_EQ(app->menu->userNameLabel()->text(), "登录或注册");
    EXPECT_EQ(app->menu->gradeLabel()->text(), "0");
    EXPECT_EQ(app->menu->headerImageView()->image().name(), "Image_defaultPerson");
    EXPECT_FALSE(app->menu->headerImageView()->image().isNull());
    // Every entry the menu declares must be on screen, not only the ones the cases below tap.
    for (const auto& entry : LeftBoardViewController::entries())
        EXPECT_TRUE(app->driver.viewWithText(entry.title));

    // Each case is one guarded action a signed-out user can take: the name, the avatar, the
    // check-in, the watch-list and the messages.
    struct Case {
        const char* title;
        std::function<void()> tap;
    };
    const Case cases[] = {
        {"the name", [&] { app->driver.tapShown("登录或注册"); }},
        {"the avatar", [&] { app->driver.tap(*app->menu->headerImageView()); }},
        {"the check-in", [&] { app->driver.tapShown("签到"); }},
        {"the watch-list", [&] { app->driver.tapShown("我的自选"); }},
        {"the messages", [&] { app->driver.tapShown("我的消息"); }},
    };
    for (const Case& c : cases) {
        // The centre is captured before the tap, so the check that it stays compares against the
        // same stack object.
        const auto centre = app->delegate->rootNavigationController();
        c.tap();
        app->settle();
        EXPECT_FALSE(app->menuOpen()) << c.title;
        EXPECT_EQ(app->delegate->rootNavigationController(), centre) << c.title << ": the centre stays";
        // A size of 2 means the sign-in screen was pushed onto the board's stack rather than
        // replacing the centre.
        EXPECT_EQ(app->driver.navigationStack().size(), 2) << c.title;
        EXPECT_EQ(app->driver.navigationStack().value(1), "LoginViewController") << c.title;
        // Popping to the root without animation and reopening the menu puts every case back in the
        // same starting state, with a stack of one.
        centre->popToRootViewController(false);
        app->openMenu();
    }
    // Finishing requests lets the board's refresh complete. Only then does the next check prove
    // that no guarded action reached the service.
    app->finishRequests();
    // Only the board, refreshing as it shows again, asks for anything.
    for (const auto& request : service.requests()) EXPECT_EQ(request.path, "/market/marketStockPrice");
}

TEST_F(SideMenuTest, EntriesPutANewStackAroundANewScreenInTheCentre) {
    auto app = startWithMenuOpen();
    // The first stack and its board are kept so the test can show that the entry builds fresh
    // objects rather than reusing them.
    const auto firstCentre = app->delegate->rootNavigationController();
    const auto firstBoard = firstCentre->viewControllers().front();

    app->driver.tapShown("行情中心");
    app->settle();
    EXPECT_FALSE(app->menuOpen());
    const auto centre = app->delegate->rootNavigationController();
    ASSERT_TRUE(std::dynamic_pointer_cast<BaseNavigationController>(centre));
    EXPECT_NE(centre, firstCentre) << "the board's own entry still builds a new one";
    EXPECT_EQ(app->drawer->centerViewController(), centre);
    EXPECT_NE(centre->viewControllers().front(), firstBoard);
    // The new stack must point back to the same drawer, or it could not open the menu again.
    EXPECT_EQ(centre->drawer(), app->drawer);
    EXPECT_EQ(app->driver.navigationStack(), QStringList{"BoardViewController"});
    EXPECT_TRUE(app->runUntil([&] { return app->showsBoardRows(); }));
    // The request count was cleared when the menu opened, so this single market request is the new
    // board's own.
    EXPECT_EQ(service.countTo("/market/allMarketPrice"), 1u) << "the new board asks for the markets";
    EXPECT_TRUE(app->driver.viewWithText("澄江邮币卡"));

    // Signed in, the user's own watch-list opens in the centre.
    app->storeUser("1001", "tok-1");
    app->openMenu();
    service.clearRequests();
    app->driver.tapShown("我的自选");
    app->settle();
    EXPECT_NE(app->delegate->rootNavigationController(), centre);
    auto board = std::dynamic_pointer_cast<BoardViewController>(app->driver.topViewController());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isUserSelfCollect());
    // The board's query user is the stored id, and the request below must carry the same id as
    // user_id_query.
    EXPECT_EQ(board->userIdQuery(), "1001");
    EXPECT_TRUE(app->driver.viewWithText("自选藏品"));
    ASSERT_TRUE(app->runUntil([&] { return service.countTo("/user/collectStockList") == 1; }));
    EXPECT_EQ(service.requestsTo("/user/collectStockList")[0].queryValue("user_id_query"), "1001");
}

TEST_F(SideMenuTest, TheCollectorsCircleEntryPutsTheFeedInTheCentre) {
    // The feed answer holds one post, whose title is then waited for on screen.
    service.on("/topic/dongtai",
               FakeReply::envelope(QJsonObject{
                   {"dongtai_list",
                    QJsonArray{QJsonObject{{"id", 6001}, {"title", "新人报到"}, {"nick_name", "阿明"}}}}}));
    auto app = startWithMenuOpen();
    const auto centre = app->delegate->rootNavigationController();
    app->driver.tapShown("藏友圈");
    app->settle();
    EXPECT_FALSE(app->menuOpen());
    EXPECT_NE(app->delegate->rootNavigationController(), centre);
    EXPECT_EQ(app->drawer->centerViewController(), app->delegate->rootNavigationController());
    EXPECT_EQ(app->driver.navigationStack(), QStringList{"DynamicViewController"});
    EXPECT_TRUE(app->runUntil([&] { return app->driver.viewWithText("新人报到") != nullptr; }));
    EXPECT_EQ(service.countTo("/topic/dongtai"), 1u);
    app->openMenu();
}

TEST_F(SideMenuTest, TheMessagesEntryPutsTheSignedInUsersMessagesInTheCentre) {
    // The message list is sent as a string holding JSON text, not as a JSON array; the screen is
    // still expected to show that row's content.
    const QString rows =
        R"([{"id": 7, "user_id_from": "1002", "nick_name_from": "阿明", "content": "在吗", "is_read": "0"}])";
    service.on("/message/getMessageList", FakeReply::envelope(QJsonObject{{"message_list", rows}}));
    auto app = startWithMenuOpen();
    app->storeUser("1001", "tok-1");
    const auto centre = app->delegate->rootNavigationController();
    app->driver.tapShown("我的消息");
    app->settle();
    EXPECT_FALSE(app->menuOpen());
    EXPECT_NE(app->delegate->rootNavigationController(), centre);
    EXPECT_EQ(app->driver.navigationStack(), QStringList{"MsgListViewController"});
    EXPECT_TRUE(app->runUntil([&] { return app->driver.viewWithText("在吗") != nullptr; }));
    ASSERT_EQ(service.countTo("/message/getMessageList"), 1u);
    // The messages request carries the stored user's id.
    EXPECT_EQ(service.requestsTo("/message/getMessageList")[0].queryValue("user_id"), "1001");
    app->openMenu();
}

TEST_F(SideMenuTest, TheSettingsHelpAndAboutEntriesOpenTheirScreensWithTheButtonThatOpensTheMenu) {
    // Empty help and sort lists are enough for these screens to load. The push-settings screen
    // asks for its sort list as soon as it opens.
    service.on("/help/getNewUserHelpList", FakeReply::envelope(QJsonObject{{"help_list", QJsonArray()}}));
    service.on("/app/newsPushSort", FakeReply::envelope(QJsonObject{{"sort_list", QJsonArray()}}));
    auto app = startWithMenuOpen();
    const std::pair<const char*, const char*> cases[] = {
        {"推送设置", "PushSettingViewController"},
        {"新手帮助", "HelpViewController"},
        {"关于我们", "AboutViewController"},
    };
    // Each case checks that the new stack holds only its screen. It then finishes that screen's
    // requests and reopens the menu so the next entry starts from an open menu.
    for (const auto& [title, screen] : cases) {
        const auto before = app->delegate->rootNavigationController();
        app->driver.tapShown(title);
        app->settle();
        EXPECT_FALSE(app->menuOpen()) << title;
        EXPECT_NE(app->delegate->rootNavigationController(), before) << title;
        EXPECT_EQ(app->driver.navigationStack(), QStringList{screen}) << title;
        app->finishRequests();
        app->openMenu();
    }
}

TEST_F(SideMenuTest, TheFeaturedTopicsAndAnnouncementsEntriesOpenTheirTabsWithTheButtonThatOpensTheMenu) {
    // Each tab list holds one sort, whose name must appear as the screen's tab. The article and
    // news lists come back empty.
    service.on(
        "/article/getAllArticleSort",
        FakeReply::envelope(QJsonObject{
            {"sort_list", QJsonArray{QJsonObject{{"id", 1}, {"name", "邮票鉴赏"}, {"sort_id", "101"}}}}}));
    service.on("/news/getAllNewsSort",
               FakeReply::envelope(QJsonObject{
                   {"sort_list", QJsonArray{QJsonObject{{"id", 11}, {"name", "申购"}, {"sort_id", "11"}}}}}));
    service.on("/article/getArticleList",
               FakeReply::envelope(QJsonObject{{"data_article_list", QJsonArray()}}));
    service.on("/news/getNewsList", FakeReply::envelope(QJsonObject{{"data_news_list", QJsonArray()}}));
    auto app = startWithMenuOpen();
    struct Case {
        const char* entry;
        const char* screen;
        const char* title;
        const char* tab;
        const char* list;
    };
    const Case cases[] = {
        {"精选专题", "FeaturedTopicViewController", "精选话题", "邮票鉴赏", "/article/getArticleList"},
        {"文交所公告", "AnnouncementViewController", "文交所公告", "申购", "/news/getNewsList"},
    };
    for (const Case& c : cases) {
        const auto before = app->delegate->rootNavigationController();
        app->driver.tapShown(c.entry);
        app->settle();
        EXPECT_FALSE(app->menuOpen()) << c.entry;
        EXPECT_NE(app->delegate->rootNavigationController(), before) << c.entry;
        EXPECT_EQ(app->driver.navigationStack(), QStringList{c.screen}) << c.entry;
        // The screen is waited on until it asks for its first tab's list, since the title and tab
        // checks that follow depend on that load.
        EXPECT_TRUE(app->runUntil([&] { return service.countTo(c.list) == 1; })) << c.entry;
        EXPECT_TRUE(app->driver.viewWithText(c.title)) << c.entry;
        EXPECT_TRUE(app->driver.viewWithText(c.tab)) << c.entry;
        app->finishRequests();
        app->openMenu();
    }
}

// Signed in, the header pushes the user's own profile onto the existing centre rather than
// building a new stack.
TEST_F(SideMenuTest, TheHeaderOfASignedInUserOpensTheOwnProfileAboveTheCentre) {
    auto app = startWithMenuOpen();
    app->storeUser("1001", "tok-1");
    const auto centre = app->delegate->rootNavigationController();
    EXPECT_TRUE(app->driver.tap(*app->menu->headerImageView()));
    app->settle();
    EXPECT_FALSE(app->menuOpen());
    EXPECT_EQ(app->delegate->rootNavigationController(), centre);
    auto profile = std::dynamic_pointer_cast<PersonInfoViewController>(centre->topViewController());
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->isOther());
    EXPECT_EQ(profile->title(), "我的资料");
}

TEST_F(SideMenuTest, ACheckInShowsItsWaitAndItsSuccessAndStoresThePoints) {
    auto app = startWithMenuOpen();
    // Signing in through the app stores the name and 120 points, so the check-in result can be
    // compared against a known starting value.
    app->signIn("1001", "tok-1", {{"nick_name", "邮海拾贝"}, {"point", "120"}});
    app->settle();
    app->finishRequests();
    EXPECT_EQ(app->menu->gradeLabel()->text(), "120");
    service.clearRequests();

    // The held reply keeps the check-in in flight, so the wait HUD and its mask can be checked
    // before any answer arrives.
    service.on("/user/sign", FakeReply::held(FakeReply::envelope(QJsonObject{{"point", "130"}})));
    app->driver.tapShown("签到");
    EXPECT_TRUE(App::hudShows("签到中..."));
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::None);
    ASSERT_TRUE(service.release("/user/sign")) << "the reply comes while the HUD shows";
    app->finishRequests();

    ASSERT_EQ(service.countTo("/user/sign"), 1u);
    const auto request = service.requestsTo("/user/sign")[0];
    // The check-in query must carry exactly these keys, in this order.
    EXPECT_EQ(request.queryKeys(), (std::vector<QString>{"user_id", "udid", "token"}));
    EXPECT_EQ(request.queryValue("user_id"), "1001");
    EXPECT_EQ(request.queryValue("token"), "tok-1");
    EXPECT_EQ(LumoProgressHUD::sharedView().content(), ProgressHUDView::Content::Success);
    EXPECT_TRUE(App::hudShows("签到成功"));
    EXPECT_EQ(app->menu->gradeLabel()->text(), "130");
    EXPECT_EQ(AppCache::getUserPoint(), "130");

    // A later start reads the stored points.
    platform::resetAll();
    EXPECT_EQ(AppCache::getUserPoint(), "130");
    EXPECT_EQ(AppCache::getUserName(), "邮海拾贝");
}

TEST_F(SideMenuTest, AFailedCheckInDismissesTheWaitAndShowsWhyWithoutChangingThePoints) {
    auto app = startWithMenuOpen();
    // The user is stored directly and the header is redrawn by hand, so the label shows 120 before
    // any case runs.
    app->storeUser("1001", "tok-1", {{"point", "120"}});
    app->menu->loadUserInfoView();
    // This reply is an ordinary envelope, but its HTTP status is 503.
    FakeReply maintenance = FakeReply::envelope({});
    maintenance.status = 503;
    // A service message is shown as it stands, but the thirty-character one gives way to the
    // generic failure toast. The 503 and the dropped connection both end with the maintenance
    // toast.
    const std::pair<FakeReply, QString> cases[] = {
        {FakeReply::envelope({}, "1", "今天已经签到过了"), "今天已经签到过了"},
        {FakeReply::envelope({}, "1", QString(30, QChar(u'错'))), "服务出错或者当前网络连接失败"},
        {maintenance, "服务器维护中，请稍后再试"},
        // The service reads the check-in and the connection drops: it was sent once, not again.
        {FakeReply::drop(), "服务器维护中，请稍后再试"},
    };
    for (const auto& [reply, toast] : cases) {
        service.on("/user/sign", reply);
        service.clearRequests();
        app->driver.tapShown("签到");
        app->finishRequests();
        // One settle gives the toast time to show. The settle(3) at the end of each case gives it
        // time to go before the next case.
        app->settle(1);
        // Exactly one request means a drop is not retried.
        EXPECT_EQ(service.countTo("/user/sign"), 1u) << toast.toStdString();
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << toast.toStdString();
        EXPECT_TRUE(app->toasts().contains(toast)) << toast.toStdString();
        EXPECT_EQ(app->menu->gradeLabel()->text(), "120");
        EXPECT_EQ(AppCache::getUserPoint(), "120");
        app->settle(3);
    }
}

// A successful reply with no point field empties the points in both the label and the cache,
// rather than keeping the old 120.
TEST_F(SideMenuTest, ACheckInReplyWithoutPointsClearsThem) {
    auto app = startWithMenuOpen();
    app->storeUser("1001", "tok-1", {{"point", "120"}});
    service.on("/user/sign", FakeReply::envelope(QJsonObject{}));
    app->driver.tapShown("签到");
    app->finishRequests();
    EXPECT_TRUE(App::hudShows("签到成功"));
    EXPECT_EQ(app->menu->gradeLabel()->text(), "");
    EXPECT_EQ(AppCache::getUserPoint(), "");
}

TEST_F(SideMenuTest, ACheckInAnsweredAfterTheUserLeftStoresNothing) {
    struct Case {
        const char* title;
        FakeReply reply;
        std::function<void(App&)> meanwhile;
    };
    // Held until what happens meanwhile has happened.
    const FakeReply held = FakeReply::held(FakeReply::envelope(QJsonObject{{"point", "140"}}));
    // The first case's reply is not held and has no meanwhile step: its status "0" with the token
    // message is what signs the user out.
    const Case cases[] = {
        // An accepted reply that says the token is wrong signs the user out before the completion.
        {"token sign-out", FakeReply::envelope(QJsonObject{{"point", "140"}}, "0", "token不正确"), {}},
        {"signed out meanwhile", held, [](App&) { AppUtils::sharedAppUtilsInstance().appLogoutAction(); }},
        {"another user meanwhile", held,
         [](App& app) {
             app.storeUser("2002", "tok-2", {{"point", "5"}});
         }},
    };
    for (const Case& c : cases) {
        auto app = startWithMenuOpen();
        app->storeUser("1001", "tok-1", {{"point", "120"}});
        service.on("/user/sign", c.reply);
        app->driver.tapShown("签到");
        // Only held replies need releasing. The unheld case is answered by finishRequests alone.
        if (c.meanwhile) {
            c.meanwhile(*app);
            ASSERT_TRUE(service.release("/user/sign")) << c.title;
        }
        app->finishRequests();
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << c.title;
        const auto user = AppCache::getUserInfo();
        // Whichever way the user left, the 140 points from the reply must not show. A remaining
        // user is the second one, with his own 5 points; otherwise the header is signed out.
        if (user) {
            EXPECT_EQ(user->user_id(), "2002") << c.title;
            EXPECT_EQ(user->point(), "5") << c.title;
            EXPECT_EQ(app->menu->gradeLabel()->text(), "5") << c.title;
        } else {
            EXPECT_EQ(app->menu->userNameLabel()->text(), "登录或注册") << c.title;
            EXPECT_EQ(app->menu->gradeLabel()->text(), "0") << c.title;
        }
        // The app is destroyed before the platform reset, so each case starts from a fresh app and
        // empty stored state.
        app.reset();
        platform::resetAll();
    }
}

TEST_F(SideMenuTest, ASignInOpensTheMenuRedrawsItAndCachesTheWatchList) {
    auto app = startWithMenuOpen();
    // The menu is closed first, so the sign-in's opening of it can be seen.
    app->closeMenu();

    app->signIn("1001", "tok-1",
                {{"nick_name", "邮海拾贝"},
                 {"point", "120"},
                 {"user_icon", service.baseUrl().toString() + "/a.png"}});
    app->settle();
    EXPECT_TRUE(app->menuOpen()) << "the menu opens by itself";
    EXPECT_EQ(app->menu->userNameLabel()->text(), "邮海拾贝");
    EXPECT_EQ(app->menu->gradeLabel()->text(), "120");
    EXPECT_EQ(app->menu->headerImageView()->imageURL(), QUrl(service.baseUrl().toString() + "/a.png"));
    EXPECT_EQ(app->menu->headerImageView()->placeholderImage().name(), "Image_defaultPerson");
    app->finishRequests();

    ASSERT_EQ(service.countTo("/user/collectStockList"), 1u);
    const auto request = service.requestsTo("/user/collectStockList")[0];
    EXPECT_EQ(request.queryValue("user_id_query"), "1001");
    // The watch-list request asks for the first page of up to 100 rows.
    EXPECT_EQ(request.queryValue("req_num"), "100");
    EXPECT_EQ(request.queryValue("page_flag"), "1");
    EXPECT_EQ(request.queryValue("token"), "tok-1");
    const auto cached = AppCache::getCachedUserCollectStockItems();
    ASSERT_TRUE(cached);
    ASSERT_EQ(cached->size(), 2u);
    EXPECT_EQ((*cached)[0]->stock_code(), "600001");
    // The collect check matches both the code and its market, here "5" from the default answer.
    EXPECT_TRUE(AppCache::isStockUserCollect("700002", "5"));

    // The avatar changed: the header follows.
    auto user = AppCache::getUserInfo();
    // The new avatar is written to the cache before the notice is posted, because the header reads
    // the user from the cache.
    user->setUser_icon(service.baseUrl().toString() + "/b.png");
    AppCache::cacheObject(*user, AppCache::kUserInfoKey);
    // The menu is closed before the notice, so the check after it can show that the avatar change
    // opens nothing.
    app->closeMenu();
    platform::NotificationCenter::defaultCenter().post(PersonInfoViewController::kChangeHeadImageNotify);
    EXPECT_EQ(app->menu->headerImageView()->imageURL(), QUrl(service.baseUrl().toString() + "/b.png"));
    EXPECT_FALSE(app->menuOpen()) << "an avatar change opens nothing";

    // A sign-out from the profile: the menu opens on a signed-out header; nothing is asked.
    service.clearRequests();
    app->signOutFromProfile();
    app->settle();
    EXPECT_TRUE(app->menuOpen());
    EXPECT_EQ(app->menu->userNameLabel()->text(), "登录或注册");
    EXPECT_EQ(app->menu->gradeLabel()->text(), "0");
    app->finishRequests();
    EXPECT_EQ(service.countTo("/user/collectStockList"), 0u);
}

TEST_F(SideMenuTest, BeforeTheMenuWasEverOpenedASignInOpensNothingAndFetchesNothing) {
    // The app is built directly rather than through startWithMenuOpen, so the menu has never been
    // opened when the sign-in notice arrives.
    App app(service.baseUrl());
    app.finishRequests();
    app.signIn("1001", "tok-1", {{"nick_name", "邮海拾贝"}});
    app.settle();
    app.finishRequests();
    EXPECT_FALSE(app.menuOpen());
    EXPECT_EQ(service.countTo("/user/collectStockList"), 0u);

    // The header is right at the first opening anyway; later sign-ins are heard.
    app.openMenu();
    EXPECT_EQ(app.menu->userNameLabel()->text(), "邮海拾贝");
    app.closeMenu();
    // After the first opening, a second sign-in both opens the menu and fetches the watch-list
    // once.
    app.signIn("1001", "tok-1", {{"nick_name", "邮海拾贝"}});
    app.settle();
    app.finishRequests();
    EXPECT_TRUE(app.menuOpen());
    EXPECT_EQ(service.countTo("/user/collectStockList"), 1u);
}

TEST_F(SideMenuTest, AWatchListThatFailsOrArrivesTooLateLeavesTheCacheAlone) {
    auto app = startWithMenuOpen();
    // The cache is seeded with one row, code "100001" in market "1", so the test can tell whether
    // a later reply overwrote it.
    AppCache::cacheUserCollectStockItems(
        {JSONModel::initWithDictionary<StockModel>(stockRow("1", "100001"))});

    // An error envelope shows its message as a toast and leaves the seeded row in place.
    service.on("/user/collectStockList", FakeReply::envelope({}, "1", "查询失败"));
    app->signIn("1001", "tok-1");
    app->finishRequests();
    EXPECT_TRUE(app->toasts().contains("查询失败"));
    EXPECT_TRUE(AppCache::isStockUserCollect("100001", "1"));

    service.on(
        "/user/collectStockList",
        FakeReply::held(FakeReply::envelope(QJsonObject{{"list", QJsonArray{stockRow("3", "600001")}}})));
    app->signIn("1001", "tok-1");
    app->settle();
    // The sign-out comes between sending the watch-list request and its answer. The late rows must
    // not refill the cache the sign-out emptied.
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    ASSERT_TRUE(service.release("/user/collectStockList")) << "the watch-list comes after the sign-out";
    app->finishRequests();
    EXPECT_FALSE(AppCache::getCachedUserCollectStockItems()) << "the sign-out's wipe stays";

    // A reply without "list" caches an empty watch-list.
    service.on("/user/collectStockList", FakeReply::envelope(QJsonObject{}));
    app->signIn("1001", "tok-1");
    app->finishRequests();
    ASSERT_TRUE(AppCache::getCachedUserCollectStockItems());
    EXPECT_TRUE(AppCache::getCachedUserCollectStockItems()->empty());
}
