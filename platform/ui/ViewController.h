// The base of every screen: owns a root view made lazily on first use, hears the appearance calls in
// the platform's order, holds child controllers, says what the navigation bar and the status bar show
// for it, and presents other screens over the whole window. Held by std::shared_ptr; a presenting
// screen owns the screen it presents. Main thread only.
#pragma once

#include "BarButtonItem.h"
#include "View.h"
#include "Window.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class NavigationController;

// How long a push, a pop, a presentation and a dismissal take when animated.
constexpr double kTransitionDuration = 0.35;

enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1 << 0,
    RectEdgeLeft = 1 << 1,
    RectEdgeBottom = 1 << 2,
    RectEdgeRight = 1 << 3,
    RectEdgeAll = RectEdgeTop | RectEdgeLeft | RectEdgeBottom | RectEdgeRight,
};

enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 4,
    LandscapeRight = 3
};

enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    InterfaceOrientationMaskAllButUpsideDown = (1 << 1) | (1 << 4) | (1 << 3),
};

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
  public:
    using Completion = std::function<void()>;

    ViewController();
    ~ViewController() override;

    // The class name without namespace ("AddDynamicViewController"), as screens compare them. Kept
    // once the screen is in use, so that a destructor still names the screen's own class.
    QString className() const;

    // The root view; made by loadView() and then viewDidLoad() on first use.
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(ViewPtr view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Setting the title also titles the navigation item.
    QString title() const { return title_; }
    virtual void setTitle(const QString& title);

    // --- navigation ---
    NavigationItem& navigationItem();
    const std::shared_ptr<NavigationItem>& sharedNavigationItem();
    // The nearest navigation controller among the parents, or null.
    std::shared_ptr<NavigationController> navigationController() const;
    // Recorded for screens pushed above a root (the app has no bottom bar to hide).
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    // Which edges of the view may run under the bars (RectEdge bits); all by default.
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges) { edgesForExtendedLayout_ = edges; }

    // --- status bar and orientation ---
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // A child whose answer counts instead of this controller's (null: this one's).
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
    // Asks the window to read the status bar answers again.
    void setNeedsStatusBarAppearanceUpdate();
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const {
        return InterfaceOrientationMaskAllButUpsideDown;
    }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::Portrait;
    }

    // --- presentation ---
    // Covers the window with `controller`'s view, sliding it up when animated. The screen that
    // presents is the farthest parent of this one; it owns the presented screen until dismissal. The
    // completion runs after the transition, on the clock. Refused (with a log line, no completion)
    // when that screen already presents one or is not in a window.
    void present(std::shared_ptr<ViewController> controller, bool animated, Completion completion = {});
    // Dismisses what this screen (or its farthest parent) presents, or else the screen itself when it
    // was presented. The presented screens are released after the transition and the completion.
    void dismiss(bool animated, Completion completion = {});
    // The screen presented by this one or by its farthest parent.
    std::shared_ptr<ViewController> presentedViewController() const;
    // The screen that presented this one (or its farthest parent).
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // --- containment ---
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
    // Whether a child's view entering or leaving the window while this controller is visible tells the
    // child it appears or disappears (true for plain containers; a navigation controller tells its
    // children itself).
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // --- appearance, driven by the window, containers and presentation ---
    // Each transition reaches the controller once, and from it the children whose views are inside
    // its view: will-appear (or will-disappear) now, did- when the transition ends.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool animated);
    bool isVisible() const { return appearance_ == Appearance::Visible; }
    bool isAppearing() const { return appearance_ == Appearance::Appearing; }

    // Called by the view when it enters or leaves a window.
    void viewWillMoveToWindow(Window* oldWindow, Window* newWindow);
    void viewDidMoveToWindow(Window* oldWindow, Window* newWindow);

    Responder* nextResponder() const override;

    static std::size_t liveCount();

  protected:
    // Finishes at once a presentation or dismissal of this presenter still on its way.
    void finishPresentationTransition();

  private:
    enum class Appearance { Hidden, Appearing, Visible, Disappearing };
    struct Transition;
    ViewController* farthestParent() const;
    void noteClassName() const;
    void dismissPresented(bool animated, Completion completion);
    void runTransition(std::shared_ptr<Transition> transition, bool animated,
                       const std::function<void()>& changes);

    ViewPtr view_;
    QString title_;
    mutable QString className_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    Appearance appearance_ = Appearance::Hidden;
    std::shared_ptr<NavigationItem> navigationItem_;
    bool hidesBottomBarWhenPushed_ = false;
    unsigned edgesForExtendedLayout_ = RectEdgeAll;
    // Presentation: the presented screen is owned by its presenter.
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<Transition> transition_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
};

}  // namespace ui
