// The records of the featured articles and the exchanges' announcements: a sort of either (the tab it
// makes), an article row and an announcement row. An article and an announcement are twins: the same
// list, banner and page, each with its own keys. Every field holds the text the service sent. Plain
// objects owned by the screen or list that made them (a list's on its worker); used on the main
// thread.
#pragma once

#include "core/models/CoreListCommonModel.h"

// One sort of articles or of announcements: the tab's title and the value its list is asked with.
// The service's "id" is kept as topicId; keys without a field are ignored.
class TopicModel : public JSONModel {
  public:
    QString className() const override { return QStringLiteral("TopicModel"); }

    // "id" fills topicId; every other key goes to the base.
    void setValue(const QJsonValue& value, const QString& key) override;

    VT_MODEL_TEXT_FIELD(topicId, setTopicId, 0)
    VT_MODEL_TEXT_FIELD(name, setName, 1)
    VT_MODEL_TEXT_FIELD(sort_id, setSort_id, 2)

    void encodeWithCoder(platform::ArchiveEncoder& coder) const override { fields_.encode(coder); }
    static std::shared_ptr<TopicModel> initWithCoder(const platform::ArchiveDecoder& coder);
    std::shared_ptr<JSONModel> copy() const override;

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<3> fields_{{QLatin1String("topicId"), QLatin1String("name"), QLatin1String("sort_id")}};
};

// One article: a row of an article list, or the banner's top article.
class NewsListModel : public CoreListCommonModel {
  public:
    QString className() const override { return QStringLiteral("NewsListModel"); }

    VT_MODEL_TEXT_FIELD(img, setImg, 0)
    VT_MODEL_TEXT_FIELD(sort_id, setSort_id, 1)
    VT_MODEL_TEXT_FIELD(title, setTitle, 2)
    VT_MODEL_TEXT_FIELD(article_time, setArticle_time, 3)
    VT_MODEL_TEXT_FIELD(create_time, setCreate_time, 4)
    VT_MODEL_TEXT_FIELD(sort_name, setSort_name, 5)

    static const std::vector<QString>& fieldNames();
    const std::vector<QString>& propertyNames() const override { return fieldNames(); }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<6> fields_{{QLatin1String("img"), QLatin1String("sort_id"), QLatin1String("title"),
                            QLatin1String("article_time"), QLatin1String("create_time"),
                            QLatin1String("sort_name")}};
};

// One announcement: a row of an announcement list, the banner's top announcement, or the record a
// news notification opens, which has only its id and title.
class AnounceModel : public CoreListCommonModel {
  public:
    QString className() const override { return QStringLiteral("AnounceModel"); }

    VT_MODEL_TEXT_FIELD(icon, setIcon, 0)
    VT_MODEL_TEXT_FIELD(sort_id, setSort_id, 1)
    VT_MODEL_TEXT_FIELD(title, setTitle, 2)
    VT_MODEL_TEXT_FIELD(sort_name, setSort_name, 3)
    VT_MODEL_TEXT_FIELD(author, setAuthor, 4)
    VT_MODEL_TEXT_FIELD(news_time, setNews_time, 5)

    static const std::vector<QString>& fieldNames();
    const std::vector<QString>& propertyNames() const override { return fieldNames(); }

  protected:
    QJsonValue* fieldForKey(const QString& key) override { return fields_.find(key); }

  private:
    ModelFields<6> fields_{{QLatin1String("icon"), QLatin1String("sort_id"), QLatin1String("title"),
                            QLatin1String("sort_name"), QLatin1String("author"), QLatin1String("news_time")}};
};
