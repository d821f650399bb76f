#include "account/AfterSignIn.h"

#include "frame/LumoProgressHUD.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/FieldKey.h"
#include "core/RESTError.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

#include <QJsonDocument>
#include <QJsonObject>

std::shared_ptr<LocalUserInfoModelClass> AfterSignIn::userFromPayload(const QJsonValue& payload,
                                                                      const FieldKey& key) {
    const QJsonObject data = payload.toObject();
    const QJsonValue sealed = data.value(QStringLiteral("user_info"));
    if (!sealed.isString()) return nullptr;
    const std::optional<QString> opened = key.decrypt(sealed.toString());
    if (!opened) return nullptr;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(opened->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return nullptr;

    auto user = JSONModel::initWithDictionary<LocalUserInfoModelClass>(document.object());
    // The token travels beside the record, not in it; kept in the text form the reply gave.
    user->setValue(data.value(QStringLiteral("token")), QStringLiteral("token"));
    return user;
}

bool AfterSignIn::run(const QJsonValue& payload, const FieldKey& key, const QString& successText,
                      const std::shared_ptr<ui::NavigationController>& navigation) {
    auto user = userFromPayload(payload, key);
    if (!user) {
        platform::log(QStringLiteral("sign-in reply without a readable user record"));
        AppUtils::sharedAppUtilsInstance().showHint(RESTError::kGenericHint);
        return false;
    }
    AppCache::cacheObject(*user, AppCache::kUserInfoKey);
    // The holder is the application delegate once start-up has installed it.
    AppCache::loginUserHolder().setLoginUser(user);

    if (successText.isEmpty())
        LumoProgressHUD::dismiss();
    else
        LumoProgressHUD::showSuccessWithStatus(successText);
    platform::NotificationCenter::defaultCenter().post(kReloadUserInfoNotify);
    if (navigation) navigation->popToRootViewController(true);
    return true;
}
