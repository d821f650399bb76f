/*
 * Registers the sign-in screen's factory with the app delegate and makes the profile screens.
 * Another user's profile is marked as another's and given the user id; the own profile keeps its
 * defaults.
 */
#include "account/AccountScreens.h"

#include "account/LoginViewController.h"
#include "account/PersonInfoViewController.h"
#include "frame/AppDelegate.h"

#include <memory>

void AccountScreens::install() {
    // Each call of the factory makes a fresh sign-in screen.
    AppDelegate::setLoginViewControllerFactory([] { return std::make_shared<LoginViewController>(); });
}

AccountScreens::Screen AccountScreens::makePersonInfoViewController(const QString& userId) {
    auto profile = std::make_shared<PersonInfoViewController>();
    profile->setIsOther(true);
    profile->setUserId(userId);
    return profile;
}

AccountScreens::Screen AccountScreens::makeOwnPersonInfoViewController() {
    return std::make_shared<PersonInfoViewController>();
}
