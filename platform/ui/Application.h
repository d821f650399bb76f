// The application object: one per run, holding the app delegate, the application state, the icon
// badge, the status bar's app-wide settings and what the app asked of the system (URLs to open,
// notification registrations), which tests read. The platform's events (launch, going to the
// background and back, termination, memory warnings, remote notifications, URLs from other apps) are
// driven by the desktop host and by tests through the calls under "events"; each tells the delegate
// and posts the lifecycle notification, as the platform does. Main thread only.
#pragma once

#include "Window.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

enum UserNotificationType : unsigned {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1 << 0,
    UserNotificationTypeSound = 1 << 1,
    UserNotificationTypeAlert = 1 << 2,
};

struct UserNotificationAction {
    enum class Activation { Foreground, Background };
    QString identifier;
    QString title;
    Activation activationMode = Activation::Background;
    bool authenticationRequired = false;
    bool destructive = false;
};

// A category of notifications with the actions offered for it (the default action context).
struct UserNotificationCategory {
    QString identifier;
    std::vector<UserNotificationAction> actions;
};

struct UserNotificationSettings {
    unsigned types = UserNotificationTypeNone;
    std::vector<UserNotificationCategory> categories;
};

class Application;

// The app's side of the application: every call has an empty default body.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application&, const QVariantMap& /*launchOptions*/) {
        return true;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const QByteArray& /*token*/) {
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const QString& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application&, const QVariantMap& /*payload*/) {}
    // A URL opened by another app; the default hands it to handleOpenURL().
    virtual bool openURL(Application& app, const QUrl& url, const QString& /*sourceApplication*/,
                         const QVariant& /*annotation*/) {
        return handleOpenURL(app, url);
    }
    virtual bool handleOpenURL(Application&, const QUrl& /*url*/) { return false; }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
};

class Application {
  public:
    static Application& shared();

    // The app delegate lives as long as the application holds it.
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Inactive until launched, then active; background while the window is hidden.
    ApplicationState applicationState() const { return state_; }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number; }
    void cancelAllLocalNotifications() { ++cancelAllCount_; }
    // How often the app cancelled all local notifications.
    int cancelAllLocalNotificationsCount() const { return cancelAllCount_; }

    // Records the URL and answers whether a known scheme would take it; nothing is opened.
    bool openURL(const QUrl& url);
    bool canOpenURL(const QUrl& url) const;
    // Schemes that openURL() knows besides the system's (http, https, mailto, tel, sms, itms, itms-apps).
    void addKnownURLScheme(const QString& scheme) { extraSchemes_.push_back(scheme.toLower()); }
    const std::vector<QUrl>& openedURLs() const { return opened_; }

    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible);

    Window* keyWindow() const { return Window::keyWindow(); }
    std::vector<Window*> windows() const { return Window::windows(); }

    // Sets every window's status bar now; a screen's own answer wins at its next status bar update.
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden, bool animated = false);

    // Notification registrations, recorded (the push kit delivers the token).
    void registerUserNotificationSettings(const UserNotificationSettings& settings) { settings_ = settings; }
    std::optional<UserNotificationSettings> currentUserNotificationSettings() const { return settings_; }
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    void registerForRemoteNotificationTypes(unsigned types) {
        legacyTypes_ = types;
        ++remoteRegistrations_;
    }
    std::optional<unsigned> registeredRemoteNotificationTypes() const { return legacyTypes_; }
    int remoteNotificationRegistrationCount() const { return remoteRegistrations_; }

    // --- events ---
    // Launches: the delegate's did-finish-launching, then the app becomes active. What writes killed in
    // an earlier run left in the home is removed in the background.
    bool launch(const QVariantMap& launchOptions = {});
    void resignActive();
    // Resigns first when active.
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    void receiveMemoryWarning();
    // Tells the delegate in whatever state the app is now.
    void receiveRemoteNotification(const QVariantMap& payload);
    void deliverDeviceToken(const QByteArray& token);
    void failToRegisterForRemoteNotifications(const QString& error);
    // A URL another app opens into this one; the delegate's answer.
    bool openURLFromOtherApp(const QUrl& url, const QString& sourceApplication = {},
                             const QVariant& annotation = {});

  private:
    Application() = default;
    void post(const QString& name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    int badge_ = 0;
    int cancelAllCount_ = 0;
    std::vector<QUrl> opened_;
    std::vector<QString> extraSchemes_;
    bool networkActivity_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    std::optional<UserNotificationSettings> settings_;
    std::optional<unsigned> legacyTypes_;
    int remoteRegistrations_ = 0;
};

}  // namespace ui
