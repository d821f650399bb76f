// The application delegate's app-wide state: the key window, the navigation stack now in the drawer's
// centre, and the signed-in user held in memory (the core's cache reads and clears it through the
// LoginUserHolder seam). Start-up builds the window and the drawer through installMainViews; screens
// outside their own stack push onto rootNavigationController, and showLoginVC pushes the sign-in
// screen once the account screens have registered how to make it. One instance, held by the
// application; main thread only.
#pragma once

#include "core/AppCache.h"
#include "frame/BaseNavigationController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>

class PellDrawerController;

class AppDelegate : public ui::ApplicationDelegate,
                    public LoginUserHolder,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    using ScreenFactory = std::function<std::shared_ptr<ui::ViewController>()>;

    AppDelegate() = default;

    // Makes `delegate` the shared application's delegate and the core's holder of the signed-in user.
    static void install(const std::shared_ptr<AppDelegate>& delegate);
    // The shared application's delegate, when it is an AppDelegate.
    static std::shared_ptr<AppDelegate> shared();

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }

    const std::shared_ptr<BaseNavigationController>& rootNavigationController() const {
        return rootNavigation_;
    }
    void setRootNavigationController(std::shared_ptr<BaseNavigationController> navigation) {
        rootNavigation_ = std::move(navigation);
    }

    std::shared_ptr<LocalUserInfoModelClass> loginUser() const override { return loginUser_; }
    void setLoginUser(std::shared_ptr<LocalUserInfoModelClass> user) override {
        loginUser_ = std::move(user);
    }

    // The window and root drawer of start-up: a window as large as the screen, the drawer with the
    // side menu on the left and `center` in the middle, `center` as rootNavigationController, the
    // drawer in SingleData, the drawer as the window's root, light status bar, key and visible.
    std::shared_ptr<PellDrawerController> installMainViews(std::shared_ptr<ui::ViewController> sideMenu,
                                                           std::shared_ptr<BaseNavigationController> center);

    // Pushes a new sign-in screen, animated, onto rootNavigationController.
    void showLoginVC();
    // How the sign-in screen is made; set by the account screens. Until then showLoginVC only writes a
    // line to the developer log.
    static void setLoginViewControllerFactory(ScreenFactory factory);
    // A new sign-in screen, for screens that push it onto their own stack (the item detail); null
    // until the account screens registered theirs.
    static std::shared_ptr<ui::ViewController> makeLoginViewController();

  private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<BaseNavigationController> rootNavigation_;
    std::shared_ptr<LocalUserInfoModelClass> loginUser_;
};
