// The featured articles ("精选话题"), a screen of the side drawer: one tab per article sort, each the
// sort's article list. Held by its navigation stack; main thread only.
#pragma once

#include "community/ContentAreaViewController.h"

class FeaturedTopicViewController : public ContentAreaViewController {
  public:
    static inline const QString kTitle = QStringLiteral("精选话题");

  protected:
    QString areaTitle() const override { return kTitle; }
    const Endpoint<NoArguments, reading::Records<TopicModel>>& sortsEndpoint() const override {
        return api::getAllArticleSort;
    }
    std::shared_ptr<ui::ViewController> makeSortList(std::shared_ptr<TopicModel> topic) const override;
};
