// The page of one announcement: the service's page in a web view over the whole screen, which
// scrolls by itself, with a share button. Pushed by the announcement lists and by a news
// notification, which knows only the announcement's id and title. Held by its navigation stack;
// main thread only.
#pragma once

#include "community/ContentPageViewController.h"
#include "core/models/ContentModels.h"

class AnnounceDetailViewController : public ContentPageViewController {
  public:
    const std::shared_ptr<AnounceModel>& newsModel() const { return newsModel_; }
    // The announcement to show; set before the screen is shown.
    void setNewsModel(std::shared_ptr<AnounceModel> model) { newsModel_ = std::move(model); }

  protected:
    qint64 recordId() const override { return newsModel_ ? newsModel_->hostID() : 0; }
    QString recordTitle() const override { return newsModel_ ? newsModel_->title() : QString(); }
    const PageEndpoint<api::ContentPage>& pageEndpoint() const override { return api::getNewsInfo; }
    const PageEndpoint<api::ShareLink>& shareEndpoint() const override { return api::shareNews; }
    void setUpViews(const std::shared_ptr<ui::WebView>& webView) override;

  private:
    std::shared_ptr<AnounceModel> newsModel_;
};
