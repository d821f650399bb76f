// The page of one article: the service's page in a web view that is stretched, once the page has
// loaded, to the page's whole height inside an outer scroll view, so that the page scrolls as one;
// with a share button. The title, source and picture views of the screen stand empty: the article is
// the page alone. Pushed by the article lists; held by its navigation stack; main thread only.
#pragma once

#include "community/ContentPageViewController.h"
#include "core/models/ContentModels.h"
#include "frame/VTImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class TopicDetailViewController : public ContentPageViewController {
  public:
    // Below the page, inside the outer scroll view.
    static constexpr double kBottomMargin = 20;

    const std::shared_ptr<NewsListModel>& newsModel() const { return newsModel_; }
    // The article to show; set before the screen is shown.
    void setNewsModel(std::shared_ptr<NewsListModel> model) { newsModel_ = std::move(model); }

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

  protected:
    qint64 recordId() const override { return newsModel_ ? newsModel_->hostID() : 0; }
    QString recordTitle() const override { return newsModel_ ? newsModel_->title() : QString(); }
    const PageEndpoint<api::ContentPage>& pageEndpoint() const override { return api::getArticleInfo; }
    const PageEndpoint<api::ShareLink>& shareEndpoint() const override { return api::shareArticle; }
    void setUpViews(const std::shared_ptr<ui::WebView>& webView) override;
    // The web view takes the page's height; the outer scroll view scrolls over it.
    void pageDidLoad() override;
    // The web view takes the new page's height, and the outer scroll view shows its top.
    void otherPageShown() override;

  private:
    std::shared_ptr<NewsListModel> newsModel_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> titileView_;
    std::shared_ptr<ui::View> infoView_;
    std::shared_ptr<ui::Label> titileLabel_, nameLabel_, dateLabel_, fromLabel_;
    std::shared_ptr<VTImageView> imageView_;
};
