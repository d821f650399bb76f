// The service side of the field cipher, so that a fake service can read what the client sealed: a
// request's key material (its token, or the build's seed when it carries none) and a field opened
// under it.
#pragma once

#include "core/AppUtils.h"
#include "core/_Des.h"
#include "support/FakeService.h"

#include <BuildConfig.h>

#include <QString>

namespace testing_support {

inline QString keyMaterialOf(const RecordedRequest& request) {
    const QString token = request.queryValue(QStringLiteral("token")).value_or(QString());
    return token.isEmpty() ? QString::fromUtf8(buildconfig::kKeySeed) : token;
}

// The service side of a field: decrypted under the key of the request's token (or the seed).
inline QString openField(const RecordedRequest& request, const QString& name) {
    const QString material = keyMaterialOf(request);
    return _Des::TripleDESResult(request.queryValue(name).value_or(QString()), _Des::kDecrypt,
                                 AppUtils::defaultDESKEYForMaterial(material),
                                 AppUtils::defaultDESIVForMaterial(material))
        .value_or(QStringLiteral("<does not decrypt>"));
}

}  // namespace testing_support
