/*
 * Drives the sign-in screen's QQ button end to end against a fake service and a scripted login
 * kit. It checks that the kit's identity is exchanged at /user/opLogin for a stored sign-in, and
 * that every failed or incomplete authorisation leaves the app as it was. The fixture wires two
 * routes. /user/opLogin echoes the sent nickname, icon and op_type in a record sealed with the
 * request's own key material. /user/login answers a password sign-in as user 1001. Each test
 * scripts the kit's next answer before tapping, then pumps the event loop until the service, cache
 * or toasts show the expected step, and holdOpLogin lets a test stall the QQ reply to watch the
 * HUD or overlap a second sign-in.
 */
#include "SignInFrame.h"

#include "core/RESTError.h"
#include "core/ServiceConfig.h"
#include "platform/ui/Alert.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using kits::QQLoginKit;
using signin_test::keyMaterialOf;
using signin_test::openField;
using signin_test::payloadFor;
using signin_test::sealFor;
using testing_support::FakeReply;
using testing_support::pumpUntil;
using testing_support::RecordedRequest;

namespace {

// The identity the kit returns on a scripted success; its nickname and avatar URL are what the
// opLogin request must carry and what the stored user must show.
const kits::QQIdentity kIdentity{"OPEN-ID-42", "ACCESS-TOKEN", "QQ藏友",
                                 "http://127.0.0.1/images/qq_avatar.png"};

class QQSignIn : public ::testing::Test {
  protected:
    void SetUp() override {
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        // Echoing the opened request fields, not fixed values, lets the tests check through the
        // cached user that the client sent the kit's profile; the reply is sealed with key
        // material read from this same request, so it opens only under the key that request used.
        service.on("/user/opLogin", [this](const RecordedRequest& request) {
            const QJsonObject record{{"user_id", "2001"},
                                     {"nick_name", openField(request, "nick_name")},
                                     {"user_icon", openField(request, "user_icon")},
                                     {"op_type", openField(request, "op_type")}};
            const FakeReply reply =
                FakeReply::envelope(payloadFor(keyMaterialOf(request), record, "TOKEN-QQ"));
            // A held reply stays with the service until release is called on this route, as the
            // first and last tests do.
            return holdOpLogin ? FakeReply::held(reply) : reply;
        });
        service.on("/user/login", [](const RecordedRequest& request) {
            return FakeReply::envelope(
                payloadFor(keyMaterialOf(request), {{"user_id", "1001"}}, "TOKEN-1001"));
        });
        // Opened last, so the base URL and both routes are in place before any request from the
        // screen can leave.
        screen = f.openSignIn();
    }

    void tapQQ() { EXPECT_TRUE(f.driver.tap(*screen->qqButton())); }
    // Lets the kit's answers and what they start run.
    void settle() {
        // The predicate never holds, so pumpUntil spends its whole 100 ms and its result is not
        // checked; one driver step follows.
        pumpUntil([] { return false; }, std::chrono::milliseconds(100));
        f.driver.advance(1);
    }
    // Nothing may follow the tap: no request, toast, HUD, alert or cached user, and the sign-in
    // screen still sits on the root.
    void expectUnchanged() {
        EXPECT_EQ(service.requests().size(), 0u);
        EXPECT_TRUE(f.toasts().isEmpty());
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_TRUE(ui::Alert::showing().empty());
        EXPECT_EQ(AppCache::getUserInfo(), nullptr);
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
    }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
    std::shared_ptr<LoginViewController> screen;
    // The service's QQ sign-in answers only when the test lets it.
    bool holdOpLogin = false;
};

}  // namespace

TEST_F(QQSignIn, TheQQProfileIsExchangedForASignInOfTheService) {
    // Holding the reply keeps the request pending, so the HUD can be inspected while it waits.
    holdOpLogin = true;
    QQLoginKit::answerNextAuthorize(kIdentity);
    tapQQ();
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/user/opLogin") == 1; }));
    ASSERT_EQ(QQLoginKit::log().authorizations.size(), 1u);
    const auto& call = QQLoginKit::log().authorizations[0];
    EXPECT_EQ(call.appId, QString::fromUtf8(buildconfig::kQQAppId));
    EXPECT_EQ(call.permissions, (QStringList{"get_user_info", "get_simple_userinfo"}));
    EXPECT_FALSE(call.inSafari);
    EXPECT_EQ(QQLoginKit::log().userInfoRequests, std::vector<QString>{kIdentity.openId});

    const RecordedRequest request = service.requestsTo("/user/opLogin")[0];
    // The order of the query keys is asserted, not just their presence.
    EXPECT_EQ(request.queryKeys(), (std::vector<QString>{"open_id", "op_type", "nick_name", "user_icon"}));
    EXPECT_EQ(openField(request, "open_id"), kIdentity.openId);
    EXPECT_EQ(openField(request, "op_type"), "qq");
    EXPECT_EQ(openField(request, "nick_name"), kIdentity.nickname);
    EXPECT_EQ(openField(request, "user_icon"), kIdentity.avatarUrl);
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "登录中...");
    // With no mask, touches reach the screen under the HUD; the overlapping test relies on this to
    // start a password sign-in.
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::None) << "touches pass";

    // release fails if nothing was held, so this proves the reply was still pending while the HUD
    // checks above ran.
    ASSERT_TRUE(service.release("/user/opLogin")) << "the reply comes while the HUD shows";
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserId() == "2001"; }));
    auto stored = AppCache::getUserInfo();
    EXPECT_EQ(stored->nick_name(), kIdentity.nickname);
    EXPECT_EQ(stored->op_type(), "qq");
    EXPECT_EQ(stored->token(), "TOKEN-QQ");
    EXPECT_EQ(f.delegate->loginUser()->user_id(), "2001");
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "登录成功");
    // One step lets the screen close after the success text, leaving only the root and one reload.
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    EXPECT_EQ(f.reloads, 1);
}

TEST_F(QQSignIn, AnAuthorisationWithoutALoginChangesNothingAndTheUserMayTryAgain) {
    const QQLoginKit::Failure failures[] = {QQLoginKit::Failure::Cancelled, QQLoginKit::Failure::Failed,
                                            QQLoginKit::Failure::NoNetwork};
    for (QQLoginKit::Failure failure : failures) {
        // Failures are tagged with the enum's integer value.
        SCOPED_TRACE(static_cast<int>(failure));
        QQLoginKit::failNextAuthorize(failure);
        tapQQ();
        settle();
        expectUnchanged();
    }
    // The kit authorises but with an empty access token; the screen must neither ask for the
    // profile nor call the service.
    kits::QQIdentity noToken = kIdentity;
    noToken.accessToken.clear();
    QQLoginKit::answerNextAuthorize(noToken);
    tapQQ();
    settle();
    expectUnchanged();
    EXPECT_TRUE(QQLoginKit::log().userInfoRequests.empty()) << "no profile without an access token";
    // Three failures plus the tokenless answer make four authorisations, showing each tap reached
    // the kit.
    EXPECT_EQ(QQLoginKit::log().authorizations.size(), 4u);

    // A final success shows the earlier failures left the button usable.
    QQLoginKit::answerNextAuthorize(kIdentity);
    tapQQ();
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserId() == "2001"; }));
}

TEST_F(QQSignIn, AProfileWithoutNicknameOrAvatarShowsTheGenericTextAndSendsNothing) {
    // The kit signs in without telling the screen, which then hears only the crafted profiles.
    screen->tencentOAuth()->setDelegate({});
    QQLoginKit::answerNextAuthorize(kIdentity);
    // Authorising directly with the screen's permission list sets the kit's openId without the
    // screen hearing of it.
    ASSERT_TRUE(screen->tencentOAuth()->authorize(LoginViewController::kQQPermissions));
    ASSERT_TRUE(pumpUntil([&] { return !screen->tencentOAuth()->openId().isEmpty(); }));
    const QJsonObject complete{{"ret", 0}, {"nickname", "QQ藏友"}, {"figureurl_qq_2", "http://a/b.png"}};
    for (const char* missing : {"nickname", "figureurl_qq_2"}) {
        SCOPED_TRACE(missing);
        kits::QQResponse reply;
        reply.jsonResponse = complete;
        // Each pass drops one of the two profile fields.
        reply.jsonResponse.remove(missing);
        screen->getUserInfoResponse(reply);
        EXPECT_EQ(f.toasts(), QStringList{RESTError::kGenericHint});
        settle();
        // Three steps let the toast go, so expectUnchanged's empty toast check holds for the next
        // pass.
        f.driver.advance(3);
        expectUnchanged();
    }
}

TEST_F(QQSignIn, ARefusedServiceSignInOrOneWithoutATokenDismissesTheHUDAndShowsWhy) {
    struct Case {
        const char* name;
        std::function<FakeReply(const RecordedRequest&)> reply;
        QString toast;
    };
    const Case cases[] = {
        {"refused",
         [](const RecordedRequest&) { return FakeReply::envelope(QJsonValue::Null, "1", "QQ账号已停用"); },
         "QQ账号已停用"},
        {"no token",
         [](const RecordedRequest& request) {
             // Sealed with an empty token, then the key is removed, so the reply has a user but no
             // token field at all.
             QJsonObject data = payloadFor(keyMaterialOf(request), {{"user_id", "2001"}}, "");
             data.remove("token");
             return FakeReply::envelope(data);
         },
         RESTError::kGenericHint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's opLogin route for this case only.
        service.on("/user/opLogin", c.reply);
        QQLoginKit::answerNextAuthorize(kIdentity);
        tapQQ();
        ASSERT_TRUE(pumpUntil([&] { return f.toasts() == QStringList{c.toast}; }));
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        // The HUD never reached the success text before it went.
        EXPECT_NE(LumoProgressHUD::sharedView().text(), AfterSignIn::kSuccessText);
        EXPECT_EQ(AppCache::getUserInfo(), nullptr);
        EXPECT_EQ(f.delegate->loginUser(), nullptr);
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
        // Lets this case's toast go before the next case waits for its own.
        f.driver.advance(3);
    }
    // Neither case got as far as reloading.
    EXPECT_EQ(f.reloads, 0);
}

// A password sign-in started while the QQ sign-in waits (its HUD lets touches through): the password
// reply arrives first and changes the field key, yet the QQ reply is still read under the key its
// request was sealed with, and being last, decides who is signed in.
TEST_F(QQSignIn, TwoOverlappingSignInsEachReadTheirOwnReplyAndTheLastToArriveWins) {
    holdOpLogin = true;
    QQLoginKit::answerNextAuthorize(kIdentity);
    tapQQ();
    ASSERT_TRUE(pumpUntil([&] { return service.countTo("/user/opLogin") == 1; }));
    // The QQ request carries no token parameter.
    EXPECT_TRUE(service.requestsTo("/user/opLogin")[0].queryValue("token") == std::nullopt);

    // Typed and tapped while the QQ reply is still held.
    f.fillForm(*screen, "13800000001", "stamp2026");
    f.tapLogin(*screen);
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserId() == "1001"; }));
    // The password sign-in did not send a second QQ request.
    EXPECT_EQ(service.countTo("/user/opLogin"), 1u);
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});

    ASSERT_TRUE(service.release("/user/opLogin")) << "the QQ reply comes last";
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserId() == "2001"; }));
    EXPECT_EQ(AppCache::getToken(), "TOKEN-QQ");
    EXPECT_EQ(f.delegate->loginUser()->user_id(), "2001");
    // One reload for each completed sign-in.
    EXPECT_EQ(f.reloads, 2);
    // No generic hint appears, so the QQ reply was read without error though the field key had
    // changed.
    EXPECT_FALSE(f.toasts().contains(RESTError::kGenericHint));
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
}
