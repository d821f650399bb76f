#include "community/TopicDetailViewController.h"

#include "frame/Style.h"
#include "platform/ui/Window.h"
#include "views/ViewFrame.h"

void TopicDetailViewController::setUpViews(const std::shared_ptr<ui::WebView>& webView) {
    const ui::Rect bounds = view()->bounds();
    scrollView_ = std::make_shared<ui::ScrollView>(bounds);
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->setBackgroundColor(Style::kPageTopic);
    view()->addSubview(scrollView_);

    // The article's heading views, which the page itself makes unnecessary: they stay empty and
    // take no room.
    titileView_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.width(), 0});
    titileView_->setBackgroundColor(Style::kPageTopic);
    titileLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 0, bounds.width() - 20, 0});
    titileView_->addSubview(titileLabel_);
    scrollView_->addSubview(titileView_);
    infoView_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds.width(), 0});
    infoView_->setBackgroundColor(Style::kPageTopic);
    for (auto* label : {&nameLabel_, &dateLabel_, &fromLabel_}) {
        *label = std::make_shared<ui::Label>(ui::Rect{10, 0, 0, 0});
        infoView_->addSubview(*label);
    }
    imageView_ = std::make_shared<VTImageView>(ui::Rect{0, 0, 0, 0});
    imageView_->awakeFromNib();
    infoView_->addSubview(imageView_);
    scrollView_->addSubview(infoView_);

    webView->setFrame({0, ViewFrame::bottom(*infoView_), bounds.width(), bounds.height()});
    webView->setBackgroundColor(Style::kPageTopic);
    scrollView_->addSubview(webView);
}

void TopicDetailViewController::pageDidLoad() {
    ui::WebView& page = *webView();
    ViewFrame::setHeight(page, page.scrollView().contentSize().height);
    scrollView_->setContentSize({ui::screenBounds().width(), ViewFrame::bottom(page) + kBottomMargin});
}

void TopicDetailViewController::otherPageShown() {
    // The web view is still as tall as the page before; back at the screen's height, its content is the
    // new page's own height, and the outer scroll view starts over from the top.
    ui::WebView& page = *webView();
    ViewFrame::setHeight(page, scrollView_->bounds().height());
    page.layoutIfNeeded();
    pageDidLoad();
    scrollView_->setContentOffset(scrollView_->minimumContentOffset());
}
