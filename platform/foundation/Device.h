// Facts about the device that device registration sends and the screens lay out by. Screen size and
// system version are settable so that tests and the window can play other phones. Main thread.
#pragma once

#include <QSizeF>
#include <QString>

namespace platform {

class Device {
  public:
    // The hardware model identifier (the machine's architecture here, such as "x86_64").
    static QString modelIdentifier();

    // The system version text, "8.0" unless set.
    static QString systemVersion();
    static void setSystemVersion(const QString& version);
    // The leading number of the version text, for the few looks and animations that differ by
    // version: "6.1.3" reads 6.1, "8.0" reads 8.
    static double systemVersionNumber();

    // The screen in points (320 × 568 unless set) and its scale (2).
    static QSizeF screenSize();
    static void setScreenSize(QSizeF size);
    static double screenScale() { return 2.0; }

    // "AA:BB:CC:DD:EE:FF" of the first network interface with a hardware address, or
    // "02:00:00:00:00:00" when there is none.
    static QString hardwareAddress();

    // An identifier of this machine that every app on it reads alike: 40 lower-case hex digits.
    static QString sharedDeviceIdentifier();

    // The app's own identifier, made once (upper-case 8-4-4-4-12) and kept in the user defaults under
    // "unique identifier stored for app".
    static QString appUUID();
};

}  // namespace platform
