/*
 * Runs the paged tab container. The tab list arrives once through setPageModels, which wires the
 * strip's taps to setPage and a scroll of the paging area, then queues page 0. Page views enter
 * through handleForPage, which defers insertPage to a later main-queue turn; insertPage records
 * each view in indexDict_ (pages counted as shown) and inArea_ (views a layout pass places).
 * Scroll callbacks turn the offset into a page, fetch the neighbours when a drag starts, and
 * release other pages through handleViewLife and releaseView, which leave a view alone while a
 * finger is down.
 */
#include "list/CorePagesView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {
// A width the first scroll after a change of width is handled at all the same (the width the
// container's layout was first drawn at).
constexpr double kHandledWidth = 600;
}  // namespace

std::shared_ptr<CorePagesView> CorePagesView::viewWithOwnerVC(
    const std::shared_ptr<ui::ViewController>& owner, CorePageModel::Models pageModels) {
    // The height leaves room for the status and navigation bars above the container.
    const ui::Rect screen = ui::screenBounds();
    auto container = std::make_shared<CorePagesView>(
        ui::Rect{0, 0, screen.width(), screen.height() - ui::kStatusBarHeight - ui::kNavigationBarHeight});
    // The paging area holds its delegate weakly, so it does not keep the container alive;
    // setPageModels sets it again.
    container->scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(container));
    std::weak_ptr<CorePagesView> weak = container;
    std::weak_ptr<ui::ViewController> weakOwner = owner;
    // Captured weakly: a container freed before this turn drops the owner and the tabs unused.
    platform::dispatchMain([weak, weakOwner, pageModels = std::move(pageModels)] {
        auto view = weak.lock();
        if (!view) return;
        view->setOwnerVC(weakOwner);
        view->setPageModels(pageModels);
    });
    return container;
}

CorePagesView::CorePagesView(ui::Rect frame) : ui::View(frame) {
    const ui::Rect b = bounds();
    scrollView_ = std::make_shared<ui::ScrollView>(b);
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // The pages start under the strip.
    scrollView_->setContentInset({barHeight_, 0, 0, 0});
    // With the top inset equal to the bar, this offset shows the content's top edge just under the
    // strip.
    scrollView_->setContentOffset({0, -barHeight_});
    addSubview(scrollView_);

    pagesBarView_ = std::make_shared<CorePagesBarView>(ui::Rect{0, 0, b.width(), barHeight_});
    pagesBarView_->setAutoresizingMask(ui::FlexibleWidth);
    addSubview(pagesBarView_);

    // Starting at the current width means the first scroll at that width is not taken for a change
    // of width.
    lastCalWidth_ = b.width();
    updateContentSize();
    // The observer holds this as a raw pointer; the removal in the destructor keeps the callback
    // from reaching a freed container.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::notifications::kDeviceOrientationDidChange,
        [this](const platform::Notification&) { orientationChanged(); });
}

CorePagesView::~CorePagesView() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs the container to be held by a shared pointer; the constructor calls none of the methods
// that use it.
std::shared_ptr<CorePagesView> CorePagesView::self() {
    return std::static_pointer_cast<CorePagesView>(sharedFromThis());
}

std::size_t CorePagesView::maxPage() const {
    return pageModels_.empty() ? 0 : pageModels_.size() - 1;
}

void CorePagesView::setPageModels(const CorePageModel::Models& models) {
    if (!CorePageModel::modelCheck(models)) {
        platform::log(kRefusedModels);
        return;
    }
    if (!pageModels_.empty()) {
        platform::log(QStringLiteral("CorePagesView: the tabs are given once; a later list is ignored"));
        return;
    }
    pageModels_ = models;
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self()));
    std::weak_ptr<CorePagesView> weak = self();
    // A tap sets the page, which loads it unless a finger is down, and then scrolls the paging
    // area there. The weak capture keeps the strip's action from owning its container.
    pagesBarView_->setBtnActionBlock([weak](CorePagesBarBtn&, std::size_t index) {
        auto container = weak.lock();
        if (!container) return;
        container->setPage(index);
        container->scrollViewActionWithPage(index);
    });
    pagesBarView_->setPageModels(models);
    updateContentSize();
    // Queued, so page 0's screen is made on a later turn.
    handleForPage(0);
}

void CorePagesView::updateContentSize() {
    const double width = bounds().width();
    // At least one page wide even with no tabs; for example, 3 tabs at 375 points give 1125.
    scrollView_->setContentSize({width * double(std::max<std::size_t>(pageModels_.size(), 1)), 0});
}

// --- pages ------------------------------------------------------------------------------------------

void CorePagesView::handleForPage(std::size_t index) {
    std::weak_ptr<CorePagesView> weak = self();
    // Repeated requests for one page are harmless, because insertPage skips pages already in
    // indexDict_.
    platform::dispatchMain([weak, index] {
        if (auto container = weak.lock()) container->insertPage(index);
    });
}

void CorePagesView::insertPage(std::size_t index) {
    if (indexDict_.count(index) || index >= pageModels_.size()) return;
    // May make the screen now. A maker that gave null is spent, so that page stays empty on later
    // calls.
    const auto& screen = pageModels_[index]->pageVC();
    if (!screen) return;
    // The owner is held weakly and may be gone; a screen that is already its child is not added
    // again.
    if (auto owner = ownerVC(); owner && screen->parentViewController() != owner.get()) {
        owner->addChildViewController(screen);
        screen->didMoveToParentViewController(owner.get());
    }
    const ui::ViewPtr view = screen->view();
    view->setTag(kPageTag);
    scrollView_->addSubview(view);
    // indexDict_ marks the page as shown; inArea_ is what layoutSubviews places.
    indexDict_[index] = view;
    inArea_[index] = view;
    setNeedsLayout();
}

void CorePagesView::layoutSubviews() {
    originalFrame_ = bounds();
    const ui::Rect b = originalFrame_;
    pagesBarView_->setFrame({0, 0, b.width(), barHeight_});
    scrollView_->setFrame(b);
    for (const auto& [index, view] : inArea_) {
        // A view taken out of the paging area elsewhere is skipped here but stays in inArea_.
        if (view->superview() != scrollView_.get()) continue;
        const double x = b.width() * double(index);
        if (auto pageScroll = std::dynamic_pointer_cast<ui::ScrollView>(view)) {
            // calViewsM_ lets the bar be added to a page scroll's inset only once per index; for
            // example, a top inset of 0 and an offset y of 0 become 44 and −44.
            if (calViewsM_.insert(index).second) {
                // The offset moves by the bar from where it stood, whatever the new inset does to it.
                const ui::Point offset = pageScroll->contentOffset();
                ui::EdgeInsets inset = pageScroll->contentInset();
                inset.top += barHeight_;
                pageScroll->setContentInset(inset);
                pageScroll->setContentOffset({offset.x, offset.y - barHeight_});
            }
            view->setFrame({x, b.y(), b.width(), b.height()});
        } else {
            // A plain page is shortened by the bar instead, and the paging area's inset is set to
            // the bar again.
            scrollView_->setContentInset({barHeight_, 0, 0, 0});
            view->setFrame({x, b.y(), b.width(), b.height() - barHeight_});
        }
    }
}

// --- paging -----------------------------------------------------------------------------------------

void CorePagesView::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (&scroll != scrollView_.get()) return;
    const double width = bounds().width();
    // The first scroll after a change of width comes from the change itself.
    if (width != lastCalWidth_ && lastCalWidth_ != kHandledWidth) {
        lastCalWidth_ = width;
        return;
    }
    lastCalWidth_ = width;
    if (width <= 0 || pageModels_.empty()) return;
    // Adding 0.5 rounds to the nearest page. At width 375, an offset of 560 gives 1.99, so page 1,
    // and 570 gives 2.02, so page 2. A bounce below 0 gives page 0, and the result never passes
    // maxPage.
    const double position = scroll.contentOffset().x / width + 0.5;
    const std::size_t index = position <= 0 ? 0 : std::min(std::size_t(position), maxPage());
    handleForPage(index);
    setPage(index);
}

void CorePagesView::setPage(std::size_t page) {
    if (page == page_) return;
    page_ = std::min(page, maxPage());
    pagesBarView_->setPage(page_);
    // While a finger is down only the strip follows; scrollViewDidEndDecelerating releases the
    // other pages once the swipe comes to rest.
    if (scrollView_->isDragging()) return;
    handleForPage(page_);
    handleViewLife(true);
}

void CorePagesView::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    if (&scroll != scrollView_.get() || pageModels_.empty()) return;
    // The neighbours are queued so that a swipe shows them as it moves; the bounds checks keep the
    // indices inside the tabs.
    if (page_ > 0) handleForPage(page_ - 1);
    if (page_ < maxPage()) handleForPage(page_ + 1);
}

void CorePagesView::scrollViewWillBeginDecelerating(ui::ScrollView& scroll) {
    scrollViewWillBeginDragging(scroll);
}

void CorePagesView::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    // deceleratingPage_ stops a rest on the same page as the last rest from releasing the pages
    // again.
    if (&scroll != scrollView_.get() || page_ == deceleratingPage_) return;
    deceleratingPage_ = page_;
    handleViewLife(false);
}

void CorePagesView::handleViewLife(bool delayed) {
    // Pages leave indexDict_ now, so a later handleForPage can bring them back, which releaseView
    // then notices.
    for (auto it = indexDict_.begin(); it != indexDict_.end();) {
        if (it->first == page_) {
            ++it;
            continue;
        }
        const std::size_t index = it->first;
        const ui::ViewPtr view = it->second;
        it = indexDict_.erase(it);
        if (!delayed) {
            // On the path without the delay, a view stays in the paging area and in inArea_ while
            // a finger is down.
            if (!scrollView_->isDragging()) releaseView(index, view);
            continue;
        }
        std::weak_ptr<CorePagesView> weak = self();
        std::weak_ptr<ui::View> weakView = view;
        // Both are captured weakly, and releaseView checks again when the delay ends.
        platform::dispatchAfter(platform::Seconds(kReleaseDelay), [weak, index, weakView] {
            auto container = weak.lock();
            auto pageView = weakView.lock();
            if (container && pageView) container->releaseView(index, pageView);
        });
    }
}

void CorePagesView::releaseView(std::size_t index, const ui::ViewPtr& view) {
    if (scrollView_->isDragging()) return;
    // The page was shown again with the same view during the delay.
    if (const auto shown = indexDict_.find(index); shown != indexDict_.end() && shown->second == view) return;
    if (view->superview() == scrollView_.get()) view->removeFromSuperview();
    // Only the same view is dropped from inArea_, never a newer one at that index.
    if (const auto placed = inArea_.find(index); placed != inArea_.end() && placed->second == view)
        inArea_.erase(placed);
}

void CorePagesView::scrollViewActionWithPage(std::size_t page) {
    const double width = bounds().width();
    ui::Animation::animate(kScrollDuration, [&] {
        // y stays at minus the bar, so the page remains just under the strip.
        scrollView_->setContentOffset({double(page) * width, -barHeight_});
    });
}

void CorePagesView::orientationChanged() {
    // The strip selects and centres the page before the paging area scrolls back to it; the
    // content size is updated last.
    pagesBarView_->setPage(page_);
    pagesBarView_->fitOffset();
    scrollViewActionWithPage(page_);
    updateContentSize();
}
