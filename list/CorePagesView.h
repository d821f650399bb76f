// The paged tab container: a strip of tabs 44 points high across the top and, under it, a sideways
// paging area in which each tab's screen fills one page. A tab tap or a swipe changes the page; the
// strip follows. Page screens become children of the owner screen; their views are made when first
// reached, the neighbours' when a swipe starts, and the views of pages not shown leave the paging area
// 0.4 s after a page change (at once when a swipe comes to rest elsewhere), unless the finger is down.
// A tab may make its screen only when its page is first shown; the strip gives buttons only to the
// tabs in its view; a layout pass places only the page views in the paging area.
// Held by its owner's view; the owner weakly; main thread only.
#pragma once

#include "list/CorePageModel.h"
#include "list/CorePagesBarView.h"
#include "platform/ui/ScrollView.h"

#include <map>
#include <memory>
#include <set>

namespace ui {
class ViewController;
}

class CorePagesView : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr double kBarHeight = CorePagesBarView::kHeight;
    static constexpr double kReleaseDelay = 0.4;
    static constexpr double kScrollDuration = 0.25;
    // The tag of a page's view in the paging area.
    static constexpr int kPageTag = 100;
    static inline const QString kRefusedModels = QStringLiteral("您传的pageModels数组格式不正确，请检查！");

    // A container for the owner's screen, as wide as the screen; the owner and the tabs are handed
    // over on a later turn of the main queue. The caller adds it to its view.
    static std::shared_ptr<CorePagesView> viewWithOwnerVC(const std::shared_ptr<ui::ViewController>& owner,
                                                          CorePageModel::Models pageModels);

    explicit CorePagesView(ui::Rect frame = {});
    ~CorePagesView() override;

    std::shared_ptr<ui::ViewController> ownerVC() const { return ownerVC_.lock(); }
    void setOwnerVC(std::weak_ptr<ui::ViewController> owner) { ownerVC_ = std::move(owner); }

    const CorePageModel::Models& pageModels() const { return pageModels_; }
    // Shows the tabs and page 0. A list that modelCheck refuses writes the diagnostic and changes
    // nothing; tabs once given stay (a second list is refused the same way).
    void setPageModels(const CorePageModel::Models& models);

    std::size_t page() const { return page_; }
    // Held within the tabs; the strip follows. Unless the finger is on the paging area, the page's
    // view is brought in and the others leave after the delay.
    void setPage(std::size_t page);
    std::size_t deceleratingPage() const { return deceleratingPage_; }
    // The index of the last page: 0 while there are no tabs.
    std::size_t maxPage() const;

    const std::shared_ptr<CorePagesBarView>& pagesBarView() const { return pagesBarView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    double barHeight() const { return barHeight_; }

    // The pages whose views stand in the paging area now, by index.
    const std::map<std::size_t, ui::ViewPtr>& indexDict() const { return indexDict_; }
    double lastCalWidth() const { return lastCalWidth_; }

    // Scrolls the paging area to a page in 0.25 s.
    void scrollViewActionWithPage(std::size_t page);

    void layoutSubviews() override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scroll) override;
    // A turn of the wheel moves the pages as a drag does: the neighbours come in as it starts.
    void scrollViewWillBeginDecelerating(ui::ScrollView& scroll) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;

  private:
    // Brings the page's view into the paging area on a later turn of the main queue, unless it is
    // there already.
    void handleForPage(std::size_t index);
    void insertPage(std::size_t index);
    // Every page but the current one leaves the index at once; its view leaves the paging area now
    // or after the delay, unless the finger is down then (or the page was shown again meanwhile).
    void handleViewLife(bool delayed);
    void releaseView(std::size_t index, const ui::ViewPtr& view);
    void updateContentSize();
    void orientationChanged();
    std::shared_ptr<CorePagesView> self();

    std::weak_ptr<ui::ViewController> ownerVC_;
    CorePageModel::Models pageModels_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<CorePagesBarView> pagesBarView_;
    double barHeight_ = kBarHeight;
    std::size_t page_ = 0;
    std::size_t deceleratingPage_ = 0;
    std::map<std::size_t, ui::ViewPtr> indexDict_;
    // Every page view put in the paging area and not taken out by the container, those kept while a
    // finger was down included: what a layout pass places, so that it costs what shows.
    std::map<std::size_t, ui::ViewPtr> inArea_;
    std::set<std::size_t> calViewsM_;
    double lastCalWidth_ = 0;
    ui::Rect originalFrame_;
};
