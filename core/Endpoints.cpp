#include "core/Endpoints.h"

#include <QJsonDocument>

namespace reading {

std::function<std::optional<QString>(const Payload&)> text(const char* key) {
    return [k = QString::fromLatin1(key)](const Payload& p) -> std::optional<QString> {
        const QJsonValue value = p.data.toObject().value(k);
        if (value.isUndefined() || value.isNull()) return std::nullopt;
        return platform::textForm(value);
    };
}

std::optional<QJsonObject> jsonObjectOf(const QString& text) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

}  // namespace reading

namespace api {

Registration readRegistration(const Payload& payload) {
    const QJsonObject data = payload.data.toObject();
    Registration r;
    const QJsonValue udid = data.value(QStringLiteral("udid"));
    if (udid.isString() || udid.isDouble()) r.udid = platform::textForm(udid);
    const QJsonValue rsakey = data.value(QStringLiteral("rsakey"));
    r.rsakeySent = !rsakey.isUndefined() && !rsakey.isNull();
    if (rsakey.isString()) r.rsakey = payload.key.decrypt(rsakey.toString()).value_or(QString());
    return r;
}

SignedIn readSignedIn(const Payload& payload) {
    const QJsonObject data = payload.data.toObject();
    const QJsonValue sealed = data.value(QStringLiteral("user_info"));
    if (!sealed.isString()) return {};
    const std::optional<QString> opened = payload.key.decrypt(sealed.toString());
    if (!opened) return {};
    const std::optional<QJsonObject> record = reading::jsonObjectOf(*opened);
    if (!record) return {};
    auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(*record);
    // The token travels beside the record, not in it; kept in the text form the reply gave. Without
    // one the user is not signed in: every later request needs it.
    user->setValue(data.value(QStringLiteral("token")), QStringLiteral("token"));
    if (user->token().isEmpty()) return {};
    return {user};
}

QString profileFieldKey(ProfileField field) {
    switch (field) {
        case ProfileField::Address:
            return QStringLiteral("address");
        case ProfileField::ContactName:
            return QStringLiteral("contact_name");
        case ProfileField::ContactTel:
            return QStringLiteral("contact_tel");
        case ProfileField::Desc:
            return QStringLiteral("user_desc");
    }
    return QString();
}

ProfileUpdate ProfileUpdate::of(const QString& userId, ProfileField field, const QString& text) {
    const QString sent = QString::fromUtf8(text.toUtf8());
    const QJsonDocument member(QJsonObject{{profileFieldKey(field), sent}});
    return {userId, QString::fromUtf8(member.toJson(QJsonDocument::Compact))};
}

std::shared_ptr<DynamicModel> readTopic(const Payload& payload) {
    const QJsonValue topic = payload.data.toObject().value(QStringLiteral("topic"));
    if (!topic.isObject()) return nullptr;
    auto post = std::make_shared<DynamicModel>();
    post->setKeyValues(topic.toObject());
    return post;
}

}  // namespace api
