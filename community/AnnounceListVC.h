// The announcements of one sort: a tab of the exchanges' announcements, with the sort's top
// announcement as its banner; a tap opens the announcement's page. Every announcement tab refreshes
// under the one list id "AnnounceListVC", apart from the articles. Held by its tab; main thread only.
#pragma once

#include "community/ContentListVC.h"

class AnnounceListVC : public ContentListVC<AnounceModel> {
  public:
    static inline const QString kListId = QStringLiteral("AnnounceListVC");

  protected:
    const api::ContentList<AnounceModel>& listEndpoint() const override { return api::getNewsList; }
    CellClass cellClass() const override;
    QString listId() const override { return kListId; }
    QString pictureOf(const AnounceModel& row) const override { return row.icon(); }
    std::shared_ptr<ui::ViewController> makeDetail(std::shared_ptr<AnounceModel> row) const override;
};
