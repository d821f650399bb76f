/*
 * Checks what a push token handed to DeviceRegistration leads to against a FakeService: the
 * "/app/init" request, then the server's udid in AppCache, the stored token text, the RSA public
 * key file with its UserDefaults copy, and the push kit's tags. SetUp points ServiceConfig at the
 * fake service and answers "/app/init" with udid "srv-77" and kFirstKey in its wrapped form, so a
 * plain deliver() completes a registration. Tests call deliver() so the reply and the key-file
 * write are finished before anything is checked. restart() keeps the sandbox but clears memory, so
 * each restart is followed by setting the base URL again.
 */
#include "AppFixture.h"

#include "app/DeviceRegistration.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/OpenSSLRSAWrapper.h"
#include "core/ServiceConfig.h"
#include "core/_Des.h"
#include "core/models/LocalUserInfoModelClass.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/PushKit.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using kits::PushKit;
using testing_support::FakeReply;
using testing_support::FakeService;
using testing_support::pumpUntil;

namespace {

// The key carried by the reply that SetUp installs; the key file and the "RSA_PUBLICK_KEY" default
// are compared against it after a completed registration.
const QString kFirstKey = app_fixture::kServiceKey;
// A second public key, different from kFirstKey, so a test can show that a later reply's usable
// key replaces the stored one.
const QString kSecondKey = QStringLiteral(
    "-----BEGIN PUBLIC KEY-----\n"
    "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQDAX0CQPjKiuFqmxpOB1lC56R3a\n"
    "ZXSXiNuzzkW78/JfJE3v93OQkMPpfiPWJni0BRDuJ3UleApQ8l9XrS87DpKzba6t\n"
    "IROIkurclQAze5M/MmUUyuICmEX9YkMlMBrLdmSSsDnliRSbfLxQ5UgOYNauNBwF\n"
    "comhunQU5a3/miMoGQIDAQAB\n"
    "-----END PUBLIC KEY-----\n");

// The rsakey field as the service writes it: Triple-DES text under the default key of the moment.
QString wrapped(const QString& text) {
    // The DES key and IV are read from AppUtils at call time, so the result depends on the state
    // (for example a signed-in user) at the moment wrapped() runs.
    auto& utils = AppUtils::sharedAppUtilsInstance();
    return _Des::TripleDES(text, _Des::kEncrypt, utils.calculateDefaultDESKEY(),
                           utils.calculateDefaultDESIV());
}

// A 32-byte token filled with `fill` except for byte 0 (0xab) and byte 31 (0x01), so its text has
// known ends: token('\x5c') gives 64 hex characters starting "ab5c5c" and ending "5c01".
QByteArray token(char fill) {
    QByteArray bytes(32, fill);
    bytes[0] = '\xab';
    bytes[31] = '\x01';
    return bytes;
}

// Each test gets a fresh FakeService whose recorded requests accumulate across deliveries and
// restarts within that test, which is what countTo() totals rely on.
class DeviceRegistrationTest : public ::testing::Test {
  protected:
    // The base URL must be set before any delivery or the request would not reach the fake
    // service.
    void SetUp() override {
        ServiceConfig::setBaseUrl(service_.baseUrl().toString());
        answer(FakeReply::envelope(QJsonObject{{"udid", "srv-77"}, {"rsakey", wrapped(kFirstKey)}}));
    }

    // Installs the reply for "/app/init"; a later call replaces the earlier one, so a test can
    // answer differently before each delivery.
    void answer(FakeReply reply) { service_.on("/app/init", std::move(reply)); }

    // Delivers the token and waits for "/app/init" to be answered when one is sent, and for the key
    // file of its answer to be written.
    void deliver(const QByteArray& deviceToken) {
        DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
        ASSERT_TRUE(testing_support::finishOutsideWork());
    }

    // A missing key file reads as an empty string, which is how the tests express "no key".
    static QString keyFile() {
        return QString::fromUtf8(platform::Sandbox::read(OpenSSLRSAWrapper::shareInstance().publicKeyPath())
                                     .value_or(QByteArray()));
    }

    // A later start of the app: fresh memory, same home.
    static void restart() { platform::resetAll(); }

    FakeService service_;
};

}  // namespace

TEST_F(DeviceRegistrationTest, FirstTokenRegistersTheDeviceAndSubscribesTheTags) {
    const QByteArray bytes = token('\x5c');
    deliver(bytes);

    ASSERT_EQ(service_.countTo("/app/init"), 1u);
    const auto request = service_.requestsTo("/app/init")[0];
    // tokenText renders each byte as two lowercase hex digits, so 32 bytes give 64 characters:
    // 0xab, 0x5c, ... 0x5c, 0x01 becomes "ab5c5c...5c01".
    const QString hex = DeviceRegistration::tokenText(bytes);
    EXPECT_EQ(hex.size(), 64);
    EXPECT_TRUE(hex.startsWith("ab5c5c") && hex.endsWith("5c01"));
    const std::vector<QString> keys = {"device_type", "device_id",   "mac",        "imei",
                                       "os",          "app_version", "bro_kernel", "openudid",
                                       "uuid",        "udid_log",    "blue_tooth", "resolution"};
    // Without a udid from the service the request carries exactly these twelve keys, in this
    // order.
    EXPECT_EQ(request.queryKeys(), keys) << "twelve parameters in order; no udid or token yet";
    EXPECT_EQ(request.queryValue("device_id"), hex);
    EXPECT_EQ(request.queryValue("device_type"), platform::Device::modelIdentifier());
    EXPECT_EQ(request.queryValue("mac")->size(), 12);
    EXPECT_EQ(request.queryValue("imei"), "0.0");
    EXPECT_EQ(request.queryValue("os"), "iOS_8.0");
    EXPECT_EQ(request.queryValue("app_version"), platform::Bundle::infoValue("CFBundleShortVersionString"));
    EXPECT_EQ(request.queryValue("bro_kernel"), "");
    EXPECT_EQ(request.queryValue("blue_tooth"), "");
    // openudid and udid_log carry the same device identifier.
    EXPECT_EQ(request.queryValue("openudid"), request.queryValue("udid_log"));
    EXPECT_EQ(request.queryValue("openudid"), platform::Device::sharedDeviceIdentifier());
    EXPECT_EQ(request.queryValue("uuid"), platform::Device::appUUID());
    EXPECT_EQ(request.queryValue("resolution"), "640x1136");

    // The token is also handed to the push kit, which receives one tag subscription with the fixed
    // list of eleven tags.
    auto& kit = PushKit::shared();
    EXPECT_EQ(kit.registeredTokens(), std::vector<QByteArray>{bytes});
    ASSERT_EQ(kit.tagCalls().size(), 1u);
    EXPECT_EQ(kit.tagCalls()[0].tags, DeviceRegistration::pushTags());
    EXPECT_EQ(DeviceRegistration::pushTags(),
              (QStringList{"t1", "t2", "t3", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"}));

    // After a success the reply's udid is kept and the token's hex text is stored; that stored
    // text is what later deliveries are compared against.
    EXPECT_EQ(AppCache::getServerUDID(), "srv-77");
    EXPECT_EQ(AppCache::getAppDeviceToken(), hex);
    EXPECT_EQ(keyFile(), kFirstKey);
    // The key is stored twice, as the sandbox file and under "RSA_PUBLICK_KEY" in UserDefaults.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("RSA_PUBLICK_KEY"), kFirstKey);
    // The stored key is usable: the wrapper encrypts a sample text with type 0.
    EXPECT_TRUE(OpenSSLRSAWrapper::shareInstance().encryptRSAKeyWithType(0, "13800000000"));
}

// A restart keeps the sandbox, so the stored token and key file survive and the same token sends
// nothing and subscribes no tags, though the kit still gets the token.
TEST_F(DeviceRegistrationTest, SameTokenOnTheNextStartSendsNothingWhileTheKeyIsUsable) {
    deliver(token('\x11'));
    restart();
    // restart() clears the configured base URL with the rest of memory, so it is set again before
    // delivering.
    ServiceConfig::setBaseUrl(service_.baseUrl().toString());
    deliver(token('\x11'));
    EXPECT_EQ(service_.countTo("/app/init"), 1u);
    EXPECT_EQ(PushKit::shared().registeredTokens().size(), 1u) << "the kit still receives the token";
    EXPECT_TRUE(PushKit::shared().tagCalls().empty());

    // The key file is lost: the next start registers again, and the reply's key is stored.
    platform::Sandbox::removeItem(OpenSSLRSAWrapper::shareInstance().publicKeyPath());
    restart();
    ServiceConfig::setBaseUrl(service_.baseUrl().toString());
    deliver(token('\x11'));
    // Only the key file differs from the previous start, yet a second request goes out and its key
    // is written anew.
    EXPECT_EQ(service_.countTo("/app/init"), 2u);
    EXPECT_EQ(keyFile(), kFirstKey);
}

// A different token registers again with the kept udid as a thirteenth parameter and subscribes
// the full tag list, so a tag removed in between ("m2") comes back.
TEST_F(DeviceRegistrationTest, NewTokenRegistersAgainWithTheUdidAndRestoresAllTags) {
    deliver(token('\x11'));
    PushKit::shared().removeTag("m2");
    deliver(token('\x22'));
    ASSERT_EQ(service_.countTo("/app/init"), 2u);
    const auto second = service_.requestsTo("/app/init")[1];
    // The twelve first-time keys plus "udid" at the end give 13.
    EXPECT_EQ(second.queryKeys().size(), 13u);
    EXPECT_EQ(second.queryKeys().back(), "udid");
    EXPECT_EQ(second.queryValue("udid"), "srv-77");
    EXPECT_TRUE(PushKit::shared().tags().contains("m2"));
    EXPECT_EQ(AppCache::getAppDeviceToken(), DeviceRegistration::tokenText(token('\x22')));
}

// An error envelope (code "1" with a message) and an HTTP 500 both count as failures: neither
// stores the token or a udid, so the same token is sent again on each delivery.
TEST_F(DeviceRegistrationTest, AFailedRegistrationIsSentAgainAtTheNextDelivery) {
    FakeReply maintenance = FakeReply::envelope({});
    maintenance.status = 500;
    for (const FakeReply& failure : {FakeReply::envelope({}, "1", "设备错误"), maintenance}) {
        answer(failure);
        deliver(token('\x33'));
        EXPECT_FALSE(AppCache::getAppDeviceToken()) << "the token waits for a registration that succeeded";
        EXPECT_EQ(AppCache::getServerUDID(), "");
    }
    answer(FakeReply::envelope(QJsonObject{{"udid", "srv-1"}, {"rsakey", wrapped(kFirstKey)}}));
    deliver(token('\x33'));
    // Two failures plus one success give three requests, and the tags are subscribed on every
    // attempt whether it succeeds or not.
    EXPECT_EQ(service_.countTo("/app/init"), 3u);
    EXPECT_EQ(PushKit::shared().tagCalls().size(), 3u) << "the tags go with every attempt";
    EXPECT_EQ(AppCache::getServerUDID(), "srv-1");

    // A device id from an earlier run and a failed re-registration after a token change: the new
    // token is not stored, so the next delivery tries again.
    answer(maintenance);
    // The failed attempt leaves the stored token at token('\x33')'s text, so delivering
    // token('\x44') again sends a fifth request, and that reply's kSecondKey replaces kFirstKey.
    deliver(token('\x44'));
    answer(FakeReply::envelope(QJsonObject{{"udid", "srv-1"}, {"rsakey", wrapped(kSecondKey)}}));
    deliver(token('\x44'));
    EXPECT_EQ(service_.countTo("/app/init"), 5u);
    EXPECT_EQ(keyFile(), kSecondKey);
}

TEST_F(DeviceRegistrationTest,
       AKeyFileThatCannotBeWrittenLeavesTheTokenUnstoredAndTheNextStartRegistersAgain) {
    // A folder where the key file belongs: the writer cannot put the file there.
    const QString keyPath = OpenSSLRSAWrapper::shareInstance().publicKeyPath();
    // A directory at the key path makes writing the key file fail.
    ASSERT_TRUE(platform::Sandbox::createDirectory(keyPath));
    answer(FakeReply::envelope(QJsonObject{{"udid", "srv-9"}, {"rsakey", wrapped(kFirstKey)}}));
    deliver(token('\x66'));
    // The reply is accepted and its udid kept, but the token and the UserDefaults key stay
    // unstored.
    EXPECT_EQ(AppCache::getServerUDID(), "srv-9") << "the device id of an accepted reply is kept";
    EXPECT_FALSE(AppCache::getAppDeviceToken()) << "without its key file the registration is not complete";
    EXPECT_FALSE(platform::UserDefaults::standard().stringForKey("RSA_PUBLICK_KEY"));

    // With the directory gone the next start can write the file; the same token is sent again
    // because it was never stored, two requests in all.
    ASSERT_TRUE(platform::Sandbox::removeItem(keyPath));
    restart();
    ServiceConfig::setBaseUrl(service_.baseUrl().toString());
    answer(FakeReply::envelope(QJsonObject{{"udid", "srv-9"}, {"rsakey", wrapped(kFirstKey)}}));
    deliver(token('\x66'));
    EXPECT_EQ(service_.countTo("/app/init"), 2u);
    EXPECT_EQ(keyFile(), kFirstKey);
    EXPECT_EQ(AppCache::getAppDeviceToken(), DeviceRegistration::tokenText(token('\x66')));
}

// Each case is an rsakey the registration must reject; the reply's udid is still kept for this
// run, no key or token is stored, and the next start registers again with that udid.
TEST_F(DeviceRegistrationTest, AnUnusableRsakeyKeepsTheDeviceIdAndTheNextStartRegistersAgain) {
    struct Case {
        const char* title;
        QJsonValue rsakey;
    };
    const Case cases[] = {
        {"not Triple-DES text", "garbage!"},
        {"sealed under another key", _Des::TripleDES(kFirstKey, 0, QString(24, 'k'), "12345678")},
        {"not a public key", wrapped("hello")},
        {"not text", 12},
        {"missing, and no key from before", QJsonValue::Undefined},
    };
    // A fresh installation for each case.
    auto uninstall = [&] {
        // Removes every persisted trace of a registration (key file, udid, stored token,
        // UserDefaults key) before restart(), so each case starts as a fresh installation.
        platform::Sandbox::removeItem(OpenSSLRSAWrapper::shareInstance().publicKeyPath());
        AppCache::setServerUDID(QString());
        platform::UserDefaults::standard().removeObjectForKey("AppDeviceToken");
        platform::UserDefaults::standard().removeObjectForKey("RSA_PUBLICK_KEY");
        restart();
        ServiceConfig::setBaseUrl(service_.baseUrl().toString());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        uninstall();
        QJsonObject data{{"udid", "srv-2"}};
        // QJsonValue::Undefined marks the case whose reply has no rsakey field at all.
        if (!c.rsakey.isUndefined()) data.insert("rsakey", c.rsakey);
        answer(FakeReply::envelope(data));
        // Cleared so the request count checked below covers only this case's two deliveries.
        service_.clearRequests();
        deliver(token('\x11'));
        EXPECT_EQ(keyFile(), "") << "no key";
        EXPECT_EQ(AppCache::getServerUDID(), "srv-2") << "the device id serves the requests of this run";
        EXPECT_FALSE(AppCache::getAppDeviceToken());

        // The next start registers again, as the device it now is; a usable key completes it.
        restart();
        ServiceConfig::setBaseUrl(service_.baseUrl().toString());
        answer(FakeReply::envelope(QJsonObject{{"udid", "srv-3"}, {"rsakey", wrapped(kFirstKey)}}));
        deliver(token('\x11'));
        ASSERT_EQ(service_.countTo("/app/init"), 2u);
        // The second request carries "srv-2", the udid kept from the rejected reply.
        EXPECT_EQ(service_.requestsTo("/app/init")[1].queryValue("udid"), "srv-2");
        EXPECT_EQ(keyFile(), kFirstKey);
        EXPECT_EQ(AppCache::getServerUDID(), "srv-3");
        EXPECT_EQ(AppCache::getAppDeviceToken(), DeviceRegistration::tokenText(token('\x11')));
    }
}

TEST_F(DeviceRegistrationTest, AKeptKeyServesAReregistrationWithoutOneButABadKeyNeverReplacesIt) {
    deliver(token('\x11'));
    ASSERT_EQ(keyFile(), kFirstKey);
    // A new token, a reply without a key: the key of the first registration serves.
    answer(FakeReply::envelope(QJsonObject{{"udid", "srv-2"}}));
    deliver(token('\x22'));
    EXPECT_EQ(AppCache::getServerUDID(), "srv-2");
    EXPECT_EQ(AppCache::getAppDeviceToken(), DeviceRegistration::tokenText(token('\x22')));
    // Another token, a key that does not open: the good key stays and the token waits.
    answer(FakeReply::envelope(QJsonObject{{"udid", "srv-3"}, {"rsakey", "garbage!"}}));
    deliver(token('\x33'));
    EXPECT_EQ(keyFile(), kFirstKey);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("RSA_PUBLICK_KEY"), kFirstKey);
    // The udid follows each accepted reply even when its key is refused.
    EXPECT_EQ(AppCache::getServerUDID(), "srv-3") << "the device id of every accepted reply";
    // The stored token stays at token('\x22')'s text, so token('\x33') will be sent again on a
    // later delivery.
    EXPECT_EQ(AppCache::getAppDeviceToken(), DeviceRegistration::tokenText(token('\x22')));
}

TEST_F(DeviceRegistrationTest, TheRsakeyOpensWithTheKeyOfTheMomentTheRequestLeft) {
    // The service seals the key under the key of the request it answers (nobody signed in); a
    // sign-in while the reply is on its way changes the key of the moment, not that one.
    answer(
        FakeReply::held(FakeReply::envelope(QJsonObject{{"udid", "srv-5"}, {"rsakey", wrapped(kFirstKey)}})));
    // Called directly rather than through deliver(), because the reply is held and would not
    // arrive until released.
    DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken(token('\x55'));
    // Waiting until the service has the request ensures it was built and sent before the sign-in
    // below.
    ASSERT_TRUE(pumpUntil([&] { return service_.countTo("/app/init") == 1; }));
    LocalUserInfoModelClass user;
    user.setUser_id("7");
    user.setToken("signed-in-meanwhile");
    // Caching a signed-in user changes the default key of the moment while the reply is still
    // held.
    AppCache::cacheObject(user, AppCache::kUserInfoKey);
    ASSERT_TRUE(service_.release("/app/init")) << "the reply comes after the sign-in";
    ASSERT_TRUE(testing_support::finishOutsideWork());
    // The key still opens, so the reply was read with the key that was current when its request
    // left.
    EXPECT_EQ(keyFile(), kFirstKey);
    EXPECT_EQ(AppCache::getServerUDID(), "srv-5");
}

// Exercises the whole path: the kit calls DeviceRegistration's handler with its token, and a
// stored token appears only once the registration has succeeded.
TEST_F(DeviceRegistrationTest, TheKitsTokenReachesRegistrationEndToEnd) {
    auto& kit = PushKit::shared();
    kit.setRegistrationHandlers(&DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken,
                                nullptr);
    kit.registerForRemoteNotificationTypes(7);
    ASSERT_TRUE(pumpUntil([&] { return AppCache::getAppDeviceToken().has_value(); }));
    EXPECT_EQ(AppCache::getAppDeviceToken(), DeviceRegistration::tokenText(kit.deviceToken()));
    // The device_id sent is the same hex text that was stored.
    EXPECT_EQ(service_.requestsTo("/app/init")[0].queryValue("device_id"), AppCache::getAppDeviceToken());
}
