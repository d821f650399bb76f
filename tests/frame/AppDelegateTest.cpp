#include "DrawerFixture.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using drawer_fixture::Frame;

namespace {

class LoginScreen : public CommonViewController {};

std::shared_ptr<LocalUserInfoModelClass> userNamed(const QString& id) {
    auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(
        QJsonObject{{"user_id", id}, {"nick_name", "藏友"}});
    user->setToken("t-" + id);
    return user;
}

}  // namespace

TEST(SingleData, HoldsNoDrawerBeforeStartUpAndTheOneStartUpBuiltAfter) {
    EXPECT_EQ(SingleData::shared().draw(), nullptr);
    Frame f;
    EXPECT_EQ(SingleData::shared().draw(), f.drawer);
    EXPECT_EQ(f.board->drawer(), f.drawer) << "a centre screen takes it on load";
}

TEST(AppDelegate, StartUpPutsTheDrawerAtTheRootOfAKeyWindow) {
    Frame f;
    EXPECT_EQ(AppDelegate::shared(), f.delegate);
    ASSERT_TRUE(f.delegate->window());
    EXPECT_TRUE(f.delegate->window()->isKeyWindow());
    EXPECT_EQ(f.delegate->window()->bounds(), ui::screenBounds());
    EXPECT_EQ(f.delegate->window()->rootViewController(), f.drawer);
    EXPECT_EQ(f.delegate->rootNavigationController(), f.centre);
    EXPECT_EQ(f.centre->drawer(), f.drawer);
    EXPECT_EQ(f.menu->drawer(), f.drawer);
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(f.driver.navigationStack(), QStringList{"BoardScreen"});
    EXPECT_TRUE(f.driver.viewWithText("行情中心")) << "the centre screen's title in its bar";
}

TEST(AppDelegate, HoldsTheSignedInUserForTheCache) {
    auto delegate = std::make_shared<AppDelegate>();
    AppDelegate::install(delegate);
    EXPECT_EQ(AppCache::getUserInfo(), nullptr);

    // Held only in memory: the cache falls back to it and stores it.
    delegate->setLoginUser(userNamed("1001"));
    auto stored = AppCache::getUserInfo();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->user_id(), "1001");
    EXPECT_EQ(AppCache::getToken(), "t-1001");

    // The local sign-out clears it.
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    EXPECT_EQ(delegate->loginUser(), nullptr);
    EXPECT_EQ(AppCache::getUserInfo(), nullptr);
    EXPECT_EQ(AppCache::getUserId(), "");
}

TEST(AppDelegate, ShowLoginVCPushesTheRegisteredSignInScreenOntoTheCentreStack) {
    QStringList lines;
    platform::setLogSink([&](const QString& line) { lines << line; });
    Frame f;
    f.delegate->showLoginVC();
    f.driver.step();
    EXPECT_EQ(f.driver.navigationStack(), QStringList{"BoardScreen"}) << "no sign-in screen yet";
    EXPECT_TRUE(lines.contains("showLoginVC: no sign-in screen is registered yet"));
    platform::setLogSink({});

    AppDelegate::setLoginViewControllerFactory([] { return std::make_shared<LoginScreen>(); });
    f.delegate->showLoginVC();
    EXPECT_TRUE(f.centre->isTransitioning()) << "animated";
    f.driver.advance(1);
    EXPECT_EQ(f.driver.navigationStack(), (QStringList{"BoardScreen", "LoginScreen"}));
    EXPECT_TRUE(f.centre->topViewController()->hidesBottomBarWhenPushed());
}
