#include "core/models/UserTagModel.h"

QString UserTagModel::tag_state() const {
    QJsonValue& value = fields_[1];
    if (!value.isString() && !value.isUndefined()) value = textOf(value);
    return textOf(value);
}

std::shared_ptr<UserTagModel> UserTagModel::initWithCoder(const platform::ArchiveDecoder& coder) {
    auto tag = std::make_shared<UserTagModel>();
    tag->fields_.decode(coder);
    return tag;
}

std::shared_ptr<JSONModel> UserTagModel::copy() const {
    auto tag = std::make_shared<UserTagModel>();
    tag->fields_ = fields_;
    return tag;
}
