// Sign-in against the sample service, driven through the screen as a person would.
#include "SignInFrame.h"

#include "core/APIOperation.h"
#include "core/ServiceConfig.h"
#include "tools/sample-service/SampleService.h"

#include <QJsonArray>
#include <QJsonObject>

using testing_support::pumpUntil;

namespace {

class SampleSignIn : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(service.listen()) << service.errorString().toStdString();
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        screen = f.openSignIn();
    }

    std::pair<QJsonValue, std::optional<RESTError>> get(const QString& path, const platform::Params& params) {
        std::optional<std::pair<QJsonValue, std::optional<RESTError>>> outcome;
        APIOperation::GET(path, params,
                          [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                              outcome.emplace(payload, error);
                          });
        EXPECT_TRUE(pumpUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::pair<QJsonValue, std::optional<RESTError>>{});
    }

    sample::SampleService service;
    signin_test::SignInFrame f;
    std::shared_ptr<LoginViewController> screen;
};

}  // namespace

TEST_F(SampleSignIn, ASampleAccountSignsInAndItsTokenAndKeyServeTheNextRequests) {
    f.fillForm(*screen, "13900000003", "card2026");
    f.tapLogin(*screen);
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() != nullptr; }));
    auto user = AppCache::getUserInfo();
    EXPECT_EQ(user->nick_name(), "卡友阿明");
    EXPECT_EQ(user->user_account(), "13900000003");
    EXPECT_EQ(user->token().size(), 32);
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    EXPECT_EQ(f.reloads, 1);

    // A signed-in request with fields sealed under the new token's key is accepted.
    const auto key = AfterSignIn::FieldKey::current();
    const auto [added, refusal] = get("/user/collectStockAdd", {{"user_id", AppCache::getUserId()},
                                                                {"market_id", key.encrypt("21")},
                                                                {"code", key.encrypt("801001")}});
    EXPECT_FALSE(refusal) << refusal->errorMsg().value_or("").toStdString();
    const auto [list, error] =
        get("/user/collectStockList",
            {{"user_id_query", AppCache::getUserId()}, {"page_flag", "1"}, {"req_num", "20"}});
    ASSERT_FALSE(error);
    const QJsonArray rows = list.toObject().value("list").toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("stock_code").toString(), "801001");
}

TEST_F(SampleSignIn, AWrongPasswordShowsTheServicesTextAndStaysOnTheForm) {
    f.fillForm(*screen, "13800000001", "stamp2025");
    f.tapLogin(*screen);
    ASSERT_TRUE(pumpUntil([&] { return f.toasts() == QStringList{"用户名或密码错误"}; }));
    EXPECT_EQ(AppCache::getUserInfo(), nullptr);
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
}

TEST_F(SampleSignIn, AQQIdentitySignsInAndMakesItsAccount) {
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
