#include "account/AccountScreens.h"

#include "account/LoginViewController.h"
#include "frame/AppDelegate.h"

#include <memory>

void AccountScreens::install() {
    AppDelegate::setLoginViewControllerFactory([] { return std::make_shared<LoginViewController>(); });
}
