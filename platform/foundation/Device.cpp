/*
 * Answers the device facts. System version and screen size live in one process-wide state that
 * each reset puts back to its defaults. The other facts are read from the system each time, except
 * the app identifier, which is persisted in the user defaults.
 */
#include "Device.h"

#include "Reset.h"
#include "Sandbox.h"
#include "UserDefaults.h"

#include <QCryptographicHash>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QUuid>

namespace platform {

namespace {
struct State {
    QString systemVersion = QStringLiteral("8.0");
    QSizeF screenSize{320, 568};
};
State& state() {
    static State s;
    // Registers the reset once, on first access. It assigns a fresh State, so "8.0" and 320 × 568
    // return.
    static const bool registered = (registerReset([] { s = State{}; }), true);
    (void)registered;
    return s;
}
}  // namespace

QString Device::modelIdentifier() {
    return QSysInfo::currentCpuArchitecture();
}

QString Device::systemVersion() {
    return state().systemVersion;
}
void Device::setSystemVersion(const QString& version) {
    state().systemVersion = version;
}
QSizeF Device::screenSize() {
    return state().screenSize;
}
void Device::setScreenSize(QSizeF size) {
    state().screenSize = size;
}

QString Device::hardwareAddress() {
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        // Loopback interfaces are skipped, as are interfaces with an empty address.
        if (iface.flags() & QNetworkInterface::IsLoopBack) continue;
        const QString mac = iface.hardwareAddress();
        if (!mac.isEmpty() && mac != QLatin1String("00:00:00:00:00:00")) return mac.toUpper();
    }
    return QStringLiteral("02:00:00:00:00:00");
}

QString Device::sharedDeviceIdentifier() {
    QByteArray machine = QSysInfo::machineUniqueId();
    // Falls back to the host name when the system gives no machine id.
    if (machine.isEmpty()) machine = QSysInfo::machineHostName().toUtf8();
    // SHA-1 of a fixed prefix plus the machine bytes, as hex, so every caller on one machine gets
    // the same 40 digits.
    return QString::fromLatin1(
        QCryptographicHash::hash("vantorel shared device id:" + machine, QCryptographicHash::Sha1).toHex());
}

QString Device::appUUID() {
    const QString key = QStringLiteral("unique identifier stored for app");
    auto& defaults = UserDefaults::standard();
    // An empty stored value counts as none, so a fresh UUID replaces it.
    if (auto stored = defaults.stringForKey(key); stored && !stored->isEmpty()) return *stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setString(key, made);
    return made;
}

}  // namespace platform
