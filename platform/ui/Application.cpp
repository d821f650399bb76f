/*
 * Holds the app-wide state of one run and its lifecycle state machine. The event calls move state_
 * between Active, Inactive and Background and do nothing when the state would not change. Each
 * step calls the delegate first, then posts the matching notification on the default center. The
 * status bar and network indicator setters push their values to every open window. The URL calls
 * only record URLs and check their schemes.
 */
#include "Application.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

namespace ui {

Application& Application::shared() {
    static platform::SharedInstance<Application> shared;
    return shared.get([] { return new Application; });
}

void Application::post(const QString& name) {
    platform::NotificationCenter::defaultCenter().post(name, this);
}

bool Application::canOpenURL(const QUrl& url) const {
    static const QStringList system{"http", "https", "mailto",    "tel",
                                    "sms",  "itms",  "itms-apps", "itms-services"};
    // Schemes are compared lowercased, and addKnownURLScheme stores them lowercased too, so
    // "HTTPS" and an added "MyApp" both match. A URL with no scheme is refused.
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) return false;
    return system.contains(scheme) ||
           std::find(extraSchemes_.begin(), extraSchemes_.end(), scheme) != extraSchemes_.end();
}

bool Application::openURL(const QUrl& url) {
    // Every URL is recorded, including those that no scheme accepts.
    opened_.push_back(url);
    return canOpenURL(url);
}

void Application::setNetworkActivityIndicatorVisible(bool visible) {
    // Setting the current value again repaints nothing.
    if (visible == networkActivity_) return;
    networkActivity_ = visible;
    // Only the status bar strip is repainted: the full width of each window, kStatusBarHeight
    // tall.
    for (Window* w : Window::windows()) w->invalidate({0, 0, w->bounds().width(), kStatusBarHeight});
}

StatusBarStyle Application::statusBarStyle() const {
    // The key window's own value wins. The stored app-wide value answers only when there is no key
    // window.
    if (Window* key = Window::keyWindow()) return key->statusBarStyle();
    return statusBarStyle_;
}

// The animated flag is unused. The style is stored and set on every window at once.
void Application::setStatusBarStyle(StatusBarStyle style, bool) {
    statusBarStyle_ = style;
    for (Window* w : Window::windows()) w->setStatusBarStyle(style);
}

bool Application::isStatusBarHidden() const {
    if (Window* key = Window::keyWindow()) return key->isStatusBarHidden();
    return statusBarHidden_;
}

void Application::setStatusBarHidden(bool hidden, bool) {
    statusBarHidden_ = hidden;
    for (Window* w : Window::windows()) w->setStatusBarHidden(hidden);
}

// --- events -----------------------------------------------------------------------------------------

bool Application::launch(const QVariantMap& launchOptions) {
    // Temporary files of writes killed in an earlier run hold whole copies of what they wrote (the
    // settings with the token among them); they go now. Off the main thread, since the home may hold
    // many cached files; the writes of this run keep theirs.
    platform::dispatchGlobal(
        [home = platform::Sandbox::home()] { platform::Sandbox::removeLeftoverTemporaries(home); });
    state_ = ApplicationState::Inactive;
    // The delegate's answer is returned, but the app becomes active whatever it says.
    bool result = true;
    // Copying delegate_ keeps the delegate alive for the call, even if it replaces itself
    // meanwhile.
    if (auto d = delegate_) result = d->didFinishLaunchingWithOptions(*this, launchOptions);
    becomeActive();
    return result;
}

void Application::resignActive() {
    // Only an active app resigns, so in Inactive or Background this sends nothing.
    if (state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->applicationWillResignActive(*this);
    post(platform::notifications::kWillResignActive);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    // From Active this first sends will-resign-active. From Inactive, resignActive does nothing,
    // so only did-enter-background follows.
    resignActive();
    state_ = ApplicationState::Background;
    if (auto d = delegate_) d->applicationDidEnterBackground(*this);
    post(platform::notifications::kDidEnterBackground);
}

void Application::enterForeground() {
    // The app lands in Inactive; becomeActive() completes the move to Active.
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_) d->applicationWillEnterForeground(*this);
    post(platform::notifications::kWillEnterForeground);
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    // Starting from Background: will-enter-foreground leaves the app Inactive, then it turns
    // Active and did-become-active follows. The delegate sees both steps in that order.
    if (state_ == ApplicationState::Background) enterForeground();
    state_ = ApplicationState::Active;
    if (auto d = delegate_) d->applicationDidBecomeActive(*this);
    post(platform::notifications::kDidBecomeActive);
}

void Application::terminate() {
    // The state is left as it is; only the delegate and observers hear of it.
    if (auto d = delegate_) d->applicationWillTerminate(*this);
    post(platform::notifications::kWillTerminate);
}

void Application::receiveMemoryWarning() {
    if (auto d = delegate_) d->applicationDidReceiveMemoryWarning(*this);
    post(platform::notifications::kDidReceiveMemoryWarning);
}

void Application::receiveRemoteNotification(const QVariantMap& payload) {
    // This call and the two token calls post no notification.
    if (auto d = delegate_) d->didReceiveRemoteNotification(*this, payload);
}

void Application::deliverDeviceToken(const QByteArray& token) {
    if (auto d = delegate_) d->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::failToRegisterForRemoteNotifications(const QString& error) {
    if (auto d = delegate_) d->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

bool Application::openURLFromOtherApp(const QUrl& url, const QString& sourceApplication,
                                      const QVariant& annotation) {
    auto d = delegate_;
    // False when there is no delegate; otherwise the delegate's own answer.
    return d && d->openURL(*this, url, sourceApplication, annotation);
}

}  // namespace ui
