#include "BarButtonItem.h"

namespace ui {

BarButtonItemPtr BarButtonItem::withTitle(const QString& title, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

BarButtonItemPtr BarButtonItem::withImage(const Image& image, BarButtonItemStyle style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = image;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

BarButtonItemPtr BarButtonItem::withCustomView(ViewPtr view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::changed() {
    // Copied: the handler may replace itself while the bar rebuilds.
    if (auto handler = changed_) handler();
}

void BarButtonItem::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    changed();
}

void BarButtonItem::setImage(const Image& image) {
    image_ = image;
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    if (style == style_) return;
    style_ = style;
    changed();
}

void BarButtonItem::setCustomView(ViewPtr view) {
    if (view == customView_) return;
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tint_ = color;
    changed();
}

void BarButtonItem::setWidth(double width) {
    if (width == width_) return;
    width_ = width;
    changed();
}

void BarButtonItem::tap() {
    if (!enabled_ || customView_) return;
    // Copied: the action may replace itself or release the item.
    if (auto action = action_) action();
}

// --- NavigationItem ---------------------------------------------------------------------------------

void NavigationItem::changed() {
    if (auto handler = changed_) handler();
}

void NavigationItem::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    changed();
}

void NavigationItem::setTitleView(ViewPtr view) {
    if (view == titleView_) return;
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool animated) {
    std::vector<BarButtonItemPtr> items;
    if (item) items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    std::erase(items, nullptr);
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool animated) {
    std::vector<BarButtonItemPtr> items;
    if (item) items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    std::erase(items, nullptr);
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    if (hides == hidesBackButton_) return;
    hidesBackButton_ = hides;
    changed();
}

}  // namespace ui
