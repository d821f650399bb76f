/*
 * Runs a screen's controller: it loads the root view on first use, keeps child controllers, moves
 * each controller through the appearance states Hidden, Appearing, Visible and Disappearing, and
 * presents or dismisses other controllers by sliding their views over the window. Presentation
 * links (`presented_`, `presenting_`) are read through the farthest parent, so a child asks its
 * topmost ancestor. Each presenter holds at most one pending Transition. A new present or dismiss
 * finishes the pending one first, and the `done` flag makes its `finish` run once, whether the
 * animation's completion or that early finish comes first.
 */
#include "ViewController.h"

#include "Animation.h"
#include "NavigationController.h"
#include "Window.h"

#include "platform/foundation/Log.h"

#include <atomic>
#include <typeinfo>

namespace ui {

namespace {
// Raised in the constructor and lowered in the destructor; liveCount reads it.
std::atomic<std::size_t> liveControllers{0};
}

// A presentation or dismissal on its way: `finish` runs once, when the slide ends or when a newer
// transition of the same presenter needs it finished first.
struct ViewController::Transition {
    // Lets dismissPresented ignore a second dismissal while this one is still sliding.
    bool dismissal = false;
    // Set by whichever runs first, finishPresentationTransition or the animation's completion, so
    // the other one returns without calling `finish` again.
    bool done = false;
    std::function<void()> finish;
};

ViewController::ViewController() {
    ++liveControllers;
}

ViewController::~ViewController() {
    --liveControllers;
    // Children hold a raw pointer back to this controller; clearing it keeps any child that
    // outlives this one from reaching a destroyed parent.
    for (auto& child : children_) child->parent_ = nullptr;
    if (presented_) {
        // The presented screens go with their presenter; take their views off the window.
        for (auto p = presented_; p; p = p->presented_)
            if (p->view_) p->view_->removeFromSuperview();
    }
}

std::size_t ViewController::liveCount() {
    return liveControllers.load();
}

QString ViewController::className() const {
    // Prefers the name recorded by noteClassName; otherwise derives it from the dynamic type.
    if (!className_.isEmpty()) return className_;
    return classNameOf(typeid(*this));
}

void ViewController::noteClassName() const {
    // Records the name while the object is whole. During destruction, typeid(*this) yields a base
    // class, so a name asked for then would be wrong without this.
    if (className_.isEmpty()) className_ = className();
}

const ViewPtr& ViewController::view() {
    // The view loads at most once: after loadView, view_ is non-null (the fallback below sees to
    // that), so viewDidLoad is not repeated on later calls.
    if (!view_) {
        noteClassName();
        loadView();
        // Covers a loadView override that set no view.
        if (!view_) setView(std::make_shared<View>(screenBounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(ViewPtr view) {
    // The old view stops naming this controller as its owner; the new one gets only a weak
    // pointer, so a view does not keep its controller alive.
    if (view_) view_->setOwningController({});
    view_ = std::move(view);
    if (view_) view_->setOwningController(std::weak_ptr<ViewController>(weak_from_this()));
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(screenBounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setView(v);
}

void ViewController::setTitle(const QString& title) {
    title_ = title;
    navigationItem().setTitle(title);
}

// --- navigation -------------------------------------------------------------------------------------

NavigationItem& ViewController::navigationItem() {
    return *sharedNavigationItem();
}

const std::shared_ptr<NavigationItem>& ViewController::sharedNavigationItem() {
    // Created on first use with the current title; after that, setTitle forwards each new title to
    // it.
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Returns the nearest navigation ancestor, or null when there is none or when that ancestor is
    // not held by a shared_ptr.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p)) {
            return std::static_pointer_cast<NavigationController>(nav->weak_from_this().lock());
        }
    }
    return nullptr;
}

// --- status bar -------------------------------------------------------------------------------------

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    Window* window = nullptr;
    // The first controller, walking up from this one, whose loaded view is in a window decides
    // which window updates; the key window is the fallback.
    for (const ViewController* c = this; c && !window; c = c->parent_)
        if (c->view_) window = c->view_->window();
    if (!window) window = Window::keyWindow();
    if (window) window->updateStatusBarAppearance();
}

// --- containment ------------------------------------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null, this controller itself and a current child are ignored; a child of another parent is
    // taken from it first. Only willMoveToParentViewController is called here.
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    if (child->parent_) child->removeFromParentViewController();
    child->noteClassName();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    // The parent's vector may be the last owner, so `keep` holds this controller alive through the
    // erase and the hook after it.
    auto keep = shared_from_this();
    parent_ = nullptr;
    std::erase(parent->children_, keep);
    didMoveToParentViewController(nullptr);
}

// --- appearance -------------------------------------------------------------------------------------

void ViewController::beginAppearance(bool appearing, bool animated) {
    auto keep = weak_from_this().lock();
    if (appearing) {
        // A repeated begin in the same direction is ignored, so the will-callbacks run once per
        // transition.
        if (appearance_ == Appearance::Visible || appearance_ == Appearance::Appearing) return;
        view();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Hidden || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // The list is copied because callbacks may add or remove children. Only children whose views
    // sit inside this view are told.
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) {
        if (child->view_ && view_ && child->view_->isDescendantOf(view_.get()))
            child->beginAppearance(appearing, animated);
    }
}

void ViewController::endAppearance(bool animated) {
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Visible;
        viewDidAppear(animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Hidden;
        viewDidDisappear(animated);
    } else {
        return;
    }
    // Every child is asked; a child not in Appearing or Disappearing returns at once.
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_))
        child->endAppearance(animated);
}

void ViewController::viewWillMoveToWindow(Window* oldWindow, Window* newWindow) {
    // The will/did pair fires only when the view enters or leaves a window (not when it moves
    // between windows), and only while the parent forwards appearance and is Visible.
    if (!parent_ || !parent_->shouldAutomaticallyForwardAppearanceMethods()) return;
    if (parent_->appearance_ != Appearance::Visible) return;
    if (newWindow && !oldWindow)
        beginAppearance(true, false);
    else if (!newWindow && oldWindow)
        beginAppearance(false, false);
}

void ViewController::viewDidMoveToWindow(Window* oldWindow, Window* newWindow) {
    if (!parent_ || !parent_->shouldAutomaticallyForwardAppearanceMethods()) return;
    if (parent_->appearance_ != Appearance::Visible) return;
    if (bool(newWindow) != bool(oldWindow)) endAppearance(false);
}

Responder* ViewController::nextResponder() const {
    // Inside a view tree, responses go to the superview; a root view that is not placed hands them
    // to the parent controller.
    if (view_ && view_->superview()) return view_->superview();
    return parent_;
}

// --- presentation -----------------------------------------------------------------------------------

ViewController* ViewController::farthestParent() const {
    // Climbs parent_ to the root of the containment tree, where the presentation state is kept.
    auto* c = const_cast<ViewController*>(this);
    while (c->parent_) c = c->parent_;
    return c;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    return farthestParent()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    return farthestParent()->presenting_.lock();
}

void ViewController::finishPresentationTransition() {
    auto t = transition_;
    if (!t || t->done) return;
    t->done = true;
    // transition_ is cleared before `finish` runs, so a present or dismiss started inside `finish`
    // does not find this transition still pending.
    transition_.reset();
    auto finish = std::move(t->finish);
    if (finish) finish();
}

void ViewController::runTransition(std::shared_ptr<Transition> transition, bool animated,
                                   const std::function<void()>& changes) {
    transition_ = transition;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Holds the controller weakly. It resets transition_ only if that still points to this
    // transition, because a newer one may have taken its place.
    auto complete = [weakSelf, transition](bool) {
        if (transition->done) return;
        transition->done = true;
        if (auto self = weakSelf.lock(); self && self->transition_ == transition) self->transition_.reset();
        auto finish = std::move(transition->finish);
        if (finish) finish();
    };
    if (animated) {
        Animation::animate(kTransitionDuration, changes, complete);
    } else {
        Animation::performWithoutAnimation(changes);
        // Without animation the changes apply and `finish` runs before this returns.
        complete(true);
    }
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             Completion completion) {
    if (!controller) return;
    ViewController* host = farthestParent();
    auto self = host->weak_from_this().lock();
    if (!self) return;
    // A presentation still sliding is finished first, so it counts in the checks below.
    host->finishPresentationTransition();
    if (host->presented_) {
        platform::log(QStringLiteral("Warning: attempt to present %1 on %2 which is already presenting %3")
                          .arg(controller->className(), host->className(), host->presented_->className()));
        return;
    }
    // Refused: the host itself, a child controller, or one that is already presented.
    if (controller.get() == host || controller->parent_ || controller->presenting_.lock()) {
        platform::log(QStringLiteral("Warning: %1 is already on screen and cannot be presented")
                          .arg(controller->className()));
        return;
    }
    Window* window = host->view_ ? host->view_->window() : nullptr;
    if (!window) {
        platform::log(
            QStringLiteral("Warning: attempt to present %1 on %2 whose view is not in the window hierarchy")
                .arg(controller->className(), host->className()));
        return;
    }
    controller->noteClassName();
    host->presented_ = controller;
    controller->presenting_ = self;
    controller->beingPresented_ = true;
    const ViewPtr& shown = controller->view();  // loaded before the appearance calls, as on the platform
    const Rect bounds = window->bounds();
    shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);

    auto transition = std::make_shared<Transition>();
    std::weak_ptr<ViewController> weakHost = self;
    ViewPtr hostView = host->view_;
    // Holds the presented controller strongly until the slide ends. The host's view is removed
    // only if the host still presents this controller and that view is still in a window.
    transition->finish = [weakHost, controller, hostView, animated, completion = std::move(completion)] {
        controller->beingPresented_ = false;
        auto presenter = weakHost.lock();
        if (presenter) presenter->endAppearance(animated);
        controller->endAppearance(animated);
        // The covered screen leaves the window, as on the platform; dismissal brings it back.
        if (presenter && presenter->presented_ == controller && hostView->window())
            hostView->removeFromSuperview();
        if (completion) completion();
    };

    // Will-callbacks run before the view is placed: the host starts disappearing and the new
    // screen starts appearing.
    host->beginAppearance(false, animated);
    controller->beginAppearance(true, animated);
    window->insertSubviewAbove(shown, hostView.get());
    Animation::performWithoutAnimation(
        [&] { shown->setFrame(animated ? bounds.offsetBy(0, bounds.height()) : bounds); });
    window->updateStatusBarAppearance();
    host->runTransition(transition, animated, [shown, bounds] { shown->setFrame(bounds); });
}

void ViewController::dismiss(bool animated, Completion completion) {
    // Called on the presenter, this dismisses what it shows; called on a presented controller, it
    // asks that controller's presenter.
    ViewController* host = farthestParent();
    if (host->presented_) {
        host->dismissPresented(animated, std::move(completion));
    } else if (auto presenter = host->presenting_.lock()) {
        presenter->dismissPresented(animated, std::move(completion));
    }
}

void ViewController::dismissPresented(bool animated, Completion completion) {
    if (transition_ && !transition_->done) {
        // Any pending presentation is finished first; a dismissal already sliding makes this call
        // a no-op.
        if (transition_->dismissal) return;  // already on its way out
        finishPresentationTransition();
    }
    if (!presented_) return;
    auto self = shared_from_this();
    // Every screen presented above this one goes; only the topmost is seen sliding away.
    std::vector<std::shared_ptr<ViewController>> chain;
    // Finishes each controller's own pending transition while collecting the stack from the first
    // presented screen up to the topmost.
    for (auto p = presented_; p; p = p->presented_) {
        p->finishPresentationTransition();
        chain.push_back(p);
    }
    auto topmost = chain.back();
    for (auto& c : chain) c->beingDismissed_ = true;
    Window* window = topmost->view_ ? topmost->view_->window() : nullptr;

    auto transition = std::make_shared<Transition>();
    transition->dismissal = true;
    std::weak_ptr<ViewController> weakSelf = self;
    // `finish` takes the topmost screen off and ends its appearance, then the presenter's. After
    // that it takes off every view in the stack and clears each link, the presenter's last.
    transition->finish = [weakSelf, chain, animated, completion = std::move(completion)] {
        const auto& leaving = chain.back();
        if (leaving->view_) leaving->view_->removeFromSuperview();
        leaving->endAppearance(animated);
        auto presenter = weakSelf.lock();
        if (presenter) presenter->endAppearance(animated);
        for (auto& c : chain) {
            if (c->view_) c->view_->removeFromSuperview();
            c->beingDismissed_ = false;
            c->presenting_.reset();
            c->presented_.reset();
        }
        if (presenter) {
            presenter->presented_.reset();
            if (presenter->view_ && presenter->view_->window())
                presenter->view_->window()->updateStatusBarAppearance();
        }
        if (completion) completion();
    };

    topmost->beginAppearance(false, animated);
    beginAppearance(true, animated);
    // At the end of the presentation, the presenter's view was taken off the window; it is put
    // back just beneath the sliding screen so it shows as that screen moves away.
    if (window && view_ && !view_->superview()) window->insertSubviewBelow(view_, topmost->view_.get());
    const ViewPtr topView = topmost->view_;
    runTransition(transition, animated, [topView] {
        if (!topView) return;
        const Rect f = topView->frame();
        // Slides the top view down by its own height; for a frame 0,0,390,844 it ends at y 844.
        topView->setFrame(f.offsetBy(0, f.height()));
    });
}

}  // namespace ui
