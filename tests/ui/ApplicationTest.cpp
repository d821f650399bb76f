#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct RecordingDelegate : ApplicationDelegate {
    QStringList calls;
    QVariantMap launchOptions;
    bool didFinishLaunchingWithOptions(Application& app, const QVariantMap& options) override {
        launchOptions = options;
        calls << QStringLiteral("launch in state %1").arg(int(app.applicationState()));
        return true;
    }
    void applicationWillResignActive(Application&) override { calls << "willResignActive"; }
    void applicationDidEnterBackground(Application&) override { calls << "didEnterBackground"; }
    void applicationWillEnterForeground(Application&) override { calls << "willEnterForeground"; }
    void applicationDidBecomeActive(Application&) override { calls << "didBecomeActive"; }
    void applicationWillTerminate(Application&) override { calls << "willTerminate"; }
    void applicationDidReceiveMemoryWarning(Application&) override { calls << "memoryWarning"; }
    void didReceiveRemoteNotification(Application& app, const QVariantMap& payload) override {
        calls << QStringLiteral("notification %1 in state %2")
                     .arg(payload.value("type").toString())
                     .arg(int(app.applicationState()));
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const QByteArray& token) override {
        calls << "token " + token.toHex();
    }
    bool handleOpenURL(Application&, const QUrl& url) override { return url.scheme() == "vantorel"; }
};

// Lifecycle notifications as they are posted, by short name.
void observeLifecycle(const std::shared_ptr<QStringList>& seen) {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name :
         {platform::notifications::kWillResignActive, platform::notifications::kDidEnterBackground,
          platform::notifications::kWillEnterForeground, platform::notifications::kDidBecomeActive,
          platform::notifications::kWillTerminate, platform::notifications::kDidReceiveMemoryWarning}) {
        center.addObserver(std::static_pointer_cast<const void>(seen), name,
                           [seen](const platform::Notification& n) {
                               seen->append(QString(n.name).remove("UIApplication").remove("Notification"));
                           });
    }
}

}  // namespace

TEST(Application, LifecycleEventsReachTheDelegateAndTheNotificationCentreInOrder) {
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    auto posted = std::make_shared<QStringList>();
    observeLifecycle(posted);
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);

    EXPECT_TRUE(app.launch({{"remote", true}}));
    EXPECT_EQ(delegate->launchOptions.value("remote"), QVariant(true));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.receiveRemoteNotification({{"type", "news"}});
    app.becomeActive();
    app.receiveMemoryWarning();
    app.enterBackground();
    app.terminate();
    EXPECT_EQ(delegate->calls,
              (QStringList{"launch in state 1", "didBecomeActive", "willResignActive", "didEnterBackground",
                           "notification news in state 2", "willEnterForeground", "didBecomeActive",
                           "memoryWarning", "willResignActive", "didEnterBackground", "willTerminate"}));
    EXPECT_EQ(*posted, (QStringList{"DidBecomeActive", "WillResignActive", "DidEnterBackground",
                                    "WillEnterForeground", "DidBecomeActive", "DidReceiveMemoryWarning",
                                    "WillResignActive", "DidEnterBackground", "WillTerminate"}));
}

TEST(Application, RecordsWhatTheAppAsksOfTheSystem) {
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(0);
    app.cancelAllLocalNotifications();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app.cancelAllLocalNotificationsCount(), 1);

    EXPECT_TRUE(app.openURL(
        QUrl("itms-apps://itunes.example.com/WebObjects/MZStore.woa/wa/viewSoftwareUpdate?id=1")));
    EXPECT_FALSE(app.openURL(QUrl("weixin://dl/")));
    app.addKnownURLScheme("weixin");
    EXPECT_TRUE(app.canOpenURL(QUrl("weixin://dl/")));
    EXPECT_EQ(app.openedURLs().size(), 2u);

    // A URL from another app reaches the handler through the default open-URL call.
    EXPECT_TRUE(app.openURLFromOtherApp(QUrl("vantorel://login"), "com.example.qq"));
    EXPECT_FALSE(app.openURLFromOtherApp(QUrl("other://x")));

    UserNotificationSettings settings;
    settings.types = UserNotificationTypeBadge | UserNotificationTypeSound | UserNotificationTypeAlert;
    settings.categories.push_back(
        {"category1", {{"action1_identifier", "确认", UserNotificationAction::Activation::Foreground}}});
    app.registerUserNotificationSettings(settings);
    app.registerForRemoteNotifications();
    ASSERT_TRUE(app.currentUserNotificationSettings());
    EXPECT_EQ(app.currentUserNotificationSettings()->types, 7u);
    EXPECT_EQ(app.remoteNotificationRegistrationCount(), 1);
    app.deliverDeviceToken(QByteArray::fromHex("0a0b"));
    EXPECT_EQ(delegate->calls.last(), "token 0a0b");
}

TEST(Application, TheDesktopWindowHiddenAndShownIsTheBackgroundAndTheForeground) {
    auto& app = Application::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    app.launch();
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    HostWidget host(window);
    host.show();
    host.hide();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    host.show();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    host.close();
    EXPECT_EQ(delegate->calls.mid(2),
              (QStringList{"willResignActive", "didEnterBackground", "willEnterForeground", "didBecomeActive",
                           "willResignActive", "didEnterBackground", "willTerminate"}));
}

TEST(Application, StatusBarSettingsReachTheWindows) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto& app = Application::shared();
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    EXPECT_EQ(window->statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);
    app.setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
    EXPECT_EQ(app.keyWindow(), window.get());
}
