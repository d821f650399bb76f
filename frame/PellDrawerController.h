// The root container of the window: a centre controller (the navigation stack of the current screen)
// that slides 240 points to the right to uncover a left controller (the side menu), which slides in
// from a little to the left at a third of the centre's pace. Opened by a screen's bar button or a drag
// the screen forwards, closed by a tap on the uncovered strip of the centre or a leftward drag on it;
// swaps its centre when a menu entry is picked. One drawer exists for the run, held by the window and
// by SingleData; it owns both children, which hold it weakly. Main thread only.
#pragma once

#include "frame/PellDrawerControllerChild.h"
#include "frame/PellDropShadowView.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>

enum class PellDrawerState : unsigned { Closed = 0, Opening = 1, Open = 2, Closing = 3 };

class PellDrawerController : public ui::ViewController, public ui::GestureRecognizerDelegate {
  public:
    static constexpr double kDepth = 240;           // the centre's x when open
    static constexpr double kLeftRestOffset = -80;  // the menu's x when closed
    static constexpr double kSpringDuration = 0.5;
    static constexpr double kOpenDamping = 0.7, kOpenVelocity = 0.1;
    static constexpr double kCloseDamping = 1.0, kCloseVelocity = 0.5;
    static constexpr double kPlainDuration = 0.2;  // below system version 7, no spring
    static constexpr double kSlideOutDuration = 0.25;

    // Both children are kept; each that is a PellDrawerControllerChild is handed the drawer.
    static std::shared_ptr<PellDrawerController> initWithLeftViewController(
        std::shared_ptr<ui::ViewController> left, std::shared_ptr<ui::ViewController> center);
    ~PellDrawerController() override;

    // Slides the menu open (also when already open: the menu starts again from its resting place).
    void open();
    void close();
    // A drag that a screen forwards from its own pan recogniser: it opens and closes, and settles by
    // position and speed when released.
    void panGestureRecognized(ui::PanGestureRecognizer& recognizer);
    // The drawer's own drag on the centre, which can only close.
    void panGestureRecognizedCenter(ui::PanGestureRecognizer& recognizer);
    void tapGestureRecognized(ui::GestureRecognizer& recognizer);
    // Slides the current centre out to the right, puts the new controller in its place and closes.
    void replaceCenterViewControllerWithViewController(std::shared_ptr<ui::ViewController> controller);
    // Slides the centre out, runs the block and closes.
    void reloadCenterViewControllerUsingBlock(std::function<void()> block);

    PellDrawerState drawerState() const { return drawerState_; }
    const std::shared_ptr<ui::ViewController>& leftViewController() const { return left_; }
    const std::shared_ptr<ui::ViewController>& centerViewController() const { return center_; }
    // The menu's container: in the drawer's view only while the drawer is not closed.
    const ui::ViewPtr& leftView() const { return leftView_; }
    const std::shared_ptr<PellDropShadowView>& centerView() const { return centerView_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const { return tap_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    ui::Point panGestureStartLocation() const { return panStart_; }

    // While the menu slides open its status bar style counts; otherwise the centre's.
    ui::ViewController* childViewControllerForStatusBarStyle() const override;
    ui::ViewController* childViewControllerForStatusBarHidden() const override;

    void loadView() override;
    void viewDidLoad() override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  private:
    PellDrawerController(std::shared_ptr<ui::ViewController> left,
                         std::shared_ptr<ui::ViewController> center);

    void addCenterViewController();
    void setupGestureRecognizers();
    void willOpen();
    void didOpen();
    void willClose();
    void didClose();
    void animateOpening();
    void animateClosing();
    // One opening or closing animation: a spring on newer systems, a plain linear slide on older ones.
    // `finish` runs when it ends, unless a newer animation or a settle took over meanwhile.
    void animateDrawer(const std::function<void()>& changes, double damping, double velocity,
                       void (PellDrawerController::*finish)());
    // Ends an opening or closing animation still under way at the phase it was heading for, so that a
    // new drag or command starts from a settled state and the old completion no longer applies.
    void settleRunningAnimation();
    // Starts tracking a drawer animation; its completion applies only while the id stays current.
    std::uint64_t beginAnimation();
    bool isCurrentAnimation(std::uint64_t id) const { return running_ && id == animationId_; }
    // A pan's phases: `began` decides which way a new drag heads once any running slide is settled.
    template <typename Began>
    void followPan(ui::PanGestureRecognizer& recognizer, Began began);
    void dragChanged(ui::PanGestureRecognizer& recognizer);
    void dragEnded(ui::PanGestureRecognizer& recognizer);
    void setCenterX(double x);
    void setLeftX(double x);
    void forEachChildHook(const std::function<void(PellDrawerControllerPresenting&)>& hook);
    void tellChildDrawer(ui::ViewController* child, bool attached);

    std::shared_ptr<ui::ViewController> left_;
    std::shared_ptr<ui::ViewController> center_;
    ui::ViewPtr leftView_;
    std::shared_ptr<PellDropShadowView> centerView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    ui::Point panStart_;
    PellDrawerState drawerState_ = PellDrawerState::Closed;
    std::uint64_t animationId_ = 0;
    bool running_ = false;
};
