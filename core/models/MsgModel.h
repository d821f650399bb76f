// One private message or notice of the signed-in user's message list: its sender as the row shows
// them, the text (face codes and a quote chain joined by "\n//@"), the web page a notice links to,
// and whether it has been read. Every field holds the text the service sent; the service's "id" is
// the message id (hostID). Plain objects owned by the list that loaded them, made on its worker and
// used on the main thread.
#pragma once

#include "core/models/CoreListCommonModel.h"

class MsgModel : public CoreListCommonModel {
  public:
    // The values of `is_read`.
    static inline const QString kRead = QStringLiteral("1");
    static inline const QString kUnread = QStringLiteral("0");

    QString className() const override { return QStringLiteral("MsgModel"); }

    VT_MODEL_TEXT_FIELD(user_id, setUser_id, 0)
    VT_MODEL_TEXT_FIELD(user_id_from, setUser_id_from, 1)
    VT_MODEL_TEXT_FIELD(nick_name_from, setNick_name_from, 2)
    VT_MODEL_TEXT_FIELD(user_icon_from, setUser_icon_from, 3)
    VT_MODEL_TEXT_FIELD(title, setTitle, 4)
    VT_MODEL_TEXT_FIELD(content, setContent, 5)
    VT_MODEL_TEXT_FIELD(link, setLink, 6)
    VT_MODEL_TEXT_FIELD(link_title, setLink_title, 7)
    VT_MODEL_TEXT_FIELD(create_time, setCreate_time, 8)
    VT_MODEL_TEXT_FIELD(is_read, setIs_read, 9)
    VT_MODEL_TEXT_FIELD(level, setLevel, 10)
    VT_MODEL_TEXT_FIELD(level_name, setLevel_name, 11)
    VT_MODEL_TEXT_FIELD(user_check, setUser_check, 12)

    bool isRead() const { return is_read() == kRead; }
    bool isUnread() const { return is_read() == kUnread; }

    // The 13 text fields in declaration order; the list mapping fills them by their names and
    // hostID from "id".
    static const std::vector<QString>& fieldNames();
    const std::vector<QString>& propertyNames() const override { return fieldNames(); }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<13> fields_{{
        QLatin1String("user_id"),
        QLatin1String("user_id_from"),
        QLatin1String("nick_name_from"),
        QLatin1String("user_icon_from"),
        QLatin1String("title"),
        QLatin1String("content"),
        QLatin1String("link"),
        QLatin1String("link_title"),
        QLatin1String("create_time"),
        QLatin1String("is_read"),
        QLatin1String("level"),
        QLatin1String("level_name"),
        QLatin1String("user_check"),
    }};
};
