/*
 * Drives the sample service's account endpoints through the app's own registration, encryption and
 * upload code, and checks each reply and what the app keeps in AppCache afterwards. The tests
 * cover device registration, phone and QQ sign-in, SMS-code registration with expiry, password
 * change, avatar upload and the SMS outbox file. The fixture supplies `service_`, the `sms_` map
 * of the latest code per phone, and the request helpers. Any test that sends a field through `R`
 * calls `registerDevice` first, because `R` encrypts under the RSA key that registration stores.
 */
#include "SampleTestSupport.h"

#include "app/DeviceRegistration.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/OpenSSLRSAWrapper.h"
#include "core/_Des.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Sandbox.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

using sample_test::kCoinPassword;
using sample_test::kCoinPhone;
using sample_test::kStampPassword;
using sample_test::kStampPhone;
using sample_test::SampleServiceTest;

namespace {

class AccountEndpointsTest : public SampleServiceTest {
  protected:
    // Registers the device as the app does when its push token arrives, which stores the
    // service's RSA key for the fields that travel under it.
    void registerDevice() {
        // The 32-byte token is one repeated byte; the service only needs some token to register
        // the device.
        DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken(QByteArray(32, '\x42'));
        // Registration runs asynchronously, so the stored UDID is what shows its reply was
        // handled; the outside work is then waited for as well, and a timeout in either step fails
        // the test.
        ASSERT_TRUE(testing_support::pumpUntil([] { return !AppCache::getServerUDID().isEmpty(); }));
        ASSERT_TRUE(testing_support::finishOutsideWork());
    }

    // Encrypts with key type 0 of the shared RSA wrapper; if encryption gives no value, the field
    // is sent as an empty string.
    static QString R(const QString& text) {
        return QString::fromUtf8(
            OpenSSLRSAWrapper::shareInstance().encryptRSAKeyWithType(0, text).value_or(""));
    }
};

TEST_F(AccountEndpointsTest, DeviceRegistrationStoresTheServicesKeyAndAStableId) {
    registerDevice();
    const QString udid = AppCache::getServerUDID();
    // The service hands out a 20-character id.
    EXPECT_EQ(udid.size(), 20);
    // The key file at the wrapper's public key path holds exactly the PEM text the service serves.
    const auto file = platform::Sandbox::read(OpenSSLRSAWrapper::shareInstance().publicKeyPath());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(QString::fromUtf8(*file), service_.publicKeyPem());
    EXPECT_TRUE(OpenSSLRSAWrapper::isPublicKeyPEM(service_.publicKeyPem()));

    // The same device registering again (a new push token) keeps its id.
    DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken(QByteArray(32, '\x43'));
    // The UDID is already set here, so waiting for it would end at once; instead the test waits
    // until no request is in flight and pumps events so that the second reply has been handled
    // before the id is compared.
    ASSERT_TRUE(testing_support::pumpUntil([] { return platform::HttpClient::shared().inFlight() == 0; }));
    testing_support::pumpEvents();
    EXPECT_EQ(AppCache::getServerUDID(), udid);

    // `/app/init` with only a device type is refused with the service's parameter error.
    const auto refused = raw("/app/init", {{"device_type", "x"}}).envelope();
    EXPECT_EQ(refused.value("error").toString(), "参数错误") << "a device must describe itself";
}

TEST_F(AccountEndpointsTest, SignInGivesTheRecordUnderTheClientsKeyAndAToken) {
    auto record = signIn(kStampPhone, kStampPassword);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->user_id(), "1001");
    EXPECT_EQ(record->user_account(), kStampPhone);
    EXPECT_EQ(record->nick_name(), "邮海拾贝");
    EXPECT_EQ(record->point(), "120");
    EXPECT_EQ(record->level(), "2");
    EXPECT_EQ(record->op_type(), "");
    EXPECT_EQ(record->stock_num_collect(), "5");
    ASSERT_EQ(record->tagList().size(), 4u);
    EXPECT_EQ(record->tagList()[0]->tag_name(), "邮票");
    EXPECT_EQ(record->tagList()[0]->tag_state(), "1");
    // The token is 32 characters, and signing in stores the user id in AppCache.
    EXPECT_EQ(record->token().size(), 32);
    EXPECT_EQ(AppCache::getUserId(), "1001");

    // Signed in, the client's key comes from the token: a second sign-in is read under it.
    auto other = signIn(kCoinPhone, kCoinPassword);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->user_id(), "1002");
    // Each sign-in gets a token of its own.
    EXPECT_NE(other->token(), record->token());
}

TEST_F(AccountEndpointsTest, WrongCredentialsAreRefusedAlike) {
    struct Case {
        const char* phone;
        const char* password;
    };
    // The cases are a wrong password, a phone with no account, an empty password and a phone with
    // a leading space. Every one gets the same refusal text, so the reply never tells which part
    // was wrong.
    for (const Case& c : {Case{"13800000001", "wrong"}, Case{"13811112222", "stamp2026"},
                          Case{"13800000001", ""}, Case{" 13800000001", "stamp2026"}}) {
        const auto outcome = api("/user/login", {{"mobile", E(c.phone)}, {"passwd", E(c.password)}});
        ASSERT_TRUE(outcome.error) << c.phone << "/" << c.password;
        EXPECT_EQ(outcome.errorText(), "用户名或密码错误");
    }
    // Fields that are not Triple-DES text under the client's key.
    const auto clear = api("/user/login", {{"mobile", kStampPhone}, {"passwd", kStampPassword}});
    EXPECT_EQ(clear.errorText(), "参数错误");
    const auto missing = api("/user/login", {{"mobile", E(kStampPhone)}});
    EXPECT_EQ(missing.errorText(), "参数错误");
    // No refused sign-in leaves a user id behind.
    EXPECT_TRUE(AppCache::getUserId().isEmpty());
}

TEST_F(AccountEndpointsTest, QQSignInMakesTheAccountOnceAndKeepsIt) {
    // QQ sign-in with every field encrypted; the type is "qq" unless a test passes another one.
    auto qq = [this](const QString& openId, const QString& type = "qq") {
        return api("/user/opLogin", {{"open_id", E(openId)},
                                     {"op_type", E(type)},
                                     {"nick_name", E("QQ藏友")},
                                     {"user_icon", E("http://127.0.0.1/avatar.png")}});
    };
    const auto first = qq("OPENID-A");
    ASSERT_FALSE(first.error) << first.errorText().toStdString();
    auto& utils = AppUtils::sharedAppUtilsInstance();
    // `user_info` comes back as Triple-DES text under the key and IV that `AppUtils` computes as
    // its defaults, not under a token's key.
    const auto text =
        _Des::TripleDESResult(first.payload[QLatin1String("user_info")].toString(), _Des::kDecrypt,
                              utils.calculateDefaultDESKEY(), utils.calculateDefaultDESIV());
    ASSERT_TRUE(text);
    const QJsonObject info = QJsonDocument::fromJson(text->toUtf8()).object();
    EXPECT_EQ(info.value("nick_name").toString(), "QQ藏友");
    EXPECT_EQ(info.value("user_icon").toString(), "http://127.0.0.1/avatar.png");
    EXPECT_EQ(info.value("op_type").toString(), "qq");
    EXPECT_EQ(info.value("user_account").toString(), "");
    EXPECT_FALSE(info.contains("token")) << "the token travels apart";
    EXPECT_FALSE(first.payload[QLatin1String("token")].toString().isEmpty());

    // Signing in again with the same open id gives the same `user_id`, so the account is made only
    // once.
    const auto again = qq("OPENID-A");
    const auto againText =
        _Des::TripleDESResult(again.payload[QLatin1String("user_info")].toString(), _Des::kDecrypt,
                              utils.calculateDefaultDESKEY(), utils.calculateDefaultDESIV());
    ASSERT_TRUE(againText);
    EXPECT_EQ(QJsonDocument::fromJson(againText->toUtf8()).object().value("user_id"), info.value("user_id"));

    // A known open id under an unsupported type is refused, and so is an empty open id.
    EXPECT_EQ(qq("OPENID-A", "weibo").errorText(), "不支持的登录方式");
    EXPECT_EQ(qq("").errorText(), "参数错误");
}

TEST_F(AccountEndpointsTest, RegistrationWithTheSmsCodeThenSignIn) {
    registerDevice();
    const QString phone = "13912345678";

    // The code request and the code travel under the service's RSA key.
    const auto sent = api("/user/sendCode", {{"mobile", R(phone)}});
    ASSERT_FALSE(sent.error) << sent.errorText().toStdString();
    ASSERT_EQ(sms_.count(phone), 1u);
    const QString code = sms_[phone];
    EXPECT_EQ(code.size(), 6);
    EXPECT_FALSE(sent.payload.toObject().contains("code"))
        << "the code goes to the phone, not into the reply";

    auto reg = [&](const QString& smsCode, const QString& nickname = "新藏友") {
        return api("/user/reg", {{"mobile", E(phone)},
                                 {"nickname", E(nickname)},
                                 {"code", R(smsCode)},
                                 {"passwd", E("secret-1")}});
    };
    // Picks a six-digit code that cannot be the real one: if the service sent "000000", the test
    // tries "111111".
    const QString wrongCode = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(reg(wrongCode).errorText(), "验证码错误");
    // A nickname of only spaces counts as empty.
    EXPECT_EQ(reg(code, "   ").errorText(), "昵称不能为空");
    const auto done = reg(code);
    ASSERT_FALSE(done.error) << done.errorText().toStdString();
    // The same phone cannot register twice, even with a valid code.
    EXPECT_EQ(reg(code).errorText(), "该手机号已注册");

    auto record = signIn(phone, "secret-1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->nick_name(), "新藏友");
    EXPECT_EQ(record->user_account(), phone);
    EXPECT_EQ(record->point(), "0");

    // Once the phone is registered, code requests for it are refused. So are requests for a
    // malformed number and requests whose field is not RSA text.
    EXPECT_EQ(api("/user/sendCode", {{"mobile", R(phone)}}).errorText(), "该手机号已注册");
    EXPECT_EQ(api("/user/sendCode", {{"mobile", R("12812345678")}}).errorText(), "手机号码格式不正确");
    EXPECT_EQ(api("/user/sendCode", {{"mobile", phone}}).errorText(), "参数错误") << "not RSA text";
}

TEST_F(AccountEndpointsTest, SmsCodeExpiresAndBelongsToItsPhone) {
    registerDevice();
    auto reg = [&](const QString& phone, const QString& code) {
        return api("/user/reg",
                   {{"mobile", E(phone)}, {"nickname", E("甲")}, {"code", R(code)}, {"passwd", E("pw")}});
    };
    ASSERT_FALSE(api("/user/sendCode", {{"mobile", R("15011112222")}}).error);
    const QString code = sms_["15011112222"];
    // 601 seconds is one second past ten minutes, so the code has expired.
    testing_support::advance(platform::Seconds(601));
    EXPECT_EQ(reg("15011112222", code).errorText(), "验证码错误") << "ten minutes later";

    // A fresh code replaces the old one in `sms_`, and that fresh code is then offered for a
    // different phone.
    ASSERT_FALSE(api("/user/sendCode", {{"mobile", R("15011112222")}}).error);
    EXPECT_EQ(reg("13011112222", sms_["15011112222"]).errorText(), "验证码错误") << "another phone's code";
}

}  // namespace

namespace {

// The changes below run under the stamp account's token.
TEST_F(AccountEndpointsTest, PasswordChangeNeedsTheTokensAccountAndItsCurrentPassword) {
    ASSERT_TRUE(signIn(kStampPhone, kStampPassword));
    auto change = [&](const QString& mobile, const QString& old, const QString& password) {
        return api("/user/editPassword",
                   {{"mobile", E(mobile)}, {"passwd_old", E(old)}, {"passwd", E(password)}});
    };
    EXPECT_EQ(change(kStampPhone, "wrong", "newpass1").errorText(), "旧密码不正确");
    // The coin account's own phone and password are refused when sent under the stamp account's
    // token.
    EXPECT_EQ(change(kCoinPhone, kCoinPassword, "newpass1").errorText(), "参数错误")
        << "another account's phone";
    EXPECT_EQ(change(kStampPhone, kStampPassword, "   ").errorText(), "密码不能为空");
    // Clear fields, not encrypted, are refused as parameter errors.
    EXPECT_EQ(
        api("/user/editPassword", {{"mobile", kStampPhone}, {"passwd_old", kStampPassword}}).errorText(),
        "参数错误");
    const auto done = change(kStampPhone, kStampPassword, "newpass1");
    ASSERT_FALSE(done.error) << done.errorText().toStdString();

    // Signed out, the old password no longer opens the account; the new one does.
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    EXPECT_EQ(api("/user/login", {{"mobile", E(kStampPhone)}, {"passwd", E(kStampPassword)}}).errorText(),
              "用户名或密码错误");
    EXPECT_TRUE(signIn(kStampPhone, "newpass1"));

    // With no token at all, and with a malformed one, the endpoint refuses with its two separate
    // token errors.
    EXPECT_EQ(raw("/user/editPassword", {{"mobile", "x"}}).envelope().value("error").toString(), "token缺失");
    EXPECT_EQ(raw("/user/editPassword", {{"token", "0123"}}).envelope().value("error").toString(),
              "token不正确");
}

TEST_F(AccountEndpointsTest, AnUploadedAvatarIsServedAtTheAddressItsReplyNamesAndStandsInTheRecord) {
    const auto user = signIn(kStampPhone, kStampPassword);
    ASSERT_TRUE(user);
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    auto upload = [&](const QImage& image) {
        // The upload's result is filled in by the callback. The test pumps events until it
        // arrives; if it never does, the result is a pair of empty optionals.
        std::optional<std::pair<std::optional<QString>, std::optional<RESTError>>> outcome;
        APIOperation::uploadMedia(
            api::uploadIcon, {user->user_id()}, image,
            [&](const std::optional<QString>& icon, const std::optional<RESTError>& error) {
                outcome.emplace(icon, error);
            });
        EXPECT_TRUE(testing_support::pumpUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::pair<std::optional<QString>, std::optional<RESTError>>{});
    };

    const auto [first, error] = upload(picture);
    ASSERT_FALSE(error) << error->hintText().toStdString();
    // The returned address lies under the service's own base URL, in its `/avatar/` path.
    ASSERT_TRUE(first && first->startsWith(service_.baseUrl().toString() + "/avatar/"))
        << first.value_or("<none>").toStdString();
    // Only the path is requested from the service. The 48×32 picture comes back as JPEG at its
    // original size.
    const auto served = raw(QUrl(*first).path());
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.contentType, "image/jpeg");
    EXPECT_EQ(QImage::fromData(served.body).size(), QSize(48, 32));
    // The user record served by `/user/view` names the same address the upload returned.
    const QJsonObject shown =
        rawData("/user/view", {{"user_id_query", user->user_id()}}).value("user_info").toObject();
    EXPECT_EQ(shown.value("user_icon").toString(), *first);

    // Each picture gets an address of its own, so that no image cache shows the old one under it.
    const auto second = upload(picture).first;
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    // The first address still serves after the second upload replaced it.
    EXPECT_EQ(raw(QUrl(*first).path()).status, 200);

    // A part that is no picture, a GET without one, or nobody signed in: refused.
    EXPECT_EQ(upload(QImage()).second->hintText(), "参数错误") << "an empty file part";
    EXPECT_EQ(api("/user/uploadIcon", {{"user_id", user->user_id()}}).errorText(), "参数错误");
    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    EXPECT_EQ(upload(picture).second->hintText(), "token缺失");
}

TEST_F(AccountEndpointsTest, TheOutboxFileGetsOneLinePerCodeInTheOrderSent) {
    registerDevice();
    QTemporaryDir dir;
    const QString path = dir.filePath("sms-outbox");
    // From here on, every code the service sends is also appended as a line to the outbox file at
    // `path`.
    service_.setSmsOutbox(sample::SampleService::outboxFile(path));
    // Three code requests, the first and last for the same phone.
    for (const char* phone : {"13911110001", "15011110002", "13911110001"})
        ASSERT_FALSE(api("/user/sendCode", {{"mobile", R(phone)}}).error) << phone;
    const auto lines = platform::Sandbox::read(path);
    ASSERT_TRUE(lines);
    // Empty parts are skipped, so the newline at the end of the file adds no fourth line.
    const QStringList written = QString::fromUtf8(*lines).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(written.size(), 3);
    // Each line is an 11-digit phone, one space and a 6-digit code, e.g. "13911110001 123456".
    const QRegularExpression line("^(\\d{11}) (\\d{6})$");
    QStringList phones;
    for (const QString& text : written) {
        const auto match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        phones << match.captured(1);
    }
    // The repeated phone has a line for each code it was sent, and the lines follow the order the
    // codes were sent.
    EXPECT_EQ(phones, (QStringList{"13911110001", "15011110002", "13911110001"}));
}

}  // namespace
