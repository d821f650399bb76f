// Broadcasts of named events inside the app (sign-in changed, keyboard frames, app lifecycle).
// Observers are tied to an owner: when the owner is destroyed its observations end, so no callback
// ever reaches an object that has gone. Main thread only.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    const void* object = nullptr;  // the sender, compared by identity only
    QVariantMap userInfo;
};

class NotificationCenter {
  public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Observes `name` posted by `sender` (any sender when null) for as long as `owner` lives.
    void addObserver(const std::shared_ptr<const void>& owner, const QString& name, Callback callback,
                     const void* sender = nullptr);
    // For owners not held by shared_ptr: they must call removeObserver(owner) before they go.
    void addObserver(const void* owner, const QString& name, Callback callback, const void* sender = nullptr);

    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const QString& name);

    void post(const QString& name, const void* sender = nullptr, const QVariantMap& userInfo = {});

    std::size_t observerCount() const;
    void removeAll();

  private:
    struct Entry {
        const void* owner;
        std::weak_ptr<const void> weakOwner;
        bool tracksLifetime;
        QString name;
        const void* sender;
        std::shared_ptr<Callback> callback;
    };
    void prune();
    std::vector<Entry> entries_;
};

// Names posted by the platform stand-ins.
namespace notifications {
inline const QString kDidReceiveMemoryWarning =
    QStringLiteral("UIApplicationDidReceiveMemoryWarningNotification");
inline const QString kWillResignActive = QStringLiteral("UIApplicationWillResignActiveNotification");
inline const QString kDidEnterBackground = QStringLiteral("UIApplicationDidEnterBackgroundNotification");
inline const QString kWillEnterForeground = QStringLiteral("UIApplicationWillEnterForegroundNotification");
inline const QString kDidBecomeActive = QStringLiteral("UIApplicationDidBecomeActiveNotification");
inline const QString kWillTerminate = QStringLiteral("UIApplicationWillTerminateNotification");
// The device turned. The app is laid out upright only, so nothing posts it but tests.
inline const QString kDeviceOrientationDidChange = QStringLiteral("UIDeviceOrientationDidChangeNotification");
}  // namespace notifications

}  // namespace platform
