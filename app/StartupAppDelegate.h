// The application delegate as the program runs it: on launch it builds the window with the side
// drawer (the side menu on the left, the market board in the centre), starts the push kit and
// registers for remote notifications, hands the share kit its settings and clears the badge. It
// hands the push token to device registration, turns arriving notifications into the "推送消息"
// alert or the announcement they point at, clears the badge again on every return to the foreground,
// and passes URLs from other apps to the share kit, then to the QQ login kit. Held by the shared
// application for the whole run; main thread only.
#pragma once

#include "frame/AppDelegate.h"
#include "platform/ui/Alert.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class LeftBoardViewController;

class StartupAppDelegate : public AppDelegate, public ui::AlertViewDelegate {
  public:
    static inline const QString kNotificationCategory = QStringLiteral("category1");
    static inline const QString kAlertTitle = QStringLiteral("推送消息");
    static inline const QStringList kHiddenSharePlatforms = {"qq", "qzone", "wxsession", "wxtimeline"};

    StartupAppDelegate() = default;

    // --- the platform's callbacks ---
    bool didFinishLaunchingWithOptions(ui::Application& app, const QVariantMap& launchOptions) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& app,
                                                          const QByteArray& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(ui::Application& app,
                                                          const QString& error) override;
    void didReceiveRemoteNotification(ui::Application& app, const QVariantMap& payload) override;
    bool openURL(ui::Application& app, const QUrl& url, const QString& sourceApplication,
                 const QVariant& annotation) override;
    bool handleOpenURL(ui::Application& app, const QUrl& url) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    void applicationDidBecomeActive(ui::Application& app) override;
    // The answer of the "推送消息" alert: "查看" reports the click and opens the target.
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // --- start-up ---
    // The window, the drawer with the side menu and a navigation stack around the market board.
    void initMainViews();
    void registerPushKit(ui::Application& app, const QVariantMap& launchOptions);
    void registerShareKit();

    // --- push routing ---
    void pushNotificationWithInfo(const QVariantMap& payload);
    // Opens the notification's target on the stack in the drawer's centre: the announcement for
    // "type" "news"; nothing for any other type, nor for an announcement id out of range.
    void pushToVC(const QVariantMap& payload);
    // "aps" → "alert" when it is a text; empty otherwise (missing, or another kind of value).
    static QString alertText(const QVariantMap& payload);
    // The integer value of "noticid" (a text or a number): its leading digits; 0 without any;
    // nothing when the value lies beyond the range of a 64-bit integer.
    static std::optional<qint64> announcementId(const QVariantMap& payload);

    const std::shared_ptr<LeftBoardViewController>& sideMenu() const { return sideMenu_; }

  private:
    static void clearBadge(ui::Application& app);

    std::shared_ptr<LeftBoardViewController> sideMenu_;
};
