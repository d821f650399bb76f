// A post of the community ("动态"), also a forward or a comment on an item: the row of the feeds, of
// an item's discussion and of a user's posts, drawn by the post cell. It may point at one object (an
// item or another post) by `obj_sort_id` and `obj_id`. Every field holds the text the service sent;
// counts are read through their leading integer. CommentModel is a comment under a post, the same
// record picked from another key of the reply. Plain objects owned by the list that loaded them,
// made on its worker and used on the main thread.
#pragma once

#include "core/models/CoreListCommonModel.h"

class DynamicModel : public CoreListCommonModel {
  public:
    // The kinds of object a post points at.
    static inline const QString ObjSortStock = QStringLiteral("1");
    static inline const QString ObjSortTopic = QStringLiteral("3");

    QString className() const override { return QStringLiteral("DynamicModel"); }

    VT_MODEL_TEXT_FIELD(type, setType, 0)
    VT_MODEL_TEXT_FIELD(title, setTitle, 1)
    VT_MODEL_TEXT_FIELD(content, setContent, 2)
    VT_MODEL_TEXT_FIELD(obj_sort_id, setObj_sort_id, 3)
    VT_MODEL_TEXT_FIELD(obj_id, setObj_id, 4)
    VT_MODEL_TEXT_FIELD(obj_title, setObj_title, 5)
    VT_MODEL_TEXT_FIELD(create_time, setCreate_time, 6)
    VT_MODEL_TEXT_FIELD(user_id, setUser_id, 7)
    VT_MODEL_TEXT_FIELD(user_icon, setUser_icon, 8)
    VT_MODEL_TEXT_FIELD(nick_name, setNick_name, 9)
    VT_MODEL_TEXT_FIELD(love_num, setLove_num, 10)
    VT_MODEL_TEXT_FIELD(comment_num, setComment_num, 11)
    VT_MODEL_TEXT_FIELD(forward_num, setForward_num, 12)
    VT_MODEL_TEXT_FIELD(user_level, setUser_level, 13)
    VT_MODEL_TEXT_FIELD(user_check, setUser_check, 14)

    // The 15 text fields in declaration order; the list mapping fills them by their names and
    // hostID from "id".
    static const std::vector<QString>& fieldNames();
    const std::vector<QString>& propertyNames() const override { return fieldNames(); }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<15> fields_{{
        QLatin1String("type"),
        QLatin1String("title"),
        QLatin1String("content"),
        QLatin1String("obj_sort_id"),
        QLatin1String("obj_id"),
        QLatin1String("obj_title"),
        QLatin1String("create_time"),
        QLatin1String("user_id"),
        QLatin1String("user_icon"),
        QLatin1String("nick_name"),
        QLatin1String("love_num"),
        QLatin1String("comment_num"),
        QLatin1String("forward_num"),
        QLatin1String("user_level"),
        QLatin1String("user_check"),
    }};
};

class CommentModel : public DynamicModel {
  public:
    QString className() const override { return QStringLiteral("CommentModel"); }
};
