/*
 * Builds the feed screen on top of the post list. At load it joins the drawer, puts the two-way
 * switch in the title and the publish button in the bar, then configures the list for the selected
 * segment. isRefreshing_ is set whenever a refresh starts and cleared only by
 * headerViewDidEndRefresh. exchangeViews reads it to refuse a switch mid-refresh, and switching or
 * publishing reconfigures or refreshes the same list in place.
 */
#include "community/DynamicViewController.h"

#include "community/CommunityScreens.h"
#include "core/AppCache.h"
#include "core/Endpoints.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/PellDrawerController.h"
#include "frame/Style.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Window.h"

namespace {
const QString kListId = QStringLiteral("DynamicViewController");
constexpr double kSwitchWidth = 160;
}  // namespace

std::shared_ptr<DynamicViewController> DynamicViewController::self() {
    return std::static_pointer_cast<DynamicViewController>(shared_from_this());
}

void DynamicViewController::viewDidLoad() {
    DynamicListVC::viewDidLoad();
    prepareViewsAndData();
}

void DynamicViewController::prepareViewsAndData() {
    // Both actions capture a weak pointer so the switch and the bar button, which this screen
    // owns, never keep it alive.
    std::weak_ptr<DynamicViewController> weak = self();
    configureDrawerChild(*this, Pan::ForwardedToDrawer);
    navigationItem().setBackBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("返回"), ui::BarButtonItemStyle::Plain, {}));

    segmentControl_ = std::make_shared<ui::SegmentedControl>(
        QStringList{kAllPosts, kFollowedPosts}, ui::Rect{0, 0, kSwitchWidth, ui::kNavigationBarHeight - 15});
    segmentControl_->setTintColor(Style::kGold);
    segmentControl_->setSelectedSegmentIndex(AllPosts);
    segmentControl_->addTarget(
        [weak](ui::Control&) {
            if (auto feed = weak.lock()) feed->exchangeViews();
        },
        ui::ControlEventValueChanged);
    navigationItem().setTitleView(segmentControl_);

    // The first page is under way from the start.
    isRefreshing_ = true;
    configureBarbuttonItemStyle(BarButtonItemStyle::Publish, [weak] {
        if (auto feed = weak.lock()) feed->showAddCommentVC();
    });
    config();
}

void DynamicViewController::config() {
    // Before the switch exists the all-posts list is used; the followed list is keyed by the
    // signed-in user's id.
    const bool followed = segmentControl_ && segmentControl_->selectedSegmentIndex() == FollowedPosts;
    setConfigModel(followed ? postListConfig(api::dongtaiMyAt, {AppCache::getUserId()}, kListId)
                            : postListConfig(api::dongtai, NoArguments{}, kListId));
}

void DynamicViewController::exchangeViews() {
    if (isRefreshing_) {
        // The value has already changed when this runs; with two segments, flipping it puts back
        // the segment whose list is shown.
        segmentControl_->setSelectedSegmentIndex(
            segmentControl_->selectedSegmentIndex() == AllPosts ? FollowedPosts : AllPosts);
        return;
    }
    // The new source is configured before the rows are cleared and the page reset to 1, so the
    // reload that follows asks the other list for its first page.
    config();
    listModel()->clearRows();
    listModel()->setPage(1);
    removeFooterRefreshControl();
    reloadData();
    // Set before the refresh starts so a switch touched during it is refused and put back.
    isRefreshing_ = true;
    reloadDataWithheaderViewStateRefresh();
}

void DynamicViewController::showAddCommentVC() {
    if (!AppCache::getUserInfo()) {
        showLoginVC();
        return;
    }
    CommunityScreens::presentComposer(
        shared_from_this(), CommunityScreens::makeAddDynamicViewController(weakAs<AddDynamicDelegate>()));
}

void DynamicViewController::showLoginVC() {
    if (auto d = drawer()) d->close();
    if (auto app = AppDelegate::shared()) app->showLoginVC();
}

void DynamicViewController::reloadDynamicData() {
    isRefreshing_ = true;
    reloadDataWithheaderViewStateRefresh();
}

void DynamicViewController::headerViewDidEndRefresh() {
    isRefreshing_ = false;
}
