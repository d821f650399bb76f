#include "core/models/StockModel.h"

QJsonValue StockModel::modelPrepare(const QJsonValue& reply) {
    const QJsonObject data = reply.toObject().value(QStringLiteral("data")).toObject();
    const QJsonValue rows = data.value(QStringLiteral("market_price"));
    if (!rows.isUndefined()) return rows;
    return data.value(QStringLiteral("list"));
}

void StockModel::setValue(const QJsonValue& value, const QString& key) {
    JSONModel::setValue(value, key == QLatin1String("id") ? QStringLiteral("stock_id") : key);
}

std::vector<QString> StockModel::fieldNames() {
    const StockModel prototype;
    std::vector<QString> names;
    for (std::size_t i = 0; i < prototype.fields_.size(); ++i) names.push_back(prototype.fields_.name(i));
    return names;
}

std::shared_ptr<StockModel> StockModel::initWithCoder(const platform::ArchiveDecoder& coder) {
    auto stock = std::make_shared<StockModel>();
    stock->fields_.decode(coder);
    return stock;
}

std::shared_ptr<JSONModel> StockModel::copy() const {
    auto stock = std::make_shared<StockModel>();
    stock->fields_ = fields_;
    return stock;
}
