#include "core/Envelope.h"

#include "platform/foundation/Values.h"

#include <QJsonObject>

namespace {
std::optional<QString> scalarText(const QJsonValue& value) {
    if (!platform::isScalar(value)) return std::nullopt;
    return platform::textForm(value);
}
}  // namespace

Envelope Envelope::read(const QJsonValue& reply) {
    Envelope e;
    e.isObject = reply.isObject();
    if (!e.isObject) return e;
    const QJsonObject object = reply.toObject();
    e.code = object.value(QStringLiteral("code"));
    e.data = object.value(QStringLiteral("data"));
    e.error = object.value(QStringLiteral("error"));
    return e;
}

bool Envelope::accepted() const {
    return isObject && code.isString() && code.toString() == QLatin1String("0");
}

std::optional<QString> Envelope::errorText() const {
    return scalarText(error);
}

std::optional<QString> Envelope::codeText() const {
    return scalarText(code);
}
