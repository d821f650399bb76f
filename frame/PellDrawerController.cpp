#include "frame/PellDrawerController.h"

#include "core/NumberText.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Animation.h"

namespace {

ui::Rect withX(ui::Rect frame, double x) {
    frame.origin.x = x;
    return frame;
}

}  // namespace

std::shared_ptr<PellDrawerController> PellDrawerController::initWithLeftViewController(
    std::shared_ptr<ui::ViewController> left, std::shared_ptr<ui::ViewController> center) {
    std::shared_ptr<PellDrawerController> drawer(
        new PellDrawerController(std::move(left), std::move(center)));
    drawer->tellChildDrawer(drawer->left_.get(), true);
    drawer->tellChildDrawer(drawer->center_.get(), true);
    return drawer;
}

PellDrawerController::PellDrawerController(std::shared_ptr<ui::ViewController> left,
                                           std::shared_ptr<ui::ViewController> center)
    : left_(std::move(left)), center_(std::move(center)) {}

PellDrawerController::~PellDrawerController() = default;

void PellDrawerController::tellChildDrawer(ui::ViewController* child, bool attached) {
    auto* adopting = dynamic_cast<PellDrawerControllerChild*>(child);
    if (!adopting) return;
    std::weak_ptr<PellDrawerController> self;
    if (attached) self = std::static_pointer_cast<PellDrawerController>(shared_from_this());
    adopting->setDrawer(self);
}

void PellDrawerController::forEachChildHook(
    const std::function<void(PellDrawerControllerPresenting&)>& hook) {
    // Held here, so that a hook that swaps the centre does not pull the child away under the call.
    const auto left = left_;
    const auto center = center_;
    if (auto* presenting = dynamic_cast<PellDrawerControllerPresenting*>(left.get())) hook(*presenting);
    if (auto* presenting = dynamic_cast<PellDrawerControllerPresenting*>(center.get())) hook(*presenting);
}

// --- view -------------------------------------------------------------------------------------------

void PellDrawerController::loadView() {
    auto root = std::make_shared<ui::View>(ui::screenBounds());
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(root);
}

void PellDrawerController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect bounds = view()->bounds();
    leftView_ = std::make_shared<ui::View>(bounds);
    leftView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    centerView_ = std::make_shared<PellDropShadowView>(bounds);
    centerView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(centerView_);
    addCenterViewController();
    setupGestureRecognizers();
}

void PellDrawerController::addCenterViewController() {
    if (!center_) return;
    addChildViewController(center_);
    center_->view()->setFrame(view()->bounds());
    centerView_->addSubview(center_->view());
    center_->didMoveToParentViewController(this);
}

void PellDrawerController::setupGestureRecognizers() {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    tap_ = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<PellDrawerController>(weakSelf.lock()))
            self->tapGestureRecognized(g);
    });
    pan_ = std::make_shared<ui::PanGestureRecognizer>([weakSelf](ui::GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<PellDrawerController>(weakSelf.lock()))
            self->panGestureRecognizedCenter(static_cast<ui::PanGestureRecognizer&>(g));
    });
    pan_->maximumNumberOfTouches = 1;
    pan_->setDelegate(std::static_pointer_cast<PellDrawerController>(shared_from_this()));
    centerView_->addGestureRecognizer(pan_);
}

ui::ViewController* PellDrawerController::childViewControllerForStatusBarStyle() const {
    return drawerState_ == PellDrawerState::Opening ? left_.get() : center_.get();
}

ui::ViewController* PellDrawerController::childViewControllerForStatusBarHidden() const {
    return childViewControllerForStatusBarStyle();
}

void PellDrawerController::setCenterX(double x) {
    centerView_->setFrame(withX(centerView_->frame(), x));
}

void PellDrawerController::setLeftX(double x) {
    leftView_->setFrame(withX(leftView_->frame(), x));
}

// --- phases -----------------------------------------------------------------------------------------

void PellDrawerController::willOpen() {
    view();
    drawerState_ = PellDrawerState::Opening;
    setLeftX(kLeftRestOffset);
    if (left_) {
        addChildViewController(left_);
        left_->view()->setFrame(leftView_->bounds());
        leftView_->addSubview(left_->view());
    }
    view()->insertSubviewBelow(leftView_, centerView_.get());
    forEachChildHook(
        [this](PellDrawerControllerPresenting& child) { child.drawerControllerWillOpen(*this); });
}

void PellDrawerController::didOpen() {
    if (left_) left_->didMoveToParentViewController(this);
    centerView_->addGestureRecognizer(tap_);
    drawerState_ = PellDrawerState::Open;
    forEachChildHook([this](PellDrawerControllerPresenting& child) { child.drawerControllerDidOpen(*this); });
}

void PellDrawerController::willClose() {
    view();
    if (left_) left_->willMoveToParentViewController(nullptr);
    drawerState_ = PellDrawerState::Closing;
    forEachChildHook(
        [this](PellDrawerControllerPresenting& child) { child.drawerControllerWillClose(*this); });
}

void PellDrawerController::didClose() {
    if (left_) {
        if (left_->isViewLoaded()) left_->view()->removeFromSuperview();
        left_->removeFromParentViewController();
    }
    leftView_->removeFromSuperview();
    centerView_->removeGestureRecognizer(tap_.get());
    drawerState_ = PellDrawerState::Closed;
    forEachChildHook(
        [this](PellDrawerControllerPresenting& child) { child.drawerControllerDidClose(*this); });
}

// --- animations -------------------------------------------------------------------------------------

std::uint64_t PellDrawerController::beginAnimation() {
    running_ = true;
    return ++animationId_;
}

void PellDrawerController::settleRunningAnimation() {
    if (!running_) return;
    running_ = false;
    ++animationId_;
    if (drawerState_ == PellDrawerState::Opening)
        didOpen();
    else if (drawerState_ == PellDrawerState::Closing)
        didClose();
}

void PellDrawerController::animateOpening() {
    animateDrawer(
        [this] {
            setCenterX(kDepth);
            leftView_->setFrame(view()->bounds());
        },
        kOpenDamping, kOpenVelocity, &PellDrawerController::didOpen);
}

void PellDrawerController::animateClosing() {
    animateDrawer(
        [this] {
            centerView_->setFrame(view()->bounds());
            setLeftX(kLeftRestOffset);
        },
        kCloseDamping, kCloseVelocity, &PellDrawerController::didClose);
}

void PellDrawerController::animateDrawer(const std::function<void()>& changes, double damping,
                                         double velocity, void (PellDrawerController::*finish)()) {
    const std::uint64_t id = beginAnimation();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    auto completion = [weakSelf, id, finish](bool) {
        auto self = std::static_pointer_cast<PellDrawerController>(weakSelf.lock());
        if (!self || !self->isCurrentAnimation(id)) return;
        self->running_ = false;
        (self.get()->*finish)();
    };
    if (NumberText::doubleValue(platform::Device::systemVersion()) >= 7.0) {
        ui::Animation::spring(
            kSpringDuration, 0, damping, velocity,
            [&] {
                changes();
                setNeedsStatusBarAppearanceUpdate();
            },
            completion, ui::CurveLinear);
    } else {
        ui::AnimationOptions options;
        options.curve = ui::CurveLinear;
        ui::Animation::animate(kPlainDuration, changes, completion, options);
    }
}

// --- commands ---------------------------------------------------------------------------------------

void PellDrawerController::open() {
    settleRunningAnimation();
    willOpen();
    animateOpening();
}

void PellDrawerController::close() {
    settleRunningAnimation();
    willClose();
    animateClosing();
}

void PellDrawerController::tapGestureRecognized(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() == ui::GestureRecognizer::Recognized) close();
}

void PellDrawerController::replaceCenterViewControllerWithViewController(
    std::shared_ptr<ui::ViewController> controller) {
    settleRunningAnimation();
    willClose();
    const auto leaving = center_;
    if (leaving) leaving->willMoveToParentViewController(nullptr);
    const std::uint64_t id = beginAnimation();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    ui::Animation::animate(
        kSlideOutDuration, [this] { setCenterX(view()->bounds().width()); },
        [weakSelf, id, leaving, controller](bool) {
            auto self = std::static_pointer_cast<PellDrawerController>(weakSelf.lock());
            if (!self) return;
            // The swap happens whatever came in between: the menu's choice is never lost. A newer
            // replacement may have taken the stage already; the centre leaving now is whichever is in.
            const auto old = self->center_;
            if (old) {
                if (old != leaving) old->willMoveToParentViewController(nullptr);
                self->tellChildDrawer(old.get(), false);
                if (old->isViewLoaded()) old->view()->removeFromSuperview();
                old->removeFromParentViewController();
            }
            self->center_ = controller;
            self->tellChildDrawer(controller.get(), true);
            self->addCenterViewController();
            // A drag or command that came in between now decides where the drawer goes.
            if (!self->isCurrentAnimation(id)) return;
            self->running_ = false;
            self->animateClosing();
        });
}

void PellDrawerController::reloadCenterViewControllerUsingBlock(std::function<void()> block) {
    settleRunningAnimation();
    willClose();
    const std::uint64_t id = beginAnimation();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    ui::Animation::animate(
        kSlideOutDuration, [this] { setCenterX(view()->bounds().width()); },
        [weakSelf, id, block = std::move(block)](bool) {
            auto self = std::static_pointer_cast<PellDrawerController>(weakSelf.lock());
            if (!self) return;
            if (block) block();
            if (!self->isCurrentAnimation(id)) return;
            self->running_ = false;
            self->animateClosing();
        });
}

// --- drags ------------------------------------------------------------------------------------------

bool PellDrawerController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (&recognizer != pan_.get()) return true;
    const double vx = pan_->velocityInView(view().get()).x;
    return (drawerState_ == PellDrawerState::Closed && vx > 0) ||
           (drawerState_ == PellDrawerState::Open && vx < 0);
}

void PellDrawerController::panGestureRecognized(ui::PanGestureRecognizer& recognizer) {
    followPan(recognizer, [this] {
        if (drawerState_ == PellDrawerState::Closed)
            willOpen();
        else
            willClose();
    });
}

void PellDrawerController::panGestureRecognizedCenter(ui::PanGestureRecognizer& recognizer) {
    followPan(recognizer, [this] {
        if (drawerState_ != PellDrawerState::Closed) willClose();
    });
}

template <typename Began>
void PellDrawerController::followPan(ui::PanGestureRecognizer& recognizer, Began began) {
    switch (recognizer.state()) {
        case ui::GestureRecognizer::State::Began:
            panStart_ = recognizer.locationInView(view().get());
            // A drag that catches the drawer moving starts from the phase it was heading for.
            settleRunningAnimation();
            began();
            break;
        case ui::GestureRecognizer::State::Changed:
            dragChanged(recognizer);
            break;
        case ui::GestureRecognizer::State::Ended:
            dragEnded(recognizer);
            break;
        default:
            break;
    }
}

void PellDrawerController::dragChanged(ui::PanGestureRecognizer& recognizer) {
    const double x = recognizer.locationInView(view().get()).x;
    double d = 0;
    if (drawerState_ == PellDrawerState::Opening)
        d = x - panStart_.x;
    else if (drawerState_ == PellDrawerState::Closing)
        d = kDepth - (panStart_.x - x);
    double leftX;
    if (d > kDepth) {
        d = kDepth;
        leftX = 0;
    } else if (d < 0) {
        d = 0;
        leftX = kLeftRestOffset;
    } else {
        // One point of the menu for every three of the centre.
        leftX = d * kLeftRestOffset / -kDepth + kLeftRestOffset;
    }
    ui::Animation::performWithoutAnimation([&] {
        setLeftX(leftX);
        setCenterX(d);
    });
}

void PellDrawerController::dragEnded(ui::PanGestureRecognizer& recognizer) {
    const double vx = recognizer.velocityInView(view().get()).x;
    const double width = view()->bounds().width();
    const double x = centerView_->frame().x();
    if (drawerState_ == PellDrawerState::Opening) {
        if (x == kDepth) {
            setNeedsStatusBarAppearanceUpdate();
            didOpen();
        } else if (x > width / 3 && vx > 0) {
            animateOpening();
        } else {
            didOpen();
            willClose();
            animateClosing();
        }
    } else if (drawerState_ == PellDrawerState::Closing) {
        if (x == 0) {
            setNeedsStatusBarAppearanceUpdate();
            didClose();
        } else if (x < width * 2 / 3 && vx < 0) {
            animateClosing();
        } else {
            didClose();
            const ui::Rect kept = leftView_->frame();
            willOpen();
            leftView_->setFrame(kept);
            animateOpening();
        }
    }
}
