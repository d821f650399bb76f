#include "frame/DrawerChildScreen.h"

#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ViewController.h"

namespace {

// The mixin part of a screen, found again from the screen, so that nothing installed keeps it alive.
std::shared_ptr<DrawerChildScreen> childOf(const std::weak_ptr<ui::ViewController>& screen) {
    return std::dynamic_pointer_cast<DrawerChildScreen>(screen.lock());
}

}  // namespace

void DrawerChildScreen::configureDrawerChild(ui::ViewController& screen, Pan pan) {
    setDrawer(SingleData::shared().draw());
    screenView_ = screen.view();
    const std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
    screen.navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withImage(
        ui::Image::named(QStringLiteral("Image_backIndicator")), ui::BarButtonItemStyle::Done, [weak] {
            if (auto child = childOf(weak)) child->openDrawer();
        }));
    if (pan == Pan::ForwardedToDrawer)
        screen.view()->addGestureRecognizer(
            std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
                if (auto child = childOf(weak)) child->panLeft(static_cast<ui::PanGestureRecognizer&>(g));
            }));
}

void DrawerChildScreen::openDrawer() {
    if (auto d = drawer()) d->open();
}

void DrawerChildScreen::panLeft(ui::PanGestureRecognizer& recognizer) {
    if (auto d = drawer()) d->panGestureRecognized(recognizer);
}

void DrawerChildScreen::drawerControllerWillOpen(PellDrawerController&) {
    if (auto view = screenView_.lock()) view->setUserInteractionEnabled(false);
}

void DrawerChildScreen::drawerControllerDidClose(PellDrawerController&) {
    if (auto view = screenView_.lock()) view->setUserInteractionEnabled(true);
}
