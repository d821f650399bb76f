#include "frame/BaseNavigationController.h"

#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/foundation/Device.h"

void BaseNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    setNaviBarAttrs();
}

void BaseNavigationController::setNaviBarAttrs() {
    ui::NavigationBarAppearance& look = ui::NavigationBar::appearance();
    look.titleColor = Style::kGold;
    look.titleFont = Style::kBarTitleFont;
    look.tintColor = Style::kGold;
    if (NumberText::doubleValue(platform::Device::systemVersion()) < 7.0) {
        look.backgroundImage = ui::Image::named(QStringLiteral("image_navi_bg"));
        return;
    }
    look.backgroundColor = Style::kBarRed;
    look.backgroundImage = ui::Image::named(QStringLiteral("image_navi_bg_iOS7_or_greater"));
    look.backIndicatorImage = ui::Image::named(QStringLiteral("Image_backIndicator"));
}

void BaseNavigationController::pushViewController(ControllerPtr controller, bool animated) {
    if (controller && !viewControllers().empty()) controller->setHidesBottomBarWhenPushed(true);
    ui::NavigationController::pushViewController(std::move(controller), animated);
}

void BaseNavigationController::drawerControllerDidOpen(PellDrawerController& /*drawer*/) {
    view()->setUserInteractionEnabled(false);
}

void BaseNavigationController::drawerControllerDidClose(PellDrawerController& /*drawer*/) {
    view()->setUserInteractionEnabled(true);
}
