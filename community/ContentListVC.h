// What an article list and an announcement list share: the paged list of one sort (ten rows a page,
// pull-down refresh and load-more, refreshed at most every five minutes for all tabs of its kind
// together), with a banner above the rows for the sort's top record, which a page names as a JSON
// text. A later page without one leaves the banner as it stands. A tap on a row or on the banner opens
// the record's page. The page of a tab in the paged tab container; held by its tab, a child of the
// area's screen; main thread only.
#pragma once

#include "core/Endpoints.h"
#include "core/models/ContentModels.h"
#include "frame/Style.h"
#include "list/CoreListVC.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>

template <class Row>
class ContentListVC : public CoreLTVC {
  public:
    static constexpr double kBannerHeight = 169;
    static constexpr double kStripHeight = 35;
    static constexpr double kTabBarHeight = 44;
    static constexpr double kRowHeight = 67;
    static constexpr qint64 kPageSize = 10;

    const std::shared_ptr<TopicModel>& topic() const { return topic_; }
    // The tab's sort; set before the list loads.
    void setTopic(std::shared_ptr<TopicModel> topic) { topic_ = std::move(topic); }
    // The banner's record: null before a page named one, or when the text named none that parses.
    const std::shared_ptr<Row>& topArticle() const { return topArticle_; }

    void viewDidLoad() override {
        CoreLTVC::viewDidLoad();
        view()->setBackgroundColor(Style::kPage);
        config();
        ui::Rect frame = tableView()->frame();
        frame.size.height =
            ui::screenBounds().height() - ui::kStatusBarHeight - ui::kNavigationBarHeight - kTabBarHeight;
        tableView()->setFrame(frame);
    }

    void config() {
        auto c = std::make_shared<LTConfigModel>();
        c->setSource(listEndpoint(), {topic_ ? topic_->sort_id() : QString()});
        c->setHttpMethod(ListHttpMethod::Get);
        c->setViewForCellClass(cellClass());
        c->setLid(listId());
        c->setServicePaging(kPageSize);
        c->setRowHeight(kRowHeight);
        c->setRemoveBackToTopBtn(false);
        c->setRefreshControlType(RefreshControls::HeaderAndFooter);
        setConfigModel(c);
    }

    // The banner of a page, a refused one too: shown (with its record's title and picture) when the
    // page names a top record, left as it stands when it does not.
    void listModelDidReceivePage(const ListPage& page) override {
        const api::TopRecord<Row>* top = listEndpoint().sideOf(page);
        if (!top || !top->present) return;
        topArticle_ = top->record;
        tableView()->setTableHeaderView(topNewView());
        topTitleLabel()->setText(topArticle_ ? topArticle_->title() : QString());
        topImageView_->setImageWithURL(QUrl(topArticle_ ? pictureOf(*topArticle_) : QString()),
                                       ui::Image::named(QStringLiteral("timeline_image_loading")));
    }

    // Made on first use: the picture across the width with a half-transparent strip at its foot.
    const std::shared_ptr<ui::View>& topNewView() {
        if (topNewView_) return topNewView_;
        const double width = ui::screenBounds().width();
        topNewView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kBannerHeight});
        const std::weak_ptr<ui::ViewController> weak = weak_from_this();
        topNewView_->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
                if (auto list = std::dynamic_pointer_cast<ContentListVC>(weak.lock())) list->tapOnTopNew();
            }));
        topImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, kBannerHeight});
        topImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
        topImageView_->setClipsToBounds(true);
        topNewView_->addSubview(topImageView_);
        titleContainerView_ =
            std::make_shared<ui::View>(ui::Rect{0, kBannerHeight - kStripHeight, width, kStripHeight});
        titleContainerView_->setBackgroundColor(Style::kBannerShade);
        titleContainerView_->setAlpha(0.5);
        // Only a shade: a touch on it is the banner's.
        titleContainerView_->setUserInteractionEnabled(false);
        topNewView_->addSubview(titleContainerView_);
        return topNewView_;
    }
    // Made on first use above the strip, so that its text is not half-transparent.
    const std::shared_ptr<ui::Label>& topTitleLabel() {
        if (topTitleLabel_) return topTitleLabel_;
        const double width = ui::screenBounds().width();
        topTitleLabel_ =
            std::make_shared<ui::Label>(ui::Rect{10, kBannerHeight - kStripHeight, width - 20, kStripHeight});
        topTitleLabel_->setTextColor(Style::kTextOnColour);
        topTitleLabel_->setFont(Style::kCaptionFont);
        topNewView()->addSubview(topTitleLabel_);
        return topTitleLabel_;
    }
    const std::shared_ptr<ui::ImageView>& topImageView() const { return topImageView_; }
    const std::shared_ptr<ui::View>& titleContainerView() const { return titleContainerView_; }

    // The banner's tap: the top record's page, when there is a record.
    void tapOnTopNew() {
        if (topArticle_) open(topArticle_);
    }

    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        table.deselectRowAtIndexPath(path, true);
        const auto& rows = listModel()->rows();
        if (path.row < 0 || std::size_t(path.row) >= rows.size()) return;
        if (auto row = std::dynamic_pointer_cast<Row>(rows[std::size_t(path.row)])) open(row);
    }

  protected:
    virtual const api::ContentList<Row>& listEndpoint() const = 0;
    virtual CellClass cellClass() const = 0;
    // The refresh throttle's key, shared by every tab of the kind.
    virtual QString listId() const = 0;
    virtual QString pictureOf(const Row& row) const = 0;
    // The record's page.
    virtual std::shared_ptr<ui::ViewController> makeDetail(std::shared_ptr<Row> row) const = 0;

  private:
    void open(std::shared_ptr<Row> row) {
        if (auto navigation = navigationController())
            navigation->pushViewController(makeDetail(std::move(row)), true);
    }

    std::shared_ptr<TopicModel> topic_;
    std::shared_ptr<Row> topArticle_;
    std::shared_ptr<ui::View> topNewView_;
    std::shared_ptr<ui::ImageView> topImageView_;
    std::shared_ptr<ui::View> titleContainerView_;
    std::shared_ptr<ui::Label> topTitleLabel_;
};
