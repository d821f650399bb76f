// "/app/init": device registration. The server device id is derived from the device's own UUID
// (or its push token when it sends no UUID), so a device keeps its id across runs of the service.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"

#include <QCryptographicHash>

namespace sample {

void addDeviceEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/app/init")] = [&state](const ServiceRequest& request) {
        QString device = request.text(QStringLiteral("uuid"));
        if (device.isEmpty()) device = request.text(QStringLiteral("device_id"));
        if (device.isEmpty()) return ServiceReply::refused(texts::kBadParameter);
        const QByteArray digest = QCryptographicHash::hash(QByteArrayLiteral("device:") + device.toUtf8(),
                                                           QCryptographicHash::Sha256);
        const QString udid = QString::fromLatin1(digest.toHex().left(20));
        // The key travels under the key material the client will read it with.
        const QString rsakey =
            FieldCipher::encrypt(state.keys->publicKeyPem(), FieldCipher::materialFor(request));
        return ServiceReply::accepted(
            QJsonObject{{QStringLiteral("udid"), udid}, {QStringLiteral("rsakey"), rsakey}});
    };
}

}  // namespace sample
