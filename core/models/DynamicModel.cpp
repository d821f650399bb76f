#include "core/models/DynamicModel.h"

#include <QJsonObject>

namespace {
const QString kData = QStringLiteral("data");
const QString kNewsList = QStringLiteral("data_news_list");
}  // namespace

QJsonValue DynamicModel::modelPrepare(const QJsonValue& reply) {
    const QJsonValue data = reply.toObject().value(kData);
    if (!data.isObject()) return QJsonValue();
    const QJsonObject rows = data.toObject();
    // The first key wins even when it holds no rows.
    if (const auto feed = rows.find(QStringLiteral("dongtai_list")); feed != rows.end()) return *feed;
    return rows.value(kNewsList);
}

const std::vector<QString>& DynamicModel::fieldNames() {
    static const std::vector<QString> names = DynamicModel().fields_.names();
    return names;
}

QJsonValue CommentModel::modelPrepare(const QJsonValue& reply) {
    if (!reply.isObject()) return QJsonValue();
    return reply.toObject().value(kData).toObject().value(kNewsList);
}
