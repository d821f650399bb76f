#include "core/models/UserModel.h"

#include <QJsonObject>

QJsonValue UserModel::modelPrepare(const QJsonValue& reply) {
    const QJsonObject data = reply.toObject().value(QStringLiteral("data")).toObject();
    const QJsonValue users = data.value(QStringLiteral("user_list"));
    if (!users.isUndefined()) return users;
    return data.value(QStringLiteral("fans_list"));
}

const std::vector<QString>& UserModel::fieldNames() {
    static const std::vector<QString> names = UserModel().fields_.names();
    return names;
}
