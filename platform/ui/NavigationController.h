// A stack of screens with a navigation bar: push slides the new screen in from the right, pop slides
// the top one out, and the bar shows the top screen's navigation item with a back button to the one
// below. The controller owns the screens of its stack (and a popped one until its slide ends); the
// bar's look can be set once for every bar through NavigationBar::appearance(). Main thread only.
//
// Where a screen's view goes: the screen fills the area under the bar (from the bar's bottom, 64
// points down, to the bottom of the stack's view) unless its edgesForExtendedLayout includes the top
// edge and the bar is translucent; then, and whenever the bar is hidden, it fills the stack's whole
// view and the bar lies over it.
#pragma once

#include "BarButtonItem.h"
#include "Button.h"
#include "Font.h"
#include "Image.h"
#include "Label.h"
#include "ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class NavigationController;

// The look shared by navigation bars. Values left unset keep the bar's defaults.
struct NavigationBarAppearance {
    std::optional<Color> titleColor;
    std::optional<Font> titleFont;
    std::optional<Color> tintColor;        // bar button items and the back indicator
    std::optional<Color> backgroundColor;  // under the background image
    std::optional<Image> backgroundImage;  // for the default bar metrics, stretched over the bar
    std::optional<Image> backIndicatorImage;
    std::optional<Image> backIndicatorTransitionMaskImage;
};

// The bar at the top of a navigation controller: 44 points high under the 20-point status bar, its
// background reaching up behind the status bar.
class NavigationBar : public View {
  public:
    NavigationBar();
    ~NavigationBar() override;

    // The look every bar takes when it enters a window, for what it does not set itself.
    static NavigationBarAppearance& appearance();

    // This bar's own settings, over the shared appearance.
    void setTitleTextAttributes(std::optional<Color> color, std::optional<Font> font);
    void setBarTintColor(std::optional<Color> color);  // the tint of items; View's tintColor reads it
    void setBarBackgroundColor(std::optional<Color> color);
    void setBackgroundImage(std::optional<Image> image);
    void setBackIndicatorImage(std::optional<Image> image);
    void setBackIndicatorTransitionMaskImage(std::optional<Image> image);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);

    // What the bar uses now: its own settings, else the appearance it took, else the defaults.
    Color titleColor() const;
    Font titleFont() const;
    Color barTintColor() const;
    std::optional<Color> barBackgroundColor() const;
    std::optional<Image> backgroundImage() const;
    std::optional<Image> backIndicatorImage() const;
    std::optional<Image> backIndicatorTransitionMaskImage() const;

    // The items of the stack, the top one last. The bar shows the top item and a back button made from
    // the one below.
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<NavigationItem> backItem() const {
        return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
    }
    // The title of the back button: the item below's back button title, else its title, else "返回"
    // (also when the title is too long for a third of the bar). The button shows it where it leaves the
    // top item's title centred, else "返回".
    QString backButtonTitle() const;
    // The views the bar shows now, for tests and the driver: null when not shown.
    Button* backButtonView() const { return backButton_.get(); }
    View* titleViewShown() const { return titleShown_.get(); }

    // Told when the back button is tapped.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    void layoutSubviews() override;
    void willMoveToWindow(Window* window) override;
    Size sizeThatFits(Size size) const override;

  private:
    // What the bar showed before a push or pop: it fades out (its title sliding away) while the new
    // content fades in, over the screens' slide.
    struct Leaving {
        ViewPtr content;
        ViewPtr title;
    };
    Leaving takeLeavingContent();
    void slideContent(const Leaving& leaving, bool forward);
    void rebuild(bool animated);
    // A change handler for the items shown: the bar builds its views again.
    std::function<void()> rebuilder();
    std::shared_ptr<Button> makeBackButton(Color tint);
    void takeAppearance();
    void restyle();

    NavigationBarAppearance own_;
    NavigationBarAppearance taken_;
    bool translucent_ = true;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    ViewPtr background_;
    std::shared_ptr<Button> backButton_;
    ViewPtr titleShown_;
    // Shows the top item's title when it has no title view.
    std::shared_ptr<Label> titleLabel_;
    std::vector<ViewPtr> leftViews_;
    std::vector<ViewPtr> rightViews_;
    ViewPtr leaving_;
    std::function<void()> backAction_;
};

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

class NavigationController : public ViewController {
  public:
    using ControllerPtr = std::shared_ptr<ViewController>;

    NavigationController();
    explicit NavigationController(ControllerPtr root);
    ~NavigationController() override;

    // The stack, root first. A popped screen leaves it at once, even while it still slides out.
    const std::vector<ControllerPtr>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<ControllerPtr> controllers, bool animated = false);
    ControllerPtr topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // What this stack presents, else the top screen.
    ControllerPtr visibleViewController() const;

    // Pushing a screen already in a stack (or presented) is refused with a log line.
    virtual void pushViewController(ControllerPtr controller, bool animated);
    // The root never pops; null then.
    virtual ControllerPtr popViewController(bool animated);
    std::vector<ControllerPtr> popToRootViewController(bool animated);
    std::vector<ControllerPtr> popToViewController(const ViewController* controller, bool animated);

    NavigationBar& navigationBar() const { return *bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    // Animated: the bar slides up (or down) in 0.2 s.
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }

    // True while a push or pop slides.
    bool isTransitioning() const { return transition_ != nullptr; }
    // Ends a slide at once (what a new push or pop does first).
    void finishTransition();

    // The frame a screen's view takes in the stack's view (see the rule at the top of this file).
    Rect contentFrameFor(const ViewController& controller) const;

    void loadView() override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

  private:
    struct Slide;
    enum class Direction { Push, Pop };
    void show(const ControllerPtr& from, const ControllerPtr& to, std::vector<ControllerPtr> leaving,
              Direction direction, bool animated, bool toJoins);
    void layoutContent();
    void syncBarItems(bool animated);
    friend class NavigationView;

    std::vector<ControllerPtr> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::uint64_t barGeneration_ = 0;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<Slide> transition_;
};

}  // namespace ui
