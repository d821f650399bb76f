#include "frame/AppDelegate.h"

#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"

namespace {

AppDelegate::ScreenFactory& loginFactory() {
    static AppDelegate::ScreenFactory factory;
    static const bool registered = (platform::registerReset([] { factory = nullptr; }), true);
    (void)registered;
    return factory;
}

}  // namespace

void AppDelegate::install(const std::shared_ptr<AppDelegate>& delegate) {
    ui::Application::shared().setDelegate(delegate);
    if (delegate) AppCache::setLoginUserHolder(delegate);
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

std::shared_ptr<PellDrawerController> AppDelegate::installMainViews(
    std::shared_ptr<ui::ViewController> sideMenu, std::shared_ptr<BaseNavigationController> center) {
    window_ = std::make_shared<ui::Window>(ui::screenBounds());
    auto drawer = PellDrawerController::initWithLeftViewController(std::move(sideMenu), center);
    rootNavigation_ = center;
    // The drawer as the centre knows it, the one it has just been handed.
    SingleData::shared().setDraw(center ? center->drawer() : drawer);
    window_->setRootViewController(drawer);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    window_->makeKeyAndVisible();
    return drawer;
}

void AppDelegate::showLoginVC() {
    const ScreenFactory& factory = loginFactory();
    if (!factory) {
        platform::log(QStringLiteral("showLoginVC: no sign-in screen is registered yet"));
        return;
    }
    if (!rootNavigation_) {
        platform::log(QStringLiteral("showLoginVC: no navigation stack to push the sign-in screen onto"));
        return;
    }
    if (auto login = factory()) rootNavigation_->pushViewController(std::move(login), true);
}

std::shared_ptr<ui::ViewController> AppDelegate::makeLoginViewController() {
    const ScreenFactory& factory = loginFactory();
    return factory ? factory() : nullptr;
}

void AppDelegate::setLoginViewControllerFactory(ScreenFactory factory) {
    loginFactory() = std::move(factory);
}
