// The user record: the signed-in user (kept by AppCache) and any profile shown. Every field is a
// text named as the service's key, except the tag list, which the reply calls "tags". Main thread.
#pragma once

#include "core/models/JSONModel.h"
#include "core/models/UserTagModel.h"

#include <vector>

class LocalUserInfoModelClass : public JSONModel {
  public:
    using TagList = std::vector<std::shared_ptr<UserTagModel>>;

    QString className() const override { return QStringLiteral("LocalUserInfoModelClass"); }

    // "tags" builds the tag list; every other key goes to the base.
    void setValue(const QJsonValue& value, const QString& key) override;

    VT_MODEL_TEXT_FIELD(user_id, setUser_id, 0)
    VT_MODEL_TEXT_FIELD(user_account, setUser_account, 1)
    VT_MODEL_TEXT_FIELD(token, setToken, 2)
    VT_MODEL_TEXT_FIELD(user_source_id, setUser_source_id, 3)
    VT_MODEL_TEXT_FIELD(user_source_name, setUser_source_name, 4)
    VT_MODEL_TEXT_FIELD(nick_name, setNick_name, 5)
    VT_MODEL_TEXT_FIELD(user_icon, setUser_icon, 6)
    VT_MODEL_TEXT_FIELD(op_open_id, setOp_open_id, 7)
    VT_MODEL_TEXT_FIELD(op_token, setOp_token, 8)
    VT_MODEL_TEXT_FIELD(op_expire_time, setOp_expire_time, 9)
    VT_MODEL_TEXT_FIELD(user_desc, setUser_desc, 10)
    VT_MODEL_TEXT_FIELD(op_type, setOp_type, 11)
    VT_MODEL_TEXT_FIELD(fans_num, setFans_num, 12)
    VT_MODEL_TEXT_FIELD(at_num, setAt_num, 13)
    VT_MODEL_TEXT_FIELD(is_check, setIs_check, 14)
    VT_MODEL_TEXT_FIELD(level, setLevel, 15)
    VT_MODEL_TEXT_FIELD(state, setState, 16)
    VT_MODEL_TEXT_FIELD(address, setAddress, 17)
    VT_MODEL_TEXT_FIELD(contact_name, setContact_name, 18)
    VT_MODEL_TEXT_FIELD(contact_tel, setContact_tel, 19)
    VT_MODEL_TEXT_FIELD(is_public, setIs_public, 20)
    VT_MODEL_TEXT_FIELD(companyId, setCompanyId, 21)
    VT_MODEL_TEXT_FIELD(point, setPoint, 22)
    VT_MODEL_TEXT_FIELD(msg_push_market, setMsg_push_market, 23)
    VT_MODEL_TEXT_FIELD(msg_push_sort, setMsg_push_sort, 24)
    VT_MODEL_TEXT_FIELD(stock_num_collect, setStock_num_collect, 25)
    VT_MODEL_TEXT_FIELD(level_name, setLevel_name, 26)
    VT_MODEL_TEXT_FIELD(is_at, setIs_at, 27)
    VT_MODEL_TEXT_FIELD(user_check, setUser_check, 28)

    const TagList& tagList() const { return tagList_; }
    void setTagList(TagList tags) { tagList_ = std::move(tags); }

    // The 30 archive keys in their order, "tagList" among them.
    static const std::array<QLatin1String, 30>& codingKeys();

    void encodeWithCoder(platform::ArchiveEncoder& coder) const override;
    static std::shared_ptr<LocalUserInfoModelClass> initWithCoder(const platform::ArchiveDecoder& coder);
    // Every field copied; the copy's tag list is a new list of the same tag objects, so a tag's
    // state changed through one record shows in the other.
    std::shared_ptr<JSONModel> copy() const override;

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<29> fields_{{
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
    }};
    TagList tagList_;
};
