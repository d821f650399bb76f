#include "tools/sample-service/FieldCipher.h"

#include "core/AppUtils.h"
#include "core/_Des.h"

#include <BuildConfig.h>

namespace sample {

QString FieldCipher::materialFor(const ServiceRequest& request) {
    const QString token = request.text(QStringLiteral("token"));
    return token.isEmpty() ? QString::fromUtf8(buildconfig::kKeySeed) : token;
}

QString FieldCipher::encrypt(const QString& text, const QString& material) {
    return _Des::TripleDES(text, _Des::kEncrypt, AppUtils::defaultDESKEYForMaterial(material),
                           AppUtils::defaultDESIVForMaterial(material));
}

std::optional<QString> FieldCipher::decrypt(const QString& text, const QString& material) {
    return _Des::TripleDESResult(text, _Des::kDecrypt, AppUtils::defaultDESKEYForMaterial(material),
                                 AppUtils::defaultDESIVForMaterial(material));
}

std::optional<QString> FieldCipher::field(const ServiceRequest& request, const QString& key) {
    const std::optional<QString> value = request.value(key);
    if (!value || value->isEmpty()) return std::nullopt;
    return decrypt(*value, materialFor(request));
}

}  // namespace sample
