// The after-sign-in sequence that ends password sign-in, QQ sign-in and the sign-in that follows
// registration: the reply's user record becomes the stored signed-in user, the app hears
// "ReloadUserInfoNotify" and the stack that showed the form returns to its root. Class operations;
// main thread only.
#pragma once

#include "core/models/LocalUserInfoModelClass.h"

#include <QString>

#include <memory>

namespace ui {
class NavigationController;
}

class AfterSignIn {
  public:
    // Posted with no sender whenever the signed-in user changed.
    static inline const QString kReloadUserInfoNotify = QStringLiteral("ReloadUserInfoNotify");
    static inline const QString kSuccessText = QStringLiteral("登录成功");

    // Stores `user` (the record a sign-in reply gave, read under the key its request left with)
    // under "HLocalUserInfo", makes it the app delegate's signed-in user, shows `successText` as the
    // HUD's success (or dismisses the HUD when it is empty), posts "ReloadUserInfoNotify" and pops
    // `navigation` (when there is one) to its root, animated. A reply without a readable record
    // (null) shows the generic toast and changes nothing. Returns whether the user was signed in.
    static bool run(const std::shared_ptr<LocalUserInfoModelClass>& user, const QString& successText,
                    const std::shared_ptr<ui::NavigationController>& navigation);
};
