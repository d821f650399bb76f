// The buttons of a navigation bar and the navigation item through which a screen says what the bar
// shows for it (title or title view, left and right buttons, the back button of the screen above).
// Items are held by std::shared_ptr (the screen owns its navigation item, the item its buttons); the
// bar showing them only listens for changes. Main thread only.
#pragma once

#include "Color.h"
#include "Image.h"
#include "View.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// A button of a bar: a title or an image drawn by the bar in the tint colour, or any view of the
// app (a custom view, typically a button, which then handles its own touches).
class BarButtonItem {
  public:
    using Action = std::function<void()>;
    using ItemPtr = std::shared_ptr<BarButtonItem>;

    BarButtonItem() = default;
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    static ItemPtr withTitle(const QString& title, BarButtonItemStyle style, Action action);
    static ItemPtr withImage(const Image& image, BarButtonItemStyle style, Action action);
    static ItemPtr withCustomView(ViewPtr view);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    Image image() const { return image_; }
    void setImage(const Image& image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    const ViewPtr& customView() const { return customView_; }
    void setCustomView(ViewPtr view);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The item's own tint; the bar's tint when unset.
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> color);
    // A fixed width for title and image items; 0 sizes the item to what it shows.
    double width() const { return width_; }
    void setWidth(double width);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }

    // What a tap on a title or image item does: runs the action when the item is enabled. A custom
    // view item has no action of its own; its view is tapped instead.
    void tap();

    // For the bar that shows the item: told whenever what the item shows changes.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void changed();

    QString title_;
    Image image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    ViewPtr customView_;
    bool enabled_ = true;
    std::optional<Color> tint_;
    double width_ = 0;
    int tag_ = 0;
    Action action_;
    std::function<void()> changed_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// What a navigation bar shows while its screen is on top, and what the back button of the screen
// pushed above it says. A left button replaces the back button.
class NavigationItem {
  public:
    NavigationItem() = default;
    explicit NavigationItem(const QString& title) : title_(title) {}
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    // Shown in place of the title when set, at its own size.
    const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(ViewPtr view);

    BarButtonItemPtr leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
    // Leftmost first.
    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    BarButtonItemPtr rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
    // Rightmost first, as the platform orders them.
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool animated = false);

    // The back button shown while a screen above this one is on top; its title (or else this item's
    // title) labels the back button.
    const BarButtonItemPtr& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(BarButtonItemPtr item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // For the bar that shows the item: told whenever what the item shows changes.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    void changed();

    QString title_;
    ViewPtr titleView_;
    std::vector<BarButtonItemPtr> left_;
    std::vector<BarButtonItemPtr> right_;
    BarButtonItemPtr back_;
    bool hidesBackButton_ = false;
    std::function<void()> changed_;
};

}  // namespace ui
