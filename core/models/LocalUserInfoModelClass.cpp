#include "core/models/LocalUserInfoModelClass.h"

#include <QJsonArray>

namespace {
const QString kTags = QStringLiteral("tags");
const QString kTagList = QStringLiteral("tagList");
// The archive keeps the tag list right after this text.
constexpr QLatin1String kTagListFollows("contact_name");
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
    static const std::array<QLatin1String, 30> keys = [] {
        const LocalUserInfoModelClass prototype;
        static_assert(decltype(prototype.fields_)::size() + 1 == 30);
        std::array<QLatin1String, 30> list;
        std::size_t k = 0;
        for (std::size_t i = 0; i < prototype.fields_.size(); ++i) {
            list[k++] = prototype.fields_.name(i);
            if (prototype.fields_.name(i) == kTagListFollows) list[k++] = QLatin1String("tagList");
        }
        return list;
    }();
    return keys;
}

void LocalUserInfoModelClass::encodeWithCoder(platform::ArchiveEncoder& coder) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        coder.encodeValue(fields_.name(i), fields_[i]);
        if (fields_.name(i) == kTagListFollows)
            coder.encodeObjects(kTagList, platform::CodingList(tagList_.begin(), tagList_.end()));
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
