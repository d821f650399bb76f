#include "core/Endpoints.h"

#include "platform/foundation/Log.h"

#include <QJsonDocument>
#include <QStringList>

ListPage PageReader::read(const QJsonValue& reply) const {
    const Envelope envelope = Envelope::read(reply);
    ListPage page;
    page.accepted = envelope.accepted();
    page.errorText = envelope.errorText();
    if (side_) page.side = side_(envelope.data);
    if (!page.accepted) return page;
    const QJsonValue rows = rows_ ? rows_(envelope.data) : QJsonValue();
    if (!rows.isArray() || rows.toArray().isEmpty()) return page;
    QString mappingError;
    std::optional<ListPage::Models> models =
        rowClass_.objectArrayWithKeyValuesArray(rows.toArray(), &mappingError);
    if (!models) {
        platform::log(QStringLiteral("字典数组转模型数组时出现错误：%1").arg(mappingError));
        page.content = ListPage::Content::Unusable;
        return page;
    }
    if (!rowClass_.check(*models)) {
        platform::log(QStringLiteral("模型数组校验失败，请检查！"));
        page.content = ListPage::Content::Unusable;
        return page;
    }
    page.content = ListPage::Content::Rows;
    page.rows = std::move(*models);
    return page;
}

namespace reading {

PageReader::Rows rowsUnder(std::initializer_list<const char*> keys) {
    QStringList names;
    for (const char* key : keys) names << QString::fromLatin1(key);
    return [names](const QJsonValue& data) -> QJsonValue {
        const QJsonObject object = data.toObject();
        for (const QString& name : names)
            if (const auto found = object.find(name); found != object.end()) return *found;
        return QJsonValue(QJsonValue::Undefined);
    };
}

PageReader::Rows rowsInText(const char* key) {
    return [k = QString::fromLatin1(key)](const QJsonValue& data) -> QJsonValue {
        const QJsonValue text = data.toObject().value(k);
        if (!text.isString()) return QJsonValue();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text.toString().toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isArray()) return QJsonValue();
        return document.array();
    };
}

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

std::shared_ptr<DynamicModel> readTopic(const Payload& payload) {
    const QJsonValue topic = payload.data.toObject().value(QStringLiteral("topic"));
    if (!topic.isObject()) return nullptr;
    auto post = std::make_shared<DynamicModel>();
    post->setKeyValues(topic.toObject());
    return post;
}

}  // namespace api
