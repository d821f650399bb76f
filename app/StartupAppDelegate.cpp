#include "app/StartupAppDelegate.h"

#include "BuildConfig.h"
#include "account/VeskImagePicker.h"
#include "app/AppScreens.h"
#include "app/DeviceRegistration.h"
#include "app/LeftBoardViewController.h"
#include "core/NumberText.h"
#include "core/ServiceConfig.h"
#include "frame/BaseNavigationController.h"
#include "frame/VTAlertView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/kits/PushKit.h"
#include "platform/kits/QQLoginKit.h"
#include "platform/kits/ShareKit.h"

#include <optional>

namespace {

constexpr int kNotificationTypes = kits::PushKit::kBadge | kits::PushKit::kSound | kits::PushKit::kAlert;

// The integer value of a text or a number, read as the platform reads one: leading spaces, an
// optional sign and the digits that follow; 0 when there are none. A number (or a text's digits)
// beyond the range of a 64-bit integer has none: nothing.
std::optional<qint64> integerValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return NumberText::integerInRange(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return 0;
    // -2^63 and 2^63 are exact doubles, and whatever lies from the one up to the other truncates
    // into range; not-a-number fails both tests.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return std::nullopt;
    return qint64(number);
}

kits::PushKit::Category notificationCategory() {
    kits::PushKit::Action confirm;
    confirm.identifier = QStringLiteral("action1_identifier");
    confirm.title = QStringLiteral("确认");
    confirm.activation = kits::PushKit::Activation::Foreground;
    kits::PushKit::Action refuse;
    refuse.identifier = QStringLiteral("action2_identifier");
    refuse.title = QStringLiteral("拒绝");
    refuse.activation = kits::PushKit::Activation::Background;
    refuse.authenticationRequired = true;
    refuse.destructive = true;
    return {StartupAppDelegate::kNotificationCategory, {confirm, refuse}};
}

}  // namespace

bool StartupAppDelegate::didFinishLaunchingWithOptions(ui::Application& app,
                                                       const QVariantMap& launchOptions) {
    initMainViews();
    registerPushKit(app, launchOptions);
    registerShareKit();
    clearBadge(app);
    // Photos prepared for an upload of an earlier run are of no more use.
    VeskImagePicker::clearTempFiles();
    // A launch from a notification opens nothing: the options go only to the push kit.
    return true;
}

void StartupAppDelegate::initMainViews() {
    auto navigation = std::make_shared<BaseNavigationController>(AppScreens::makeBoardScreen());
    sideMenu_ = std::make_shared<LeftBoardViewController>();
    installMainViews(sideMenu_, std::move(navigation));
}

void StartupAppDelegate::registerPushKit(ui::Application& /*app*/, const QVariantMap& launchOptions) {
    auto& kit = kits::PushKit::shared();
    // The push service answers a registration through the application's callbacks.
    kit.setRegistrationHandlers(
        [](const QByteArray& token) { ui::Application::shared().deliverDeviceToken(token); },
        [](const QString& error) { ui::Application::shared().failToRegisterForRemoteNotifications(error); });
    // The push service hands a notification to the application, which tells its delegate.
    kit.setNotificationHandler(
        [](const QVariantMap& payload) { ui::Application::shared().receiveRemoteNotification(payload); });
    kit.startWithAppkey(QString::fromUtf8(buildconfig::kPushAppKey), launchOptions);
    if (NumberText::doubleValue(platform::Device::systemVersion()) >= 8.0)
        kit.registerForRemoteNotificationTypes(kNotificationTypes, {notificationCategory()});
    else
        kit.registerForRemoteNotificationTypes(kNotificationTypes);
    kit.setLogEnabled(true);
    // The app shows its own alert for a notification that arrives in the foreground.
    kit.setAutoAlert(false);
}

void StartupAppDelegate::registerShareKit() {
    auto& kit = kits::ShareKit::shared();
    kit.setAppKey(QString::fromUtf8(buildconfig::kShareAppKey));
    kit.setWechatAppId(QString::fromUtf8(buildconfig::kWechatAppId),
                       QString::fromUtf8(buildconfig::kWechatAppSecret), ServiceConfig::baseUrl());
    kit.setSinaRedirectURL(QString::fromUtf8(buildconfig::kSinaRedirectUrl));
    kit.hideNotInstalledPlatforms(kHiddenSharePlatforms);
}

void StartupAppDelegate::clearBadge(ui::Application& app) {
    app.setApplicationIconBadgeNumber(0);
    app.cancelAllLocalNotifications();
}

void StartupAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& /*app*/,
                                                                          const QByteArray& token) {
    DeviceRegistration::didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void StartupAppDelegate::didFailToRegisterForRemoteNotificationsWithError(ui::Application& /*app*/,
                                                                          const QString& error) {
    platform::log(QStringLiteral("Error in registration. Error: %1").arg(error));
}

void StartupAppDelegate::applicationWillEnterForeground(ui::Application& app) {
    clearBadge(app);
}

void StartupAppDelegate::applicationDidBecomeActive(ui::Application& app) {
    clearBadge(app);
}

void StartupAppDelegate::didReceiveRemoteNotification(ui::Application& app, const QVariantMap& payload) {
    clearBadge(app);
    switch (app.applicationState()) {
        case ui::ApplicationState::Inactive:
            // The user opened the notification.
            pushNotificationWithInfo(payload);
            break;
        case ui::ApplicationState::Active: {
            auto self = std::static_pointer_cast<StartupAppDelegate>(shared_from_this());
            auto alert = std::make_shared<VTAlertView>(
                kAlertTitle, alertText(payload), std::weak_ptr<ui::AlertViewDelegate>(self),
                QStringLiteral("取消"), QStringList{QStringLiteral("查看")});
            alert->setData(payload);
            alert->show();
            break;
        }
        case ui::ApplicationState::Background:
            break;
    }
}

void StartupAppDelegate::clickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (index != 1) return;
    auto* pushAlert = dynamic_cast<VTAlertView*>(&alert);
    if (!pushAlert) return;
    const QVariantMap payload = pushAlert->data().toMap();
    kits::PushKit::shared().handleRemoteNotification(payload);
    pushToVC(payload);
}

void StartupAppDelegate::pushNotificationWithInfo(const QVariantMap& payload) {
    pushToVC(payload);
}

void StartupAppDelegate::pushToVC(const QVariantMap& payload) {
    const QVariant type = payload.value(QStringLiteral("type"));
    if (type.typeId() != QMetaType::QString || type.toString() != u"news") return;
    const std::optional<qint64> id = announcementId(payload);
    if (!id) {
        platform::log(
            QStringLiteral("push: a \"noticid\" beyond the range of an announcement id opens nothing"));
        return;
    }
    auto screen = AppScreens::makeAnnounceDetailScreen(*id, alertText(payload));
    if (!screen || !rootNavigationController()) return;
    // Above whatever the centre shows now, whether the drawer is open or closed.
    rootNavigationController()->pushViewController(std::move(screen), true);
}

QString StartupAppDelegate::alertText(const QVariantMap& payload) {
    const QVariant alert = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert"));
    return alert.typeId() == QMetaType::QString ? alert.toString() : QString();
}

std::optional<qint64> StartupAppDelegate::announcementId(const QVariantMap& payload) {
    return integerValue(payload.value(QStringLiteral("noticid")));
}

bool StartupAppDelegate::openURL(ui::Application& app, const QUrl& url, const QString& /*sourceApplication*/,
                                 const QVariant& /*annotation*/) {
    return handleOpenURL(app, url);
}

bool StartupAppDelegate::handleOpenURL(ui::Application& /*app*/, const QUrl& url) {
    if (kits::ShareKit::shared().handleOpenURL(url)) return true;
    return kits::QQLoginKit::handleOpenURL(url);
}
