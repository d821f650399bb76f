// The app from its start-up against the sample service, in process: the device registers, a
// sample user signs in, the menu follows, the watch-list is cached and the check-in earns points
// once a day.
#include "AppFixture.h"

#include "Libs/OpenSSLRSAWrapper.h"
#include "core/APIOperation.h"
#include "core/_Des.h"
#include "platform/foundation/Sandbox.h"
#include "tools/sample-service/SampleService.h"

#include <QJsonDocument>

using app_fixture::App;

namespace {

// What the sign-in screen does with a phone and a password: "/user/login" with both fields under the
// field key, the reply's record read under the same key and stored with its token.
void signInAs(App& app, const QString& phone, const QString& password) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    const QString key = utils.calculateDefaultDESKEY(), iv = utils.calculateDefaultDESIV();
    std::optional<QJsonObject> data;
    APIOperation::GET("/user/login",
                      {{"mobile", _Des::TripleDES(phone, _Des::kEncrypt, key, iv)},
                       {"passwd", _Des::TripleDES(password, _Des::kEncrypt, key, iv)}},
                      [&](const QJsonValue& payload, const std::optional<RESTError>& error) {
                          ASSERT_FALSE(error) << error->hintText().toStdString();
                          data = payload.toObject();
                      });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return data.has_value(); }));
    const auto record = _Des::TripleDESResult(data->value("user_info").toString(), _Des::kDecrypt, key, iv);
    ASSERT_TRUE(record);
    app.signIn(QJsonDocument::fromJson(record->toUtf8()).object().value("user_id").toString(),
               data->value("token").toString(), QJsonDocument::fromJson(record->toUtf8()).object());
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

    app.openMenu();
    EXPECT_TRUE(app.driver.viewWithText("登录或注册"));
    app.closeMenu();

    signInAs(app, "13800000001", "stamp2026");
    app.settle();
    app.finishRequests();
    EXPECT_TRUE(app.menuOpen());
    EXPECT_TRUE(app.driver.viewWithText("邮海拾贝"));
    const QString points = app.menu->gradeLabel()->text();
    ASSERT_FALSE(points.isEmpty());
    const auto watchList = AppCache::getCachedUserCollectStockItems();
    ASSERT_TRUE(watchList);
    ASSERT_EQ(watchList->size(), 5u);
    for (const auto& stock : *watchList)
        EXPECT_TRUE(AppCache::isStockUserCollect(stock->stock_code(), stock->market_id())) << stock->stock_name().toStdString();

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
