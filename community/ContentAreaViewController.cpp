/*
 * Builds a drawer screen that shows a paged tab container and asks its sorts endpoint once for the
 * sorts to show as tabs. The call chain runs viewDidLoad, prepareViewAndData, loadPageView, the
 * asynchronous request, then showSorts, which hands the container one lazily built page per sort.
 * The container and the marker view are fields kept for the screen's life. Every callback holds
 * only a weak reference, so an answer that arrives after the screen is gone does nothing.
 */
#include "community/ContentAreaViewController.h"

#include "core/APIOperation.h"
#include "core/AppUtils.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Window.h"

void ContentAreaViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    prepareViewAndData();
}

void ContentAreaViewController::prepareViewAndData() {
    setTitle(areaTitle());
    configureDrawerChild(*this, Pan::ForwardedToDrawer);
    // Screens pushed above this one show this plain title on their back button; the empty braces
    // pass no action.
    navigationItem().setBackBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("返回"), ui::BarButtonItemStyle::Plain, {}));
    loadPageView();
}

const std::shared_ptr<CorePagesView>& ContentAreaViewController::pagesView() {
    // Built on first call; shared_from_this needs the screen to be owned by a shared_ptr by then.
    if (!pagesView_) pagesView_ = CorePagesView::viewWithOwnerVC(shared_from_this(), {});
    return pagesView_;
}

void ContentAreaViewController::loadPageView() {
    const auto& container = pagesView();
    container->pagesBarView()->setBackgroundColor(Style::kTabStrip);
    container->scrollView()->setBackgroundColor(Style::kPage);

    // The marker hugs the strip's right end: on a 375-point screen its frame starts at x 360, 15
    // wide and as tall as the tab bar.
    const double width = ui::screenBounds().width();
    markerView_ = std::make_shared<ui::View>(
        ui::Rect{width - kMarkerWidth, 0, kMarkerWidth, CorePagesView::kBarHeight});
    markerView_->setBackgroundColor(Style::kTabStrip);
    // A flexible left margin keeps it pinned to the right edge when the width changes.
    markerView_->setAutoresizingMask(ui::FlexibleLeftMargin);
    auto marker = std::make_shared<ui::ImageView>(ui::Rect{0, 12, kMarkerWidth, 20});
    marker->setImage(ui::Image::named(kMarkerImage));
    markerView_->addSubview(marker);
    // Inserted above the pages bar so the marker covers the bar's right end instead of sitting
    // beneath it.
    container->insertSubviewAbove(markerView_, container->pagesBarView().get());

    container->setFrame(view()->bounds());
    container->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(container);

    LumoProgressHUD::showWithMaskType(LumoProgressHUDMaskType::None);
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    APIOperation::send(
        sortsEndpoint(), NoArguments{},
        [weak](const reading::Records<TopicModel>& sorts, const std::optional<RESTError>& error) {
            // The HUD goes on every outcome, before the check for a live screen.
            LumoProgressHUD::dismiss();
            auto area = std::dynamic_pointer_cast<ContentAreaViewController>(weak.lock());
            // The cast yields null once the screen is released, so a late answer is dropped.
            if (!area) return;
            // On failure only the hint is shown and the container keeps no tabs.
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(error->hintText());
                return;
            }
            area->showSorts(sorts);
        });
}

void ContentAreaViewController::showSorts(const reading::Records<TopicModel>& sorts) {
    // A sort's list is made when its tab is first shown: a service may name thousands of sorts.
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    CorePageModel::Models pages;
    pages.reserve(sorts.list.size());
    for (const auto& topic : sorts.list) {
        pages.push_back(CorePageModel::model(
            [weak, topic]() -> std::shared_ptr<ui::ViewController> {
                auto area = std::dynamic_pointer_cast<ContentAreaViewController>(weak.lock());
                return area ? area->makeSortList(topic) : nullptr;
            },
            topic->name()));
    }
    pagesView()->setPageModels(pages);
}
