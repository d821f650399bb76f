// Sign-in against the sample service, driven through the screen as a person would.
#include "SignInFrame.h"

#include "core/ServiceConfig.h"
#include "tools/sample-service/SampleService.h"

#include <QJsonArray>
#include <QJsonObject>

using testing_support::pumpUntil;

namespace {

class SampleSignIn : public ::testing::Test {
  protected:
    // The screen opens only after the service is listening and ServiceConfig points at its base
    // URL, so the form talks to this instance; a failed listen stops the test here, with the
    // server's reason.
    void SetUp() override {
        ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        screen = f.openSignIn();
    }

    // Members are destroyed in reverse order, so the screen and the frame go before the service
    // they talk to.
    sample::SampleService service;
    signin_test::SignInFrame f;
    std::shared_ptr<LoginViewController> screen;
};

}  // namespace

TEST_F(SampleSignIn, ASampleAccountSignsInWithItsRecordAndToken) {
    f.fillForm(*screen, "13900000003", "card2026");
    f.tapLogin(*screen);
    // Sign-in is asynchronous; user info appearing in AppCache marks its end, and the ASSERT keeps
    // the test from using a null user below.
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() != nullptr; }));
    auto user = AppCache::getUserInfo();
    EXPECT_EQ(user->nick_name(), "卡友阿明");
    EXPECT_EQ(user->user_account(), "13900000003");
    EXPECT_EQ(user->token().size(), 32);
    // One tick of the driver's clock lets the login screen's closing finish, leaving only
    // RootScreen on the stack and one reload counted.
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    EXPECT_EQ(f.reloads, 1);

    // The field key is the new token's now (the item detail's watch-list toggle uses it against the
    // sample service in the market tests).
    EXPECT_EQ(AppUtils::sharedAppUtilsInstance().calculateDefaultDESKEY(),
              AppUtils::defaultDESKEYForMaterial(user->token()));
}

TEST_F(SampleSignIn, AWrongPasswordShowsTheServicesTextAndStaysOnTheForm) {
    f.fillForm(*screen, "13800000001", "stamp2025");
    f.tapLogin(*screen);
    // Waits until the only toast is the service's own error text; the cache then stays empty and
    // the form stays on the stack.
    ASSERT_TRUE(pumpUntil([&] { return f.toasts() == QStringList{"用户名或密码错误"}; }));
    EXPECT_EQ(AppCache::getUserInfo(), nullptr);
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
}

TEST_F(SampleSignIn, AQQIdentitySignsInAndMakesItsAccount) {
    // The QQ kit answers the next authorize with this identity, so the button's tap signs in
    // without a real QQ login.
    kits::QQLoginKit::answerNextAuthorize(screen->tencentOAuth()->sampleIdentity());
    ASSERT_TRUE(f.driver.tap(*screen->qqButton()));
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() != nullptr; }));
    auto user = AppCache::getUserInfo();
    EXPECT_EQ(user->nick_name(), "QQ藏友");
    EXPECT_FALSE(user->user_id().isEmpty());
    EXPECT_FALSE(user->token().isEmpty());
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
}
