/*
 * Ends a sign-in. With a user record it stores the record, makes it the signed-in user, updates
 * the HUD, tells the app the user changed and returns the navigation stack to its root. Without a
 * record it only logs and shows the generic hint.
 */
#include "account/AfterSignIn.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/RESTError.h"
#include "frame/LumoProgressHUD.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

bool AfterSignIn::run(const std::shared_ptr<LocalUserInfoModelClass>& user, const QString& successText,
                      const std::shared_ptr<ui::NavigationController>& navigation) {
    if (!user) {
        platform::log(QStringLiteral("sign-in reply without a readable user record"));
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        return false;
    }
    // The record is stored before the notification is posted, so listeners that read the cache
    // find the new user.
    AppCache::storeUserInfo(*user);
    // The holder is the application delegate once start-up has installed it.
    AppCache::loginUserHolder().setLoginUser(user);

    if (successText.isEmpty())
        LumoProgressHUD::dismiss();
    else
        LumoProgressHUD::showSuccessWithStatus(successText);
    platform::NotificationCenter::defaultCenter().post(kReloadUserInfoNotify);
    // A null navigation leaves the screens where they are; the user is still signed in and true is
    // returned.
    if (navigation) navigation->popToRootViewController(true);
    return true;
}
