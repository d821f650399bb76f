// The articles of one sort: a tab of the featured articles, with the sort's top article as its
// banner; a tap opens the article's page. Every article tab refreshes under the one list id
// "NewsListTVC". Held by its tab; main thread only.
#pragma once

#include "community/ContentListVC.h"

class NewsListTVC : public ContentListVC<NewsListModel> {
  public:
    static inline const QString kListId = QStringLiteral("NewsListTVC");

  protected:
    const api::ContentList<NewsListModel>& listEndpoint() const override { return api::getArticleList; }
    CellClass cellClass() const override;
    QString listId() const override { return kListId; }
    QString pictureOf(const NewsListModel& row) const override { return row.img(); }
    std::shared_ptr<ui::ViewController> makeDetail(std::shared_ptr<NewsListModel> row) const override;
};
