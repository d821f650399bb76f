#include "core/models/MarketModel.h"

std::shared_ptr<MarketModel> MarketModel::initWithCoder(const platform::ArchiveDecoder& coder) {
    auto market = std::make_shared<MarketModel>();
    market->fields_.decode(coder);
    return market;
}

std::shared_ptr<JSONModel> MarketModel::copy() const {
    auto market = std::make_shared<MarketModel>();
    market->fields_ = fields_;
    return market;
}
