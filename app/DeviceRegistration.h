// Device registration: on every delivery of the push token the token goes to the push kit, and when
// the service has given no device id yet, the token changed or no usable RSA key is stored, the
// device registers with its description and is subscribed to the eleven push tags. The reply's
// device id and RSA key are stored. These are the application delegate's token operations; it calls them.
// Main thread.
#pragma once

#include "core/Endpoints.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class DeviceRegistration {
  public:
    // "t1" to "t3" (announcement types), then "m1" to "m8" (markets).
    static const QStringList& pushTags();

    // The platform delivered the push token.
    static void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);

    // Registers the device for the token text and stores what the reply gives: the device id of
    // every accepted reply, the key when it is usable. The token text is stored only once the
    // registration is complete (the service accepted it and the installation holds a usable RSA
    // key), so anything less is sent again at the next delivery.
    static void appInitAPIInterfaceWithAPNSDeviceToken(const QString& tokenText);

    // The device's description for the registration.
    static api::DeviceDescription deviceDescription(const QString& tokenText);

    // The token's bytes as lower-case hexadecimal, two digits a byte.
    static QString tokenText(const QByteArray& deviceToken);
};
