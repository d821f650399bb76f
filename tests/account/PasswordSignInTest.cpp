/*
 * Tests password sign-in on LoginViewController against a fake "/user/login" whose handler opens
 * "mobile" and "passwd" under the request's own key material. It answers with a refusal, or with
 * the kRecord payload and kToken sealed for that same request. The fixture records each opened
 * pair in `received`. Setting `holdReplies` turns each answer into a held reply that waits for the
 * test to release it, and answerWith swaps the handler for one fixed reply. replied(count) waits
 * until the count-th request has arrived and the signing-in HUD has gone or changed its text. The
 * loop tests reuse one screen and call quiet() between cases so that each case sees only its own
 * toasts.
 */
#include "SignInFrame.h"

#include "platform/foundation/Log.h"

#include "core/APIOperation.h"
#include "core/RESTError.h"
#include "core/ServiceConfig.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using signin_test::keyMaterialOf;
using signin_test::openField;
using signin_test::payloadFor;
using signin_test::sealFor;
using testing_support::FakeReply;
using testing_support::pumpUntil;
using testing_support::RecordedRequest;

namespace {

// The only phone the handler accepts, compared exactly, with no trimming.
const QString kPhone = QStringLiteral("13800000001");
// The only password the handler accepts, also compared exactly.
const QString kPassword = QStringLiteral("stamp2026");
const QString kToken = QStringLiteral("TOKEN-1001");

// The record a success seals; it holds no token, because payloadFor puts the token beside it, and
// "not_a_field" matches none of the fields the tests check.
const QJsonObject kRecord{
    {"user_id", "1001"},
    {"user_account", "13800000001"},
    {"nick_name", "邮海拾贝"},
    {"point", "120"},
    {"level", "2"},
    {"tags", QJsonArray{QJsonObject{{"tag_name", "邮票"}, {"tag_state", "1"}}}},
    {"not_a_field", "ignored"},
};

class PasswordSignIn : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be set before any screen sends a request.
        ServiceConfig::setBaseUrl(service.baseUrl().toString());
        // The service's side: the fields open under the key of the request's own state. While
        // `holdReplies` is set it answers only when the test lets it, so that the wait can be seen.
        service.on("/user/login", [this](const RecordedRequest& request) {
            const QString phone = openField(request, "mobile");
            const QString password = openField(request, "passwd");
            received.push_back({phone, password});
            // Any pair other than exactly kPhone and kPassword gets the refusal, including pairs
            // that differ only by spaces.
            FakeReply reply = phone != kPhone || password != kPassword
                                  ? FakeReply::envelope(QJsonValue::Null, "1", "用户名或密码错误")
                                  : FakeReply::envelope(payloadFor(keyMaterialOf(request), kRecord, kToken));
            // `holdReplies` is read at each request, so a test must set it before that request is
            // sent.
            return holdReplies ? FakeReply::held(reply) : reply;
        });
    }

    // Answers the next sign-ins with `reply` instead.
    void answerWith(FakeReply reply) { service.on("/user/login", std::move(reply)); }

    void signIn(LoginViewController& screen, const QString& phone = kPhone,
                const QString& password = kPassword) {
        f.fillForm(screen, phone, password);
        f.tapLogin(screen);
    }
    // Two waits: first that the count-th request reached the service, then that the HUD is hidden
    // or shows some text other than the signing-in one, which a success replaces. False if either
    // wait runs out.
    bool replied(std::size_t count = 1) {
        return pumpUntil([&] { return service.countTo("/user/login") >= count; }) && pumpUntil([] {
                   return !LumoProgressHUD::isVisible() ||
                          LumoProgressHUD::sharedView().text() != LoginViewController::kSigningInText;
               });
    }
    // Lets toasts go, so that the next case starts with none.
    void quiet() { f.driver.advance(3); }

    testing_support::FakeService service;
    signin_test::SignInFrame f;
    std::vector<std::pair<QString, QString>> received;
    // Read by the handler at every request.
    bool holdReplies = false;
};

}  // namespace

TEST_F(PasswordSignIn, StoresTheRepliedUserWithItsTokenNotifiesOnceAndReturnsToTheRoot) {
    // Set before the request, so that the HUD can be checked before any reply exists.
    holdReplies = true;
    auto screen = f.openSignIn();
    signIn(*screen);
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "登录中...");
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::Clear)
        << "touches are blocked";

    ASSERT_TRUE(service.release("/user/login")) << "the reply comes while the HUD shows";
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() != nullptr; }));
    EXPECT_EQ(received, (std::vector<std::pair<QString, QString>>{{kPhone, kPassword}}));
    // The success HUD takes over the shared view while the screen is still up.
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "登录成功");
    EXPECT_EQ(LumoProgressHUD::sharedView().content(), ProgressHUDView::Content::Success);

    // The fields come from the opened record, and the tag list from its nested array of objects.
    auto stored = AppCache::getUserInfo();
    EXPECT_EQ(stored->user_id(), "1001");
    EXPECT_EQ(stored->user_account(), kPhone);
    EXPECT_EQ(stored->nick_name(), "邮海拾贝");
    EXPECT_EQ(stored->point(), "120");
    EXPECT_EQ(stored->token(), kToken) << "the token comes from beside the record";
    ASSERT_EQ(stored->tagList().size(), 1u);
    EXPECT_EQ(stored->tagList()[0]->tag_name(), "邮票");
    ASSERT_TRUE(f.delegate->loginUser());
    EXPECT_EQ(f.delegate->loginUser()->user_id(), "1001");
    EXPECT_EQ(f.delegate->loginUser()->token(), kToken);

    // One second later the sign-in screen is gone and its HUD with it.
    f.driver.advance(1);
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
    EXPECT_FALSE(LumoProgressHUD::isVisible()) << "the screen took its HUD with it";
    // Ten more seconds prove that the root reloaded only once, that no toast appeared and that no
    // second request was sent.
    f.driver.advance(10);
    EXPECT_EQ(f.reloads, 1);
    EXPECT_TRUE(f.toasts().isEmpty());
    EXPECT_EQ(service.countTo("/user/login"), 1u);
}

// The console shows the sign-in request, but neither the phone nor the password, sealed or not (the
// seal's key is one that anyone can make from the build), nor the token that follows.
TEST_F(PasswordSignIn, TheConsoleShowsNoSecretOfTheSignIn) {
    QStringList console;
    // Collects every log line while the sink is set.
    platform::setLogSink([&](const QString& line) { console << line; });
    auto screen = f.openSignIn();
    signIn(*screen);
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserInfo() != nullptr; }));
    f.driver.advance(1);
    // Removed before `console` leaves scope, since the sink's lambda holds a reference to it.
    platform::setLogSink({});
    const RecordedRequest sent = service.requestsTo("/user/login").at(0);
    // Each secret in every form it could take in a log line: the sealed values as sent, the same
    // values percent-encoded, and the plain phone, password and token.
    const QStringList secrets = {
        sent.queryValue("mobile").value_or("?"),
        sent.queryValue("passwd").value_or("?"),
        QString::fromLatin1(QUrl::toPercentEncoding(sent.queryValue("mobile").value_or("?"))),
        QString::fromLatin1(QUrl::toPercentEncoding(sent.queryValue("passwd").value_or("?"))),
        kPhone,
        kPassword,
        kToken};
    bool requestShown = false;
    for (const QString& line : console) {
        for (const QString& secret : secrets) EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        // The request must still be logged, with both values masked.
        requestShown = requestShown || line.contains("/user/login?mobile=***&passwd=***");
    }
    EXPECT_TRUE(requestShown) << console.join('\n').toStdString();
}

TEST_F(PasswordSignIn, FromAPushedScreenReturnsToTheRootNotToTheOpener) {
    // Root, then PushedScreen, then sign-in, with a second after each animated push so that it
    // finishes.
    f.centre->pushViewController(std::make_shared<signin_test::PushedScreen>(), true);
    f.driver.advance(1);
    f.centre->pushViewController(std::make_shared<LoginViewController>(), true);
    f.driver.advance(1);
    ASSERT_EQ(f.stack(), (QStringList{"RootScreen", "PushedScreen", "LoginViewController"}));
    auto screen = std::dynamic_pointer_cast<LoginViewController>(f.centre->topViewController());

    signIn(*screen);
    // Waits on the cached user id, which appears only after the reply has been opened.
    ASSERT_TRUE(pumpUntil([] { return AppCache::getUserId() == "1001"; }));
    f.driver.advance(1);
    // Both screens above the root were popped, not just the sign-in screen.
    EXPECT_EQ(f.stack(), QStringList{"RootScreen"});
}

TEST_F(PasswordSignIn, BlankFieldsAreRefusedWithAnAlertAndNothingIsSent) {
    struct Case {
        QString phone, password, message;
    };
    // An ideographic space counts as blank, and an empty phone is reported first even when the
    // password is empty too.
    const Case cases[] = {
        {"", "stamp2026", "请输入账号"},   {"   ", "stamp2026", "请输入账号"},
        {"　", "stamp2026", "请输入账号"}, {"", "", "请输入账号"},
        {"13800000001", "", "请输入密码"}, {"13800000001", "   ", "请输入密码"},
    };
    auto screen = f.openSignIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(("phone \"" + c.phone + "\" password \"" + c.password + "\"").toStdString());
        // Both fields are cleared so that each case's texts are their whole content.
        screen->loginTextField()->setText({});
        screen->passWordTextField()->setText({});
        signIn(*screen, c.phone, c.password);
        // The topmost alert must be an AlertView with the prompt title and a single confirm
        // button.
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        // Dismisses the alert; the tap on its button also put the keyboard away.
        EXPECT_TRUE(f.driver.clickAlert("确定"));
        f.driver.advance(1);
        EXPECT_TRUE(ui::Alert::showing().empty());
        EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the tap on the button ended editing";
    }
    // Pumps 100 ms so that any late request would show in the count; none reached the service in
    // any case, and the stack is unchanged.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(service.requests().size(), 0u);
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
}

TEST_F(PasswordSignIn, TheTextsGoAsTypedAndAnyTextPassesAsAPhone) {
    // The screen trims nothing and checks no phone format, so each pair reaches the service
    // exactly as typed and is refused for not matching.
    const std::pair<QString, QString> cases[] = {
        {" 13800000001", "stamp2026"},
        {"13800000001", " stamp2026 "},
        {"not a phone", "stamp2026"},
    };
    auto screen = f.openSignIn();
    for (const auto& [phone, password] : cases) {
        SCOPED_TRACE(phone.toStdString() + " / " + password.toStdString());
        // Cleared so that each case compares only its own request.
        received.clear();
        screen->loginTextField()->setText({});
        screen->passWordTextField()->setText({});
        signIn(*screen, phone, password);
        // Waits for the request and for the signing-in HUD to go before the toast is checked.
        ASSERT_TRUE(replied());
        EXPECT_EQ(received, (std::vector<std::pair<QString, QString>>{{phone, password}}));
        EXPECT_EQ(f.toasts(), QStringList{"用户名或密码错误"});
        EXPECT_EQ(AppCache::getUserInfo(), nullptr);
        // A refusal leaves the typed phone in its field.
        EXPECT_EQ(screen->loginTextField()->text(), phone) << "the form stays as it was";
        quiet();
    }
    EXPECT_EQ(f.reloads, 0);
    EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
}

TEST_F(PasswordSignIn, FailuresShowTheServicesTextUpTo29CharactersElseTheGenericText) {
    // 28 characters plus "!" make 29, which is shown as is; the 30-character text is replaced by
    // the generic hint.
    const QString text29 = QString(28, QChar(u'错')) + "!";
    const QString text30 = QString(30, QChar(u'错'));
    struct Case {
        const char* name;
        FakeReply reply;
        bool reachable;
        QStringList toasts;
    };
    // A reply with code "2" still fails and shows its text even though it carries a payload. With
    // no connectivity, the generic hint shows twice.
    const Case cases[] = {
        {"29 characters", FakeReply::envelope(QJsonValue::Null, "1", text29), true, {text29}},
        {"30 characters",
         FakeReply::envelope(QJsonValue::Null, "1", text30),
         true,
         {RESTError::kGenericHint}},
        {"no text", FakeReply::envelope(QJsonValue::Null, "1", ""), true, {RESTError::kGenericHint}},
        {"refused with a payload",
         FakeReply::envelope(payloadFor("", kRecord, kToken), "2", "账号已冻结"),
         true,
         {"账号已冻结"}},
        {"transfer failed", FakeReply::drop(), true, {RESTError::kMaintenanceText}},
        // The entry point's own toast, and the screen's again.
        {"no connectivity", FakeReply::drop(), false, {RESTError::kGenericHint, RESTError::kGenericHint}},
    };
    auto screen = f.openSignIn();
    // Filled once; each case only taps sign-in again.
    f.fillForm(*screen, kPhone, kPassword);
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith(c.reply);
        // Reachability is overridden for each case; only the last case is unreachable.
        platform::Reachability::setOverride(c.reachable ? platform::NetworkStatus::ReachableViaWiFi
                                                        : platform::NetworkStatus::NotReachable);
        f.tapLogin(*screen);
        // `sent` counts the requests so far, so this waits for this case's request; even the
        // unreachable case has to reach the fake service for this to pass.
        ASSERT_TRUE(replied(++sent));
        // Waits until the expected number of toasts has appeared, which is two in the unreachable
        // case.
        ASSERT_TRUE(pumpUntil([&] { return f.toasts().size() == c.toasts.size(); }));
        EXPECT_EQ(f.toasts(), c.toasts);
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        EXPECT_EQ(AppCache::getUserInfo(), nullptr);
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
        // A failure leaves the password in its field.
        EXPECT_EQ(screen->passWordTextField()->text(), kPassword);
        quiet();
    }
    EXPECT_EQ(f.reloads, 0);
}

TEST_F(PasswordSignIn, AReplyWithoutAReadableUserRecordOrATokenShowsTheGenericTextAndChangesNothing) {
    // The cases seal under this seed, except the one sealed under another key, so that each case
    // fails only for the flaw it names.
    const QString seed = QString::fromUtf8(buildconfig::kKeySeed);
    struct Case {
        const char* name;
        QJsonValue data;
    };
    // In every case the reply lacks an object record that can be opened, or lacks a non-empty
    // token: no record, a record that is not text, not cipher text, the wrong key, not JSON, JSON
    // that is not an object, no payload at all, or a token that is missing, empty or null.
    const Case cases[] = {
        {"no user_info", QJsonObject{{"token", kToken}}},
        {"user_info not a text", QJsonObject{{"user_info", 7}, {"token", kToken}}},
        {"not cipher text", QJsonObject{{"user_info", "这不是密文"}, {"token", kToken}}},
        {"sealed under another key",
         QJsonObject{{"user_info", sealFor("another token", "{\"user_id\":\"1\"}")}, {"token", kToken}}},
        {"not JSON", QJsonObject{{"user_info", sealFor(seed, "user_id=1001")}, {"token", kToken}}},
        {"a JSON array",
         QJsonObject{{"user_info", sealFor(seed, "[{\"user_id\":\"1001\"}]")}, {"token", kToken}}},
        {"a JSON text", QJsonObject{{"user_info", sealFor(seed, "\"1001\"")}, {"token", kToken}}},
        {"no payload", QJsonValue::Null},
        {"no token", QJsonObject{{"user_info", sealFor(seed, "{\"user_id\":\"1001\"}")}}},
        {"an empty token", payloadFor(seed, kRecord, "")},
        {"a null token",
         QJsonObject{{"user_info", sealFor(seed, "{\"user_id\":\"1001\"}")}, {"token", QJsonValue::Null}}},
    };
    auto screen = f.openSignIn();
    f.fillForm(*screen, kPhone, kPassword);
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An envelope with only data given, unlike the refusals that pass a code and a text.
        answerWith(FakeReply::envelope(c.data));
        f.tapLogin(*screen);
        ASSERT_TRUE(replied(++sent));
        ASSERT_TRUE(pumpUntil([&] { return !f.toasts().isEmpty(); }));
        EXPECT_EQ(f.toasts(), QStringList{RESTError::kGenericHint});
        EXPECT_FALSE(LumoProgressHUD::isVisible());
        // Nothing is cached and the delegate has no user, so no part of a bad reply was kept.
        EXPECT_EQ(AppCache::getUserInfo(), nullptr);
        EXPECT_EQ(f.delegate->loginUser(), nullptr);
        // After a second the sign-in screen is still on top.
        f.driver.advance(1);
        EXPECT_EQ(f.stack(), (QStringList{"RootScreen", "LoginViewController"}));
        quiet();
    }
    EXPECT_EQ(f.reloads, 0);
}
