/*
 * Installs the frame, the account screens and the screen openers, then the delegate, before launch
 * runs the delegate's start-up. The window returned comes from that start-up.
 */
#include "app/Startup.h"

#include "account/AccountScreens.h"
#include "app/AppScreens.h"
#include "app/StartupAppDelegate.h"
#include "core/AppCache.h"
#include "frame/AppFrame.h"
#include "frame/SingleData.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

std::shared_ptr<ui::Window> startApplication() {
    AppFrame::install();
    AccountScreens::install();
    AppScreens::installOpeners();
    auto delegate = std::make_shared<StartupAppDelegate>();
    AppDelegate::install(delegate);
    ui::Application::shared().launch();
    return delegate->window();
}

void stopApplication() {
    ui::Application& app = ui::Application::shared();
    app.terminate();
    // What the app stored is on disk before the process ends.
    platform::Sandbox::finishWrites();
    SingleData::shared().setDraw(nullptr);
    AppCache::setLoginUserHolder(nullptr);
    // The delegate goes last, after the holders of the drawer and the login user.
    app.setDelegate(nullptr);
}
