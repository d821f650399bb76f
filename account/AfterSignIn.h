// The after-sign-in sequence that ends password sign-in, QQ sign-in and the sign-in that follows
// registration: the reply's user record becomes the stored signed-in user, the app hears
// "ReloadUserInfoNotify" and the stack that showed the form returns to its root. Class operations;
// main thread only.
#pragma once

#include "core/FieldKey.h"
#include "core/models/LocalUserInfoModelClass.h"

#include <QJsonValue>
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

    // A sign-in takes the field key as its request leaves: the reply's "user_info" is encrypted
    // under the key of the state the request was sent in, which an overlapping sign-in may have
    // changed by the time the reply arrives.
    using FieldKey = ::FieldKey;

    // The record that the payload's "user_info" (read under `key`) and "token" describe; null when
    // "user_info" is missing, does not decrypt or does not decode to a JSON object.
    static std::shared_ptr<LocalUserInfoModelClass> userFromPayload(const QJsonValue& payload,
                                                                    const FieldKey& key);

    // Stores the record under "HLocalUserInfo", makes it the app delegate's signed-in user, shows
    // `successText` as the HUD's success (or dismisses the HUD when it is empty), posts
    // "ReloadUserInfoNotify" and pops `navigation` (when there is one) to its root, animated.
    // A payload that cannot be read shows the generic toast and changes nothing. Returns whether the
    // user was signed in.
    static bool run(const QJsonValue& payload, const FieldKey& key, const QString& successText,
                    const std::shared_ptr<ui::NavigationController>& navigation);
};
