// The screens of the drawer's centre that list the signed-in user's own (the messages and the
// watch-list), as a person meets them after signing out and in again: a signed-out state that asks
// the service for nothing, and the rows of whoever signs in next.
#include "AppFixture.h"

#include "account/ChangePwdViewController.h"
#include "list/SignedInList.h"
#include "support/FakeService.h"

#include <QJsonArray>

using app_fixture::App;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::RecordedRequest;

namespace {

// A side menu entry whose screen lists the signed-in user's own, and how the service answers it.
struct OwnList {
    const char* entry;
    QString path;
    QString userKey;  // the query item that names the user listed
    std::function<FakeReply(const QString& userId)> page;
};

QString rowText(const QString& userId) {
    return QStringLiteral("%1的藏品").arg(userId);
}

const OwnList kOwnLists[] = {
    {"我的消息", "/message/getMessageList", "user_id",
     [](const QString& userId) {
         const QString rows = QStringLiteral(R"([{"id": 7, "user_id_from": "9", "nick_name_from": "阿明",
                                                  "content": "%1", "is_read": "0"}])")
                                  .arg(rowText(userId));
         return FakeReply::envelope(QJsonObject{{"message_list", rows}});
     }},
    {"我的自选", "/user/collectStockList", "user_id_query",
     [](const QString& userId) {
         return FakeReply::envelope(
             QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 7},
                                                         {"market_id", "21"},
                                                         {"stock_code", "600001"},
                                                         {"stock_name", rowText(userId)},
                                                         {"price_curr", "12.50"},
                                                         {"is_collect", "1"}}}}});
     }},
};

class SignedInScreensTest : public ::testing::Test {
  protected:
    SignedInScreensTest() {
        service.on("/app/init", app_fixture::registration("srv-1"));
        app_fixture::answerMarkets(service);
        service.on("/user/editPassword", FakeReply::envelope(QJsonObject()));
        // What the menu caches of a user who signs in.
        service.on("/user/collectStockList", FakeReply::envelope(QJsonObject{{"list", QJsonArray()}}));
    }

    // Signed in as 1001, with `list`'s screen in the centre showing that user's row.
    std::unique_ptr<App> showOwnList(const OwnList& list) {
        service.on(list.path, [&list](const RecordedRequest& r) {
            return list.page(r.queryValue(list.userKey).value_or(QString()));
        });
        auto app = std::make_unique<App>(service.baseUrl());
        EXPECT_TRUE(app->runUntil([&] { return app->showsBoardRows(); }));
        app->finishRequests();
        app->signIn("1001", "tok-1", {{"nick_name", "邮海拾贝"}, {"user_account", "13800000001"}});
        app->settle();
        app->finishRequests();
        app->openMenu();
        app->driver.tapShown(list.entry);
        app->settle();
        EXPECT_TRUE(app->runUntil([&] { return app->driver.viewWithText(rowText("1001")) != nullptr; }));
        return app;
    }

    // The own profile from the menu's header, its "修改密码", the form filled in and sent.
    static void changePassword(App& app) {
        app.openMenu();
        ASSERT_TRUE(app.driver.tap(*app.menu->headerImageView()));
        app.settle();
        ASSERT_TRUE(app.driver.tapShown("修改密码"));
        app.settle();
        const std::pair<int, const char*> fields[] = {
            {ChangePwdViewController::kOldPwdTextFieldTag, "stamp2026"},
            {ChangePwdViewController::kNewPwdTextFieldTag, "newpass1"},
            {ChangePwdViewController::kRepeatNewPwdTextFieldTag, "newpass1"},
        };
        for (const auto& [tag, text] : fields) {
            const auto views = app.driver.findByTag(tag);
            ASSERT_FALSE(views.empty());
            ASSERT_TRUE(app.driver.tap(*views.front()));
            app.driver.type(QString::fromUtf8(text));
        }
        const auto submit = app.driver.findByTag(ChangePwdViewController::kSubmitButtonTag);
        ASSERT_FALSE(submit.empty());
        ASSERT_TRUE(app.driver.tap(*submit.front()));
        app.finishRequests();
        ASSERT_TRUE(app.driver.clickAlert("确定"));
        app.settle();
    }

    FakeService service;
};

}  // namespace

TEST_F(SignedInScreensTest, AfterAPasswordChangeTheListShowsTheSignedOutStateAndListsWhoeverSignsInNext) {
    for (const OwnList& list : kOwnLists) {
        SCOPED_TRACE(list.entry);
        auto app = showOwnList(list);
        app->settle(301);  // past the lists' five minutes, when coming into view loads them again
        const std::size_t before = service.countTo(list.path);

        changePassword(*app);
        ASSERT_EQ(AppCache::getUserInfo(), nullptr);
        EXPECT_EQ(app->driver.navigationStack().size(), 1) << "back at the list";
        EXPECT_TRUE(app->menuOpen());
        app->closeMenu();
        app->finishRequests();
        EXPECT_EQ(service.countTo(list.path), before) << "nothing is asked for nobody";
        EXPECT_TRUE(app->toasts().isEmpty()) << app->toasts().join(' ').toStdString();
        EXPECT_FALSE(app->driver.viewWithText(rowText("1001"))) << "the rows of the user who left go";
        EXPECT_TRUE(app->driver.viewWithText(SignedInList::kSignedOutMsg));

        // A pull asks for nothing either; a tap on the overlay opens the sign-in screen.
        app->driver.drag({160, 200}, {160, 400});
        app->settle();
        app->finishRequests();
        EXPECT_EQ(service.countTo(list.path), before);
        // The overlay's whole face takes the tap, the text included.
        ui::View* said = app->driver.shown(SignedInList::kSignedOutMsg);
        ASSERT_TRUE(said);
        app->driver.tapAt(app->driver.visibleRect(*said).center());
        app->settle();
        EXPECT_EQ(app->driver.navigationStack().value(1), "LoginViewController");

        // Another user signs in there: back at the list, which shows that user's rows.
        auto next = JSONModel::initWithDictionary<LocalUserInfoModelClass>(QJsonObject{{"user_id", "1002"}});
        next->setToken("tok-2");
        ASSERT_TRUE(AfterSignIn::run(next, QString(), app->delegate->rootNavigationController()));
        EXPECT_TRUE(app->runUntil([&] { return app->driver.viewWithText(rowText("1002")) != nullptr; }));
        EXPECT_FALSE(app->driver.viewWithText(SignedInList::kSignedOutMsg));
        EXPECT_EQ(service.requestsTo(list.path).back().queryValue("token"), "tok-2");
        EXPECT_TRUE(app->toasts().isEmpty());
    }
}
