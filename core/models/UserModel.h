// One user as the lists of users show it (follows, fans, recommended users, search results): name,
// avatar, counts, self-description and whether the signed-in user follows them. Every field holds
// the text the service sent. Plain objects owned by the list that loaded them, made on its worker
// and used on the main thread.
#pragma once

#include "core/models/CoreListCommonModel.h"

class UserModel : public CoreListCommonModel {
  public:
    QString className() const override { return QStringLiteral("UserModel"); }

    VT_MODEL_TEXT_FIELD(user_id, setUser_id, 0)
    VT_MODEL_TEXT_FIELD(nick_name, setNick_name, 1)
    VT_MODEL_TEXT_FIELD(user_icon, setUser_icon, 2)
    VT_MODEL_TEXT_FIELD(is_check, setIs_check, 3)
    VT_MODEL_TEXT_FIELD(point, setPoint, 4)
    VT_MODEL_TEXT_FIELD(user_desc, setUser_desc, 5)
    VT_MODEL_TEXT_FIELD(user_check, setUser_check, 6)
    VT_MODEL_TEXT_FIELD(user_level, setUser_level, 7)
    VT_MODEL_TEXT_FIELD(is_at, setIs_at, 8)
    VT_MODEL_TEXT_FIELD(fans_num, setFans_num, 9)
    VT_MODEL_TEXT_FIELD(stock_num_collect, setStock_num_collect, 10)

    // The 11 text fields in declaration order; the list mapping fills them by their names and
    // hostID from "id".
    static const std::vector<QString>& fieldNames();
    const std::vector<QString>& propertyNames() const override { return fieldNames(); }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<11> fields_{{
        QLatin1String("user_id"),
        QLatin1String("nick_name"),
        QLatin1String("user_icon"),
        QLatin1String("is_check"),
        QLatin1String("point"),
        QLatin1String("user_desc"),
        QLatin1String("user_check"),
        QLatin1String("user_level"),
        QLatin1String("is_at"),
        QLatin1String("fans_num"),
        QLatin1String("stock_num_collect"),
    }};
};
