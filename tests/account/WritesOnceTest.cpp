// Writes that a quick second tap would repeat, against a fake service that holds each reply until the
// test lets it go: the follow and unfollow and the public or private choice of the profile, and the
// recommended list's follow-all. A second tap while the write is on its way sends nothing; once its
// reply has come, refused or accepted, the next tap sends again.
#include "SignInFrame.h"

#include "account/PersonInfoViewController.h"
#include "account/RecommendUserViewController.h"
#include "core/ServiceConfig.h"

#include <QJsonArray>

#include <functional>

using testing_support::FakeReply;

namespace {

const QString kRefusal = QStringLiteral("稍后再试");

QJsonObject recordOf(const QString& userId, const QString& isAt = QStringLiteral("0")) {
    return {{"user_id", userId}, {"nick_name", "邮海拾贝"}, {"is_at", isAt}, {"is_public", "1"}};
}

class WritesOnceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(recordOf("1001"));
        user->setToken(QStringLiteral("TOKEN-1001"));
        AppCache::cacheObject(*user, AppCache::kUserInfoKey);
        f.delegate->setLoginUser(AppCache::getUserInfo());
        service.on("/user/getCheckUserList",
                   FakeReply::envelope(QJsonObject{{"user_list", QJsonArray{recordOf("3001")}}}));
    }

    // Pushes `screen` above the root and lets it settle.
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        f.centre->pushViewController(screen, false);
        f.driver.runUntil([] { return false; }, 30);
    }
    std::shared_ptr<PersonInfoViewController> profile(const QString& userId = QString(),
                                                      const QString& isAt = QStringLiteral("0")) {
        service.on("/user/view", FakeReply::envelope(QJsonObject{{"user_info", recordOf(userId, isAt)}}));
        auto screen = std::make_shared<PersonInfoViewController>();
        if (!userId.isEmpty()) {
            screen->setIsOther(true);
            screen->setUserId(userId);
        }
        push(screen);
        EXPECT_TRUE(f.driver.runUntil([&] { return screen->userInfo() != nullptr; })) << "the record came";
        return screen;
    }
    // Every path answers `reply` once the test lets it go.
    void answerHeld(const QStringList& paths, const FakeReply& reply) {
        for (const QString& path : paths) service.on(path, FakeReply::held(reply));
    }
    std::size_t sent(const QStringList& paths) const {
        std::size_t count = 0;
        for (const QString& path : paths) count += service.countTo(path);
        return count;
    }
    // Until no write waits under the progress HUD.
    bool replied() {
        return f.driver.runUntil([] {
            return !LumoProgressHUD::isVisible() || LumoProgressHUD::sharedView().text() != "请稍候...";
        });
    }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
};

struct Write {
    const char* what;
    // The write and, where it toggles, the write that undoes it.
    QStringList paths;
    std::function<std::shared_ptr<ui::Button>()> open;
};

TEST_F(WritesOnceTest, ASecondTapWhileAWriteIsOnItsWaySendsNothingAndAfterItsReplyTheNextTapSends) {
    const QStringList follow{"/user/UserAtUserAdd", "/user/UserAtUserDel"};
    const Write cases[] = {
        {"follow", follow, [this] { return profile("1004", "0")->favorButton(); }},
        {"unfollow", follow, [this] { return profile("1004", "1")->favorButton(); }},
        {"public", {"/user/updateIsPublic"}, [this] { return profile()->publicButton(); }},
        {"private", {"/user/updateIsPublic"}, [this] { return profile()->privateButton(); }},
        {"follow all",
         {"/user/AtAllCheckUser"},
         [this] {
             auto list = std::make_shared<RecommendUserViewController>("1001");
             push(list);
             return list->menuButton();
         }},
    };
    for (const Write& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearRequests();
        const auto button = c.open();
        ASSERT_TRUE(button);

        answerHeld(c.paths, FakeReply::envelope(QJsonValue(), "1", kRefusal));
        ASSERT_TRUE(f.driver.tap(*button));
        ASSERT_TRUE(f.driver.tap(*button));
        ASSERT_TRUE(service.release()) << "the refusal comes after the second tap";
        ASSERT_TRUE(f.driver.runUntil([&] { return f.toasts().contains(kRefusal); }));
        EXPECT_EQ(sent(c.paths), 1u) << "one request while the first was on its way";

        answerHeld(c.paths, FakeReply::envelope(QJsonObject()));
        ASSERT_TRUE(f.driver.tap(*button));
        ASSERT_TRUE(f.driver.tap(*button));
        ASSERT_TRUE(service.release()) << "the success comes after the second tap";
        ASSERT_TRUE(replied());
        EXPECT_EQ(sent(c.paths), 2u) << "after a refusal the write goes again, once";

        ASSERT_TRUE(f.driver.tap(*button));
        EXPECT_TRUE(f.driver.runUntil([&] { return sent(c.paths) == 3u; })) << "and again after a success";
        ASSERT_TRUE(service.release());
        ASSERT_TRUE(replied());

        f.centre->popToRootViewController(false);
        f.driver.advance(3);
    }
}

}  // namespace
