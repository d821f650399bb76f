#include "app/DeviceRegistration.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/OpenSSLRSAWrapper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/kits/PushKit.h"

namespace {

// Every reply the service accepted gives the server device id, which the requests of this run carry
// at once. The registration is complete when the installation holds a usable RSA key afterwards: the
// reply's key when it opens to a public key (once its file is written, which the main thread does not
// wait for), or the key of an earlier registration when the reply has none. A key that cannot be used
// is not stored, and never replaces a good key file; the push token then stays unstored, so that the
// next start registers again. So it does when the key file could not be written.
void completeRegistration(const api::Registration& reply, const QString& tokenText) {
    if (!reply.udid.isEmpty()) AppCache::setServerUDID(reply.udid);
    if (reply.rsakeySent) {
        if (!OpenSSLRSAWrapper::isPublicKeyPEM(reply.rsakey)) {
            platform::log(
                QStringLiteral("device registration: the RSA key of the reply is unusable; "
                               "it is not stored and the next start registers again"));
            return;
        }
        OpenSSLRSAWrapper::shareInstance().savePublicKeySoon(
            reply.rsakey, [key = reply.rsakey, tokenText](bool stored) {
                if (!stored) {
                    platform::log(
                        QStringLiteral("device registration: the RSA key file could not be "
                                       "written; the next start registers again"));
                    return;
                }
                AppCache::setRSAPublicKey(key);
                AppCache::setAppDeviceToken(tokenText);
            });
        return;
    }
    if (!OpenSSLRSAWrapper::shareInstance().hasPublicKey()) {
        platform::log(
            QStringLiteral("device registration: no RSA key in the reply and none stored; "
                           "the next start registers again"));
        return;
    }
    AppCache::setAppDeviceToken(tokenText);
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
    // Registered already: a device id, this token, and a key that seals the fields the service
    // wants sealed with it.
    if (!AppCache::getServerUDID().isEmpty() && AppCache::getAppDeviceToken() == text &&
        OpenSSLRSAWrapper::shareInstance().hasPublicKey())
        return;

    appInitAPIInterfaceWithAPNSDeviceToken(text);
    // Every registration subscribes the device to all eleven tags again, whatever the settings held.
    kits::PushKit::shared().addTags(pushTags(), nullptr);
}

api::DeviceDescription DeviceRegistration::deviceDescription(const QString& tokenText) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    const QString openUDID = platform::Device::sharedDeviceIdentifier();
    api::DeviceDescription d;
    d.device_type = utils.getDeviceType();
    d.device_id = tokenText;
    d.mac = utils.getMacAddress().value_or(QString());
    d.os = QStringLiteral("iOS_%1").arg(platform::Device::systemVersion());
    d.app_version = platform::Bundle::infoValue(QStringLiteral("CFBundleShortVersionString"));
    d.openudid = openUDID;
    d.uuid = utils.uuidString();
    d.udid_log = openUDID;
    d.resolution = utils.getResolution();
    return d;
}

void DeviceRegistration::appInitAPIInterfaceWithAPNSDeviceToken(const QString& tokenText) {
    APIOperation::send(api::appInit, deviceDescription(tokenText),
                       [tokenText](const api::Registration& reply, const std::optional<RESTError>& error) {
                           if (!error) completeRegistration(reply, tokenText);
                       });
}
