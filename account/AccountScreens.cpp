#include "account/AccountScreens.h"

#include "account/LoginViewController.h"
#include "frame/AppDelegate.h"
#include "platform/foundation/Log.h"

#include <memory>

void AccountScreens::install() {
    AppDelegate::setLoginViewControllerFactory([] { return std::make_shared<LoginViewController>(); });
}

std::shared_ptr<ui::ViewController> AccountScreens::makePersonInfoViewController(const QString& userId) {
    platform::log(QStringLiteral("PersonInfoViewController is not built yet; the profile of %1 does not open")
                      .arg(userId));
    return nullptr;
}
