#include "core/models/HistoryUserModel.h"

std::shared_ptr<HistoryUserModel> HistoryUserModel::initWithCoder(const platform::ArchiveDecoder& coder) {
    auto entry = std::make_shared<HistoryUserModel>();
    entry->fields_.decode(coder);
    return entry;
}

std::shared_ptr<JSONModel> HistoryUserModel::copy() const {
    auto entry = std::make_shared<HistoryUserModel>();
    entry->fields_ = fields_;
    return entry;
}
