// What a screen at the root of the drawer's centre adds to itself: it takes the app's drawer from
// SingleData, shows the left bar button "Image_backIndicator" that opens it, may hand the drags of a
// pan on its view to the drawer, and turns its view's touches off while the drawer opens. A mixin of
// such screens (the board, help, about, the push settings); everything it installs holds the screen
// weakly. Main thread only.
#pragma once

#include "frame/PellDrawerControllerChild.h"

#include <memory>

namespace ui {
class PanGestureRecognizer;
class View;
class ViewController;
}  // namespace ui

class DrawerChildScreen : public PellDrawerControllerChild, public PellDrawerControllerPresenting {
  public:
    // Whether the screen's own view gets a pan recogniser whose drags go to the drawer.
    enum class Pan { ForwardedToDrawer, None };

    // The drawer from SingleData and the left bar button; `screen` is the controller this mixin is part
    // of, after its view loaded.
    void configureDrawerChild(ui::ViewController& screen, Pan pan);

    void openDrawer();
    void panLeft(ui::PanGestureRecognizer& recognizer);
    void drawerControllerWillOpen(PellDrawerController& drawer) override;
    void drawerControllerDidClose(PellDrawerController& drawer) override;

  private:
    std::weak_ptr<ui::View> screenView_;
};
