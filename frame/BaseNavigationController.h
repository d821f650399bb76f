// The app's navigation stack: every stack of the app (the drawer's centre and every modal stack) is
// one. It gives all bars the app's look, marks pushed screens to hide a bottom bar, keeps the app in
// portrait, and stops taking touches while the side drawer is open, so that a touch on the uncovered
// strip of the centre reaches the drawer. Owned by the drawer (as its centre) or by the screen that
// presents it; main thread only.
#pragma once

#include "frame/PellDrawerControllerChild.h"
#include "platform/ui/NavigationController.h"

class BaseNavigationController : public ui::NavigationController,
                                 public PellDrawerControllerChild,
                                 public PellDrawerControllerPresenting {
  public:
    BaseNavigationController() = default;
    explicit BaseNavigationController(ControllerPtr root) : ui::NavigationController(std::move(root)) {}

    // Sets the look that every navigation bar of the app takes from now on.
    void viewDidLoad() override;
    static void setNaviBarAttrs();

    // A screen pushed above the root is marked to hide a bottom bar.
    void pushViewController(ControllerPtr controller, bool animated) override;

    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskPortrait; }
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::Portrait;
    }

    // Inert from the end of opening to the end of closing; during the opening slide the screen still
    // takes touches.
    void drawerControllerDidOpen(PellDrawerController& drawer) override;
    void drawerControllerDidClose(PellDrawerController& drawer) override;
};
