#include "core/models/ContentModels.h"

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

const std::vector<QString>& NewsListModel::fieldNames() {
    static const std::vector<QString> names = NewsListModel().fields_.names();
    return names;
}

const std::vector<QString>& AnounceModel::fieldNames() {
    static const std::vector<QString> names = AnounceModel().fields_.names();
    return names;
}
