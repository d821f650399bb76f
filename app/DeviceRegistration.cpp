#include "app/DeviceRegistration.h"

#include "Libs/OpenSSLRSAWrapper.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/FieldKey.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/kits/PushKit.h"

#include <QJsonObject>

namespace {

// The reply's RSA key is kept only when it decrypts and reads as a public key: a failed decryption
// or a missing key must not replace a good key file with nothing usable.
void storeRSAKey(const QJsonValue& rsakey) {
    if (!rsakey.isString()) {
        platform::log(QStringLiteral("/app/init: no rsakey in the reply; the previous key stays"));
        return;
    }
    const std::optional<QString> key = FieldKey::current().decrypt(rsakey.toString());
    if (!key || !OpenSSLRSAWrapper::isPublicKeyPEM(*key)) {
        platform::log(
            QStringLiteral("/app/init: the rsakey does not decrypt to a public key; the previous key stays"));
        return;
    }
    OpenSSLRSAWrapper::shareInstance().saveRSAKeyPair(*key);
    AppCache::setRSAPublicKey(*key);
}

}  // namespace

const QStringList& DeviceRegistration::pushTags() {
    static const QStringList tags = {"t1", "t2", "t3", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"};
    return tags;
}

QString DeviceRegistration::tokenText(const QByteArray& deviceToken) {
    return QString::fromLatin1(deviceToken.toHex());
}

void DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken) {
    kits::PushKit::shared().registerDeviceToken(deviceToken);
    const QString text = tokenText(deviceToken);
    const QString serverUDID = AppCache::getServerUDID();
    if (!serverUDID.isEmpty() && AppCache::getAppDeviceToken() == text) return;

    appInitAPIInterfaceWithAPNSDeviceToken(text);
    // Every registration subscribes the device to all eleven tags again, whatever the settings held.
    kits::PushKit::shared().addTags(pushTags(), nullptr);
}

platform::Params DeviceRegistration::deviceDescription(const QString& tokenText) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    const QString openUDID = platform::Device::sharedDeviceIdentifier();
    platform::Params params;
    params.set("device_type", utils.getDeviceType());
    params.set("device_id", tokenText);
    params.set("mac", utils.getMacAddress().value_or(QString()));
    params.set("imei", "0.0");
    params.set("os", QStringLiteral("iOS_%1").arg(platform::Device::systemVersion()));
    params.set("app_version", platform::Bundle::infoValue(QStringLiteral("CFBundleShortVersionString")));
    params.set("bro_kernel", "");
    params.set("openudid", openUDID);
    params.set("uuid", utils.uuidString());
    params.set("udid_log", openUDID);
    params.set("blue_tooth", "");
    params.set("resolution", utils.getResolution());
    return params;
}

void DeviceRegistration::appInitAPIInterfaceWithAPNSDeviceToken(const QString& tokenText) {
    APIOperation::GET(QStringLiteral("/app/init"), deviceDescription(tokenText),
                      [tokenText](const QJsonValue& payload, const std::optional<RESTError>& error) {
                          if (error) return;
                          const QJsonObject data = payload.toObject();
                          storeRSAKey(data.value(QStringLiteral("rsakey")));
                          const QJsonValue udid = data.value(QStringLiteral("udid"));
                          const QString udidText =
                              udid.isString() || udid.isDouble() ? platform::textForm(udid) : QString();
                          if (!udidText.isEmpty()) AppCache::setServerUDID(udidText);
                          AppCache::setAppDeviceToken(tokenText);
                      });
}
