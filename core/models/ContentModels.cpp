#include "core/models/ContentModels.h"

namespace {

QJsonValue rowsUnder(const QJsonValue& reply, const QString& key) {
    return reply.toObject().value(QStringLiteral("data")).toObject().value(key);
}

}  // namespace

void TopicModel::setValue(const QJsonValue& value, const QString& key) {
    JSONModel::setValue(value, key == QLatin1String("id") ? QStringLiteral("topicId") : key);
}

std::shared_ptr<TopicModel> TopicModel::initWithCoder(const platform::ArchiveDecoder& coder) {
    auto topic = std::make_shared<TopicModel>();
    topic->fields_.decode(coder);
    return topic;
}

std::shared_ptr<JSONModel> TopicModel::copy() const {
    auto topic = std::make_shared<TopicModel>();
    topic->fields_ = fields_;
    return topic;
}

QJsonValue NewsListModel::modelPrepare(const QJsonValue& reply) {
    return rowsUnder(reply, QStringLiteral("data_article_list"));
}

const std::vector<QString>& NewsListModel::fieldNames() {
    static const std::vector<QString> names = NewsListModel().fields_.names();
    return names;
}

QJsonValue AnounceModel::modelPrepare(const QJsonValue& reply) {
    return rowsUnder(reply, QStringLiteral("data_news_list"));
}

const std::vector<QString>& AnounceModel::fieldNames() {
    static const std::vector<QString> names = AnounceModel().fields_.names();
    return names;
}
