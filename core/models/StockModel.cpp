#include "core/models/StockModel.h"

void StockModel::setValue(const QJsonValue& value, const QString& key) {
    JSONModel::setValue(value, key == QLatin1String("id") ? QStringLiteral("stock_id") : key);
}

const std::vector<QString>& StockModel::fieldNames() {
    static const std::vector<QString> names = [] {
        const StockModel prototype;
        std::vector<QString> list;
        for (std::size_t i = 0; i < prototype.fields_.size(); ++i) list.push_back(prototype.fields_.name(i));
        return list;
    }();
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
