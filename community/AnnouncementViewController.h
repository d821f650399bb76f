// The exchanges' announcements ("文交所公告"), a screen of the side drawer: one tab per announcement
// sort, each the sort's announcement list. Held by its navigation stack; main thread only.
#pragma once

#include "community/ContentAreaViewController.h"

class AnnouncementViewController : public ContentAreaViewController {
  public:
    static inline const QString kTitle = QStringLiteral("文交所公告");

  protected:
    QString areaTitle() const override { return kTitle; }
    const Endpoint<NoArguments, reading::Records<TopicModel>>& sortsEndpoint() const override {
        return api::getAllNewsSort;
    }
    std::shared_ptr<ui::ViewController> makeSortList(std::shared_ptr<TopicModel> topic) const override;
};
