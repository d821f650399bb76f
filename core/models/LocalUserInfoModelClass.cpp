#include "core/models/LocalUserInfoModelClass.h"

#include <QJsonArray>

namespace {
const QString kTags = QStringLiteral("tags");
const QString kTagList = QStringLiteral("tagList");
}  // namespace

void LocalUserInfoModelClass::setValue(const QJsonValue& value, const QString& key) {
    if (key != kTags) {
        JSONModel::setValue(value, key);
        return;
    }
    // A fresh list each time; elements that are not objects carry no tag and are skipped.
    tagList_.clear();
    for (const QJsonValue& element : value.toArray())
        if (element.isObject()) tagList_.push_back(initWithDictionary<UserTagModel>(element.toObject()));
}

const std::array<QLatin1String, 30>& LocalUserInfoModelClass::codingKeys() {
    static const std::array<QLatin1String, 30> keys = {
        QLatin1String("user_id"),
        QLatin1String("user_account"),
        QLatin1String("token"),
        QLatin1String("user_source_id"),
        QLatin1String("user_source_name"),
        QLatin1String("nick_name"),
        QLatin1String("user_icon"),
        QLatin1String("op_open_id"),
        QLatin1String("op_token"),
        QLatin1String("op_expire_time"),
        QLatin1String("user_desc"),
        QLatin1String("op_type"),
        QLatin1String("fans_num"),
        QLatin1String("at_num"),
        QLatin1String("is_check"),
        QLatin1String("level"),
        QLatin1String("state"),
        QLatin1String("address"),
        QLatin1String("contact_name"),
        QLatin1String("tagList"),
        QLatin1String("contact_tel"),
        QLatin1String("is_public"),
        QLatin1String("companyId"),
        QLatin1String("point"),
        QLatin1String("msg_push_market"),
        QLatin1String("msg_push_sort"),
        QLatin1String("stock_num_collect"),
        QLatin1String("level_name"),
        QLatin1String("is_at"),
        QLatin1String("user_check"),
    };
    return keys;
}

void LocalUserInfoModelClass::encodeWithCoder(platform::ArchiveEncoder& coder) const {
    for (QLatin1String key : codingKeys()) {
        if (key == kTagList) {
            coder.encodeObjects(kTagList, platform::CodingList(tagList_.begin(), tagList_.end()));
        } else {
            coder.encodeValue(key, *fields_.find(key));
        }
    }
}

std::shared_ptr<LocalUserInfoModelClass> LocalUserInfoModelClass::initWithCoder(
    const platform::ArchiveDecoder& coder) {
    auto record = std::make_shared<LocalUserInfoModelClass>();
    record->fields_.decode(coder);
    record->tagList_ = coder.decodeObjectsOf<UserTagModel>(kTagList);
    return record;
}

std::shared_ptr<JSONModel> LocalUserInfoModelClass::copy() const {
    auto record = std::make_shared<LocalUserInfoModelClass>();
    record->fields_ = fields_;
    record->tagList_ = tagList_;
    return record;
}
