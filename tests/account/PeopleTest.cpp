// The lists of people as the profile opens them, against a fake service: a user's follows and fans
// with the viewer's id, the recommended users with the device id, the switch to the users found by a
// sealed name (also while the first recommended page is still on its way), the follow-all bar with
// its stored count, its HUDs, its errors and its geometry, and the user search's history of the last
// three names, shown once the bar is edited and kept across a restart.
#include "SignInFrame.h"

#include "account/PersonInfoViewController.h"
#include "account/RecommendUserViewController.h"
#include "account/SearchUserViewController.h"
#include "account/UserCell.h"
#include "account/UserListVC.h"
#include "core/ServiceConfig.h"
#include "list/CoreHeaderView.h"
#include "list/ScrollViewRefresh.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <QJsonArray>

using signin_test::openField;
using testing_support::FakeReply;
using testing_support::RecordedRequest;
using Keys = std::vector<QString>;

namespace {

// The signed-in viewer, who is also row 0 of every page that usersPage builds.
const QString kViewerId = QStringLiteral("1001");
const QString kToken = QStringLiteral("TOKEN-1001");
const QString kOtherId = QStringLiteral("1002");

// The profile record that /user/view returns and that signIn caches; its default at_num of "12" is
// the stored count that a failed follow-all must leave unchanged.
QJsonObject recordOf(const QString& userId, const QString& atNum = QStringLiteral("12")) {
    return {{"user_id", userId}, {"nick_name", "邮海拾贝"},  {"point", "120"},
            {"level", "2"},      {"at_num", atNum},          {"fans_num", "36"},
            {"is_public", "1"},  {"stock_num_collect", "7"}, {"user_desc", "只收全品。"}};
}

// `total` users named `prefix` + number, a page of them as the request asks, under `key`. The first
// is the signed-in viewer, so that a row may be the viewer's own.
FakeReply usersPage(const RecordedRequest& r, const QString& key, int total, const QString& prefix,
                    bool allFollowed = false) {
    // Page size and page number come from req_num and page_flag, with 10 and 1 when a key is
    // missing.
    const int size = r.queryValue("req_num").value_or("10").toInt();
    const int page = r.queryValue("page_flag").value_or("1").toInt();
    QJsonArray rows;
    // Rows run from (page−1)·size up to min(total, page·size). With 25 users and size 10, page 1
    // holds 0–9, page 2 holds 10–19, page 3 holds 20–24, and page 4 holds none.
    for (int i = (page - 1) * size; i < std::min(total, page * size); ++i) {
        // Every other row's user id is 3000 + i, so row 2 belongs to "3002".
        const QString id = i == 0 ? kViewerId : QString::number(3000 + i);
        rows.append(QJsonObject{{"id", 3000 + i},
                                {"user_id", id},
                                {"nick_name", prefix + QString::number(i)},
                                {"is_at", allFollowed || i % 2 ? "1" : "0"},
                                {"point", "5"},
                                {"fans_num", "1"},
                                {"stock_num_collect", "0"}});
    }
    // The rows go under `key`: "fans_list" for fans, "user_list" for the others.
    return FakeReply::envelope(QJsonObject{{key, rows}});
}

class PeopleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        // Returns the record of whatever user_id_query asks for, or of an empty id when the key is
        // missing.
        service.on("/user/view", [](const RecordedRequest& r) {
            return FakeReply::envelope(
                QJsonObject{{"user_info", recordOf(r.queryValue("user_id_query").value_or(QString()))}});
        });
        // Follows, fans and recommended users have 25 users each, three pages of 10; a search
        // finds 3.
        service.on("/user/getAtUserList",
                   [](const RecordedRequest& r) { return usersPage(r, "user_list", 25, "关注"); });
        service.on("/user/getUserFansList",
                   [](const RecordedRequest& r) { return usersPage(r, "fans_list", 25, "粉丝"); });
        service.on("/user/getCheckUserList",
                   [](const RecordedRequest& r) { return usersPage(r, "user_list", 25, "推荐"); });
        service.on("/user/queryUserByName",
                   [](const RecordedRequest& r) { return usersPage(r, "user_list", 3, "搜到"); });
    }

    void signIn() {
        // The viewer is built from the same record through JSONModel, then given the token, cached
        // and handed to the delegate.
        auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(recordOf(kViewerId));
        user->setToken(kToken);
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        f.delegate->setLoginUser(AppCache::getUserInfo());
    }

    // The profile above the root: the own one (signed in), or another user's once its record came.
    std::shared_ptr<PersonInfoViewController> openProfile(const QString& userId = QString()) {
        // With no id the profile is the viewer's own; with an id it is marked as another user's.
        auto screen = std::make_shared<PersonInfoViewController>();
        if (!userId.isEmpty()) {
            screen->setIsOther(true);
            screen->setUserId(userId);
        }
        f.centre->pushViewController(screen, true);
        // Waits until the record has arrived, then settles so that its layout is done before any
        // tap.
        EXPECT_TRUE(f.driver.runUntil([&] { return screen->userInfo() != nullptr; })) << "the record came";
        settle();
        return screen;
    }

    template <class T>
    std::shared_ptr<T> top() const {
        // Null when the top screen is not a T.
        return std::dynamic_pointer_cast<T>(f.centre->topViewController());
    }
    // The screen of `T` on top once its first page has `rows` rows.
    template <class T>
    std::shared_ptr<T> waitForList(std::size_t rows = 10) {
        std::shared_ptr<T> list;
        // Polls the top screen on every run, since the list is pushed by a tap and its rows arrive
        // later.
        EXPECT_TRUE(f.driver.runUntil([&] {
            list = top<T>();
            return list && list->listModel()->rows().size() == rows;
        })) << "a list of "
            << rows << " rows on top";
        return list;
    }
    // The recommended users, opened from the own profile's "圈友".
    std::shared_ptr<RecommendUserViewController> openRecommended() {
        // The own profile's right bar button opens the recommended users.
        auto profile = openProfile();
        EXPECT_TRUE(f.driver.tap(*profile->rightBarButton()));
        auto list = waitForList<RecommendUserViewController>();
        settle();
        return list;
    }

    // The user search shown over everything, or null.
    std::shared_ptr<SearchUserViewController> input() const {
        // Looks through every presented controller for a navigation stack whose top screen is the
        // user search.
        for (const auto& shown : f.driver.presentedControllers())
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(shown))
                if (auto screen =
                        std::dynamic_pointer_cast<SearchUserViewController>(navigation->topViewController()))
                    return screen;
        return nullptr;
    }
    void openInput(RecommendUserViewController& list) {
        ASSERT_TRUE(f.driver.tap(*list.rightBarButton()));
        // Until it has come up: the screen's stack is what is presented.
        ASSERT_TRUE(f.driver.runUntil([&] {
            auto screen = input();
            return screen && screen->navigationController() &&
                   !screen->navigationController()->isBeingPresented();
        }));
    }
    // Taps the search bar, types the name, presses the search key and waits until the input went.
    void search(const QString& name) {
        auto screen = input();
        ASSERT_TRUE(screen) << "no user search on screen";
        ASSERT_TRUE(f.driver.tap(*screen->searchBar()));
        f.driver.type(name);
        // The keyboard's search key wants a text; the "搜索" button takes an empty one too.
        if (name.isEmpty())
            ASSERT_TRUE(f.driver.tapShown("搜索"));
        else
            f.driver.pressReturn();
        ASSERT_TRUE(f.driver.runUntil([&] { return !input(); })) << "the input closes after a search";
    }
    static QStringList history() {
        QStringList names;
        // Empty when nothing is stored; otherwise the names in stored order.
        if (auto stored = AppCache::getSearchUserHistoryArray())
            for (const auto& entry : *stored) names << entry->name();
        return names;
    }
    static QStringList rowNames(const CoreListVC& list) {
        QStringList names;
        // Only rows that are UserModel contribute names.
        for (const auto& row : list.listModel()->rows())
            if (auto user = std::dynamic_pointer_cast<UserModel>(row)) names << user->nick_name();
        return names;
    }
    void settle(double seconds = 0.5) {
        // A condition that is never true just runs seconds × 60 steps: 0.5 gives 30.
        f.driver.runUntil([] { return false; }, int(seconds * 60));
    }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
};

// --- follows and fans ---------------------------------------------------------------------------

TEST_F(PeopleTest, FollowsAndFansAskTenAPageForTheProfilesUserWithTheViewerAndARowOpensItsProfile) {
    struct Case {
        const char* name;
        bool signedIn;
        QString profileOf;  // empty: the own profile
        bool fans;
        QString title, path;
        Keys keys;
    };
    // Signed in, a request carries the token and the viewer's user_id; signed out, it carries only
    // req_num, page_flag and user_id_query, in that order.
    const Case cases[] = {
        {"own follows",
         true,
         "",
         false,
         "我关注的用户",
         "/user/getAtUserList",
         {"req_num", "token", "page_flag", "user_id_query", "user_id"}},
        {"own fans",
         true,
         "",
         true,
         "我的粉丝",
         "/user/getUserFansList",
         {"req_num", "token", "page_flag", "user_id_query", "user_id"}},
        {"another's fans, signed in",
         true,
         kOtherId,
         true,
         "TA的粉丝",
         "/user/getUserFansList",
         {"req_num", "token", "page_flag", "user_id_query", "user_id"}},
        {"another's follows, signed out",
         false,
         kOtherId,
         false,
         "TA关注的用户",
         "/user/getAtUserList",
         {"req_num", "page_flag", "user_id_query"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the root and sets the signed-in state it needs.
        f.centre->popToRootViewController(false);
        settle();
        if (c.signedIn)
            signIn();
        else
            AppUtils::sharedAppUtilsInstance().appLogoutAction();
        // Cleared after signing in, so the path's count holds only this case's requests.
        service.clearRequests();
        auto profile = openProfile(c.profileOf);
        const QString shownId = c.profileOf.isEmpty() ? kViewerId : c.profileOf;
        // The fans button opens fans and the follow-count button opens follows.
        ASSERT_TRUE(f.driver.tap(c.fans ? *profile->fansNumButton() : *profile->atNumButton()));
        auto list = waitForList<UserListVC>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), c.title);
        // Exactly one request for the first page.
        ASSERT_EQ(service.countTo(c.path), 1u);
        const RecordedRequest first = service.requestsTo(c.path)[0];
        EXPECT_EQ(first.queryKeys(), c.keys);
        EXPECT_EQ(first.queryValue("req_num"), "10");
        EXPECT_EQ(first.queryValue("user_id_query"), shownId);
        if (c.signedIn) {
            EXPECT_EQ(first.queryValue("user_id"), kViewerId) << "the viewer, not the shown user";
        }
        EXPECT_EQ(list->tableView()->rowHeight(), 70);

        // A footer refresh asks for page 2, which brings the list to 20 rows.
        list->footerRefreshAction();
        ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == 20; }))
            << "page two appended";
        EXPECT_EQ(service.requestsTo(c.path).back().queryValue("page_flag"), "2");

        // The viewer's own row opens the viewer as another user.
        ASSERT_TRUE(f.driver.tap(*list->tableView()->cellForRowAtIndexPath({0, 0})));
        std::shared_ptr<PersonInfoViewController> opened;
        ASSERT_TRUE(f.driver.runUntil([&] { return (opened = top<PersonInfoViewController>()) != nullptr; }));
        EXPECT_TRUE(opened->isOther());
        EXPECT_EQ(opened->userId(), kViewerId);
        f.centre->popToRootViewController(false);
        settle();
    }
}

// --- recommended users and the search results ---------------------------------------------------

TEST_F(PeopleTest, RecommendedUsersAskForTheProfilesUserWithTheStoredDeviceIdOrAnEmptyOne) {
    // An empty device id and a set one; the udid key is sent in both cases.
    for (const QString udid : {"", "UDID-77"}) {
        SCOPED_TRACE(udid.toStdString());
        f.centre->popToRootViewController(false);
        // Stored before the list opens, since its first request reads it.
        AppCache::setServerUDID(udid);
        signIn();
        service.clearRequests();
        auto list = openRecommended();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), "推荐用户");
        EXPECT_FALSE(list->isSearchResult());
        const RecordedRequest r = service.requestsTo("/user/getCheckUserList").at(0);
        EXPECT_EQ(r.queryKeys(), (Keys{"req_num", "token", "page_flag", "udid", "user_id"}));
        EXPECT_EQ(r.queryValue("udid"), udid) << "sent even when empty";
        EXPECT_EQ(r.queryValue("user_id"), kViewerId);
        EXPECT_EQ(list->rightBarButton()->currentTitle(), "查找圈友");
    }
}

TEST_F(PeopleTest, ASearchListsTheUsersFoundByTheSealedNameUnderItsTitleFromAnEmptyList) {
    signIn();
    auto list = openRecommended();
    ASSERT_TRUE(list);
    // The users found come once the empty list and its refresh have been seen.
    service.on("/user/queryUserByName", [](const RecordedRequest& r) {
        return FakeReply::held(usersPage(r, "user_list", 3, "搜到"));
    });
    openInput(*list);
    // A name with a space, an ideograph and "&" checks that the sealed field comes back exactly as
    // typed.
    search("邮 友&1");
    EXPECT_EQ(list->title(), "搜索用户");
    EXPECT_TRUE(list->isSearchResult());
    // Starting the search clears the recommended rows at once.
    EXPECT_TRUE(list->listModel()->rows().empty()) << "the recommended rows go at once";
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    // A single step lets the header start refreshing.
    f.driver.step();
    auto header = ScrollViewRefresh::header(*list->tableView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->state(), HeaderState::Refreshing) << "the pull-down animation runs";

    ASSERT_TRUE(service.release("/user/queryUserByName"));
    ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == 3; }));
    settle(1);
    // Even a second after the rows came, there is still only one request.
    ASSERT_EQ(service.countTo("/user/queryUserByName"), 1u) << "one request a search";
    const RecordedRequest r = service.requestsTo("/user/queryUserByName")[0];
    EXPECT_EQ(r.queryKeys(), (Keys{"req_num", "token", "page_flag", "user_id", "name"}));
    EXPECT_EQ(r.queryValue("user_id"), kViewerId);
    EXPECT_EQ(openField(r, "name"), "邮 友&1");
    EXPECT_FALSE(r.rawQuery.contains("%E9%82%AE")) << "the name leaves sealed";
    EXPECT_EQ(rowNames(*list), (QStringList{"搜到0", "搜到1", "搜到2"}));

    // A found user's row opens that user's profile above the list.
    ASSERT_TRUE(f.driver.tap(*list->tableView()->cellForRowAtIndexPath({0, 2})));
    std::shared_ptr<PersonInfoViewController> opened;
    ASSERT_TRUE(f.driver.runUntil([&] { return (opened = top<PersonInfoViewController>()) != nullptr; }));
    EXPECT_TRUE(opened->isOther());
    EXPECT_EQ(opened->userId(), "3002");
}

TEST_F(PeopleTest, ASearchTypedWhileTheFirstRecommendedPageLoadsEndsWithTheSearchsRows) {
    signIn();
    // Held, so that the first recommended page is still on its way when the search starts.
    service.on("/user/getCheckUserList", [](const RecordedRequest& r) {
        return FakeReply::held(usersPage(r, "user_list", 25, "推荐"));
    });
    auto profile = openProfile();
    ASSERT_TRUE(f.driver.tap(*profile->rightBarButton()));
    std::shared_ptr<RecommendUserViewController> list;
    ASSERT_TRUE(f.driver.runUntil([&] { return (list = top<RecommendUserViewController>()) != nullptr; }));
    // Ensures that the recommended request has really reached the service before the search is
    // typed.
    ASSERT_TRUE(f.driver.runUntil([&] { return service.countTo("/user/getCheckUserList") == 1; }));
    openInput(*list);
    search("搜");
    ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == 3; }));
    // The recommended page comes back after the search's rows.
    ASSERT_TRUE(service.release("/user/getCheckUserList"));
    settle(3);
    EXPECT_EQ(list->title(), "搜索用户");
    EXPECT_EQ(rowNames(*list), (QStringList{"搜到0", "搜到1", "搜到2"}));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
}

// --- follow all -------------------------------------------------------------------------------

TEST_F(PeopleTest, FollowAllStoresTheNewCountShowsSuccessAndReloadsFromTheFirstPage) {
    signIn();
    // Set by follow-all, so that every later recommended page marks all of its rows as followed.
    bool followedAll = false;
    service.on("/user/AtAllCheckUser", [&](const RecordedRequest&) {
        followedAll = true;
        // The new follow count that the reply carries.
        return FakeReply::envelope(QJsonObject{{"at_num", "37"}});
    });
    service.on("/user/getCheckUserList",
               [&](const RecordedRequest& r) { return usersPage(r, "user_list", 25, "推荐", followedAll); });
    auto list = openRecommended();
    ASSERT_TRUE(list);
    // Page 2 is loaded first, so the check below can show that the reload starts from page 1 and
    // not page 3.
    list->footerRefreshAction();
    ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == 20; }));
    // Cleared so that the reload's request is at index 0.
    service.clearRequests();

    ASSERT_TRUE(f.driver.tap(*list->menuButton()));
    ASSERT_TRUE(f.driver.runUntil([&] { return service.countTo("/user/AtAllCheckUser") == 1; }));
    const RecordedRequest r = service.requestsTo("/user/AtAllCheckUser")[0];
    EXPECT_EQ(r.queryValue("user_id"), kViewerId);
    EXPECT_EQ(r.queryValue("token"), kToken);
    ASSERT_TRUE(f.driver.runUntil([&] { return LumoProgressHUD::sharedView().text() == "一键关注成功"; }));
    // The stored user's count goes from "12" to the replied "37".
    EXPECT_EQ(AppCache::getUserInfo()->at_num(), "37");
    ASSERT_TRUE(f.driver.runUntil([&] { return service.countTo("/user/getCheckUserList") == 1; }));
    EXPECT_EQ(service.requestsTo("/user/getCheckUserList")[0].queryValue("page_flag"), "1")
        << "from the first page, not the page the counter reached";
    ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == 10; }));
    // Row 0 was "0" before follow-all, so "1" here proves that the rows came from the reload.
    EXPECT_EQ(rowNames(*list).first(), "推荐0");
    EXPECT_EQ(std::dynamic_pointer_cast<UserModel>(list->listModel()->rows()[0])->is_at(), "1")
        << "rows now followed";
    // After the reload, paging goes on from page 2 again.
    list->footerRefreshAction();
    ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == 20; }));
    EXPECT_EQ(service.requestsTo("/user/getCheckUserList").back().queryValue("page_flag"), "2");
}

TEST_F(PeopleTest, FollowAllFailuresShowTheErrorByTheDisplayRuleAndKeepTheStoredCount) {
    struct Case {
        const char* name;
        FakeReply reply;
        QString toast;
    };
    const QString longText = QString(30, QChar(u'错'));
    // A short refusal shows its own text, a 30-character one shows the generic text, and a dropped
    // connection shows the maintenance text.
    const Case cases[] = {
        {"a short refusal", FakeReply::envelope(QJsonValue::Null, "1", "今日关注已达上限"),
         "今日关注已达上限"},
        {"a refusal of 30 characters", FakeReply::envelope(QJsonValue::Null, "1", longText),
         "服务出错或者当前网络连接失败"},
        {"a dropped connection", FakeReply::drop(), "服务器维护中，请稍后再试"},
    };
    signIn();
    auto list = openRecommended();
    ASSERT_TRUE(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held, so that the waiting HUD can be checked before the failure arrives.
        service.on("/user/AtAllCheckUser", FakeReply::held(c.reply));
        service.clearRequests();
        ASSERT_TRUE(f.driver.tap(*list->menuButton()));
        EXPECT_TRUE(LumoProgressHUD::isVisible());
        EXPECT_EQ(LumoProgressHUD::sharedView().text(), "请稍候...");
        ASSERT_TRUE(service.release("/user/AtAllCheckUser")) << "the failure comes while the HUD shows";
        ASSERT_TRUE(f.driver.runUntil([&] { return f.toasts().contains(c.toast); }))
            << f.toasts().join("|").toStdString();
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        // The stored count stays at the "12" that signIn cached.
        EXPECT_EQ(AppCache::getUserInfo()->at_num(), "12");
        settle(0.5);
        // Requests were cleared before the tap, so a zero count means no reload after the failure.
        EXPECT_EQ(service.countTo("/user/getCheckUserList"), 0u) << "nothing reloads";
        // Lets the toast expire before the next case.
        testing_support::advance(platform::Seconds(3));
    }
}

TEST_F(PeopleTest, FollowAllWhileSignedOutOpensSignInAndSendsNothing) {
    // Signed out, another user's profile opens the recommended list, which asks with that user's
    // id.
    auto profile = openProfile(kOtherId);
    ASSERT_TRUE(f.driver.tap(*profile->rightBarButton()));
    auto list = waitForList<RecommendUserViewController>();
    ASSERT_TRUE(list);
    settle();
    EXPECT_EQ(service.requestsTo("/user/getCheckUserList").at(0).queryValue("user_id"), kOtherId);
    // Follow-all opens sign-in instead of sending a request.
    ASSERT_TRUE(f.driver.tap(*list->menuButton()));
    ASSERT_TRUE(f.driver.runUntil([&] { return top<LoginViewController>() != nullptr; }));
    settle();
    EXPECT_EQ(service.countTo("/user/AtAllCheckUser"), 0u);
    EXPECT_FALSE(LumoProgressHUD::isVisible());
}

TEST_F(PeopleTest, TheBarFloatsOverTheBottomAndTheListsLastRowEndsAboveIt) {
    signIn();
    auto list = openRecommended();
    ASSERT_TRUE(list);
    const ui::Rect screen = ui::screenBounds();
    auto bar = list->menuContainerView();
    // The bar is 58 tall and ends 64 above the screen's bottom; the check against the view's
    // height below shows that the view is that much shorter than the screen, so the bar sits at
    // the view's bottom edge.
    EXPECT_EQ(bar->frame(), (ui::Rect{0, screen.height() - 64 - 58, screen.width(), 58}));
    EXPECT_DOUBLE_EQ(bar->alpha(), 0.8);
    EXPECT_EQ(bar->superview(), list->view().get());
    auto button = list->menuButton();
    // The button is 133 by 23, centred across the bar, with its centre y at 29, half of the bar's
    // 58.
    EXPECT_EQ(button->frame().size, (ui::Size{133, 23}));
    EXPECT_DOUBLE_EQ(button->frame().center().x, screen.width() / 2);
    EXPECT_DOUBLE_EQ(button->frame().center().y, 29);
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "一键关注所有推荐用户");
    EXPECT_EQ(bar->frame().maxY(), list->view()->bounds().height()) << "at the bottom of the screen";

    // Every page loaded, the list scrolled to its very end: the last row is above the bar.
    for (std::size_t rows : {20u, 25u}) {
        list->footerRefreshAction();
        ASSERT_TRUE(f.driver.runUntil([&] { return list->listModel()->rows().size() == rows; }));
    }
    settle(1.5);
    auto table = list->tableView();
    // The bottom inset is at least the bar's height, so rows can scroll clear of the bar.
    EXPECT_GE(table->contentInset().bottom, 58);
    // The furthest offset the table can reach: content height plus bottom inset minus visible
    // height.
    const double end = table->contentSize().height + table->contentInset().bottom - table->bounds().height();
    table->setContentOffset({0, end});
    f.driver.step();
    const ui::Rect last = table->rectForRowAtIndexPath({0, 24});
    // The last row's bottom in the view: the table's y plus the row's maxY minus the scroll
    // offset. It must not reach below the bar's top.
    const double lastBottomOnScreen = table->frame().y() + last.maxY() - table->contentOffset().y;
    EXPECT_LE(lastBottomOnScreen, bar->frame().y());
}

// --- the user search's history ------------------------------------------------------------------

TEST_F(PeopleTest, TheHistoryKeepsTheLastThreeNamesNewestFirstEachOnce) {
    struct Case {
        const char* name;
        QStringList searches, history;
    };
    // Newest first, cut to three: A, B, C, D leaves D, C, B. A name searched again neither moves
    // nor repeats, so A, B, A leaves B, A. The empty text is stored like any name. Names that
    // differ in case or blanks are all kept.
    const Case cases[] = {
        {"four names", {"A", "B", "C", "D"}, {"D", "C", "B"}},
        {"a repeated name keeps its place", {"A", "B", "A"}, {"B", "A"}},
        {"the empty text, once", {"", "甲", ""}, {"甲", ""}},
        {"case and blanks make other names", {"abc", "ABC", " abc", "abc "}, {"abc ", " abc", "ABC"}},
    };
    signIn();
    auto list = openRecommended();
    ASSERT_TRUE(list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored history is emptied for each case.
        AppCache::cacheSearchUserHistoryItems({});
        for (const QString& name : c.searches) {
            openInput(*list);
            // Cleared before each search, so that its request is at index 0.
            service.clearRequests();
            search(name);
            ASSERT_TRUE(f.driver.runUntil([&] { return service.countTo("/user/queryUserByName") == 1; }));
            EXPECT_EQ(openField(service.requestsTo("/user/queryUserByName")[0], "name"), name)
                << "the name is searched as typed";
            settle(0.5);
        }
        EXPECT_EQ(history(), c.history);
    }
}

// What is typed as the search opens lands in its bar, without a tap first.
TEST_F(PeopleTest, TheUserSearchTakesTheKeyboardAsItOpens) {
    signIn();
    auto list = openRecommended();
    ASSERT_TRUE(list);
    openInput(*list);
    // The keyboard is up as soon as the search has opened.
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    service.clearRequests();
    f.driver.type("泉友");
    f.driver.pressReturn();
    ASSERT_TRUE(f.driver.runUntil([&] { return !input() && service.countTo("/user/queryUserByName") == 1; }));
    EXPECT_EQ(openField(service.requestsTo("/user/queryUserByName")[0], "name"), "泉友");
}

TEST_F(PeopleTest, TheHistoryShowsOnceTheBarIsEditedSearchesATappedNameAndOutlivesARestart) {
    signIn();
    auto list = openRecommended();
    ASSERT_TRUE(list);
    // Three searches leave 卡, 泉, 邮 in the history, newest first.
    for (const QString name : {"邮", "泉", "卡"}) {
        openInput(*list);
        search(name);
        settle(0.5);
    }
    openInput(*list);
    auto screen = input();
    EXPECT_TRUE(f.driver.viewWithText("输入用户昵称")) << "the bar's placeholder";
    EXPECT_TRUE(screen->searchBar()->isEditing()) << "the bar takes the keyboard as the screen opens";
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3) << "and with it the history shows";
    // The first history row is the newest name.
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "卡");

    service.clearRequests();
    // A tapped history name is searched at once; since it was already stored, the order stays as
    // it was.
    ASSERT_TRUE(f.driver.tapShown("泉"));
    ASSERT_TRUE(f.driver.runUntil([&] { return !input() && service.countTo("/user/queryUserByName") == 1; }));
    EXPECT_EQ(openField(service.requestsTo("/user/queryUserByName")[0], "name"), "泉");
    EXPECT_EQ(history(), (QStringList{"卡", "泉", "邮"}));

    // "取消" searches nothing and stores nothing.
    openInput(*list);
    service.clearRequests();
    // Cancel closes the search without sending a request.
    ASSERT_TRUE(f.driver.tapShown("取消"));
    ASSERT_TRUE(f.driver.runUntil([&] { return !input(); }));
    settle(0.5);
    EXPECT_EQ(service.countTo("/user/queryUserByName"), 0u);

    // The app ends and starts again: the names are there.
    platform::NotificationCenter::defaultCenter().post(platform::notifications::kWillTerminate);
    if (auto w = f.delegate->window()) w->setRootViewController(nullptr);
    platform::resetAll();
    EXPECT_EQ(history(), (QStringList{"卡", "泉", "邮"}));
}

}  // namespace
