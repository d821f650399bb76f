#include "core/models/MsgModel.h"

#include <QJsonDocument>
#include <QJsonObject>

QJsonValue MsgModel::modelPrepare(const QJsonValue& reply) {
    const QJsonValue list =
        reply.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("message_list"));
    if (!list.isString()) return QJsonValue();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(list.toString().toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) return QJsonValue();
    return document.array();
}

const std::vector<QString>& MsgModel::fieldNames() {
    static const std::vector<QString> names = MsgModel().fields_.names();
    return names;
}
