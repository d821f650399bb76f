// Stand-in for the push service and the push kit of another firm: the app starts it with its key,
// registers for remote notifications and gets the device token back (32 random bytes made once per
// installation and kept), hands the token to the kit, adds, removes and reads the device's tags and
// reports notification clicks. Tags and the token live in a small file of the kit in the home, as
// the real kit keeps them on its server, so they survive a restart. Notifications arrive as JSON
// files dropped into the kit's inbox folder in the home (a service on this machine writes them
// there), each delivered once, in name order, and removed. Everything is recorded for tests. Main
// thread; handlers are called later on the main queue, as the real kit answers.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;

namespace kits {

class PushKit {
  public:
    enum class Activation { Foreground, Background };
    struct Action {
        QString identifier;
        QString title;
        Activation activation = Activation::Foreground;
        bool authenticationRequired = false;
        bool destructive = false;
    };
    struct Category {
        QString identifier;
        std::vector<Action> actions;
    };

    // Notification types: badge 1, sound 2, alert 4.
    static constexpr int kBadge = 1;
    static constexpr int kSound = 2;
    static constexpr int kAlert = 4;

    using TokenHandler = std::function<void(const QByteArray& token)>;
    using FailureHandler = std::function<void(const QString& error)>;
    // The error is empty on success.
    using Handler = std::function<void(const std::optional<QString>& error)>;
    using TagsHandler =
        std::function<void(const QSet<QString>& tags, int remaining, const std::optional<QString>& error)>;

    // One request to change the device's tags, as the app made it.
    struct TagCall {
        enum class Kind { Add, Remove };
        Kind kind = Kind::Add;
        QStringList tags;
        bool operator==(const TagCall&) const = default;
    };

    static PushKit& shared();

    void startWithAppkey(const QString& appKey, const QVariantMap& launchOptions = {});
    // Asks the push service for the device token; it arrives through the registration handlers.
    void registerForRemoteNotificationTypes(int types, const std::vector<Category>& categories = {});
    void setLogEnabled(bool enabled);
    void setAutoAlert(bool enabled);
    // Where the push service delivers the token, or the failure (the application's callbacks).
    void setRegistrationHandlers(TokenHandler onToken, FailureHandler onFailure);
    // Where the push service delivers notifications (the application's receipt). From then on the
    // kit watches its inbox; what lies there already is delivered too.
    using NotificationHandler = std::function<void(const QVariantMap& payload)>;
    void setNotificationHandler(NotificationHandler onNotification);
    // The folder whose "*.json" files are notifications for this device: Library/PushKit/inbox of
    // the home. A file is read once it has its name; writers give it its name last.
    static QString inboxPath();

    void registerDeviceToken(const QByteArray& token);
    void addTags(const QStringList& tags, Handler handler = {});
    void addTag(const QString& tag, Handler handler = {});
    void removeTag(const QString& tag, Handler handler = {});
    void getTags(TagsHandler handler);
    // A notification the user chose to open.
    void handleRemoteNotification(const QVariantMap& payload);

    // What tests read.
    QString appKey() const { return appKey_; }
    QVariantMap launchOptions() const { return launchOptions_; }
    bool isStarted() const { return started_; }
    std::optional<int> registeredTypes() const { return registeredTypes_; }
    const std::vector<Category>& categories() const { return categories_; }
    bool logEnabled() const { return logEnabled_; }
    bool autoAlert() const { return autoAlert_; }
    // Every token the app handed over, in order.
    const std::vector<QByteArray>& registeredTokens() const { return registeredTokens_; }
    // The device's token as the push service gives it: made on first need, then kept.
    QByteArray deviceToken();
    QSet<QString> tags() const { return tags_; }
    const std::vector<TagCall>& tagCalls() const { return tagCalls_; }
    const std::vector<QVariantMap>& clickedNotifications() const { return clicks_; }

    // Tests make the service or the kit fail: registration, and the tag operations.
    void setRegistrationFailure(std::optional<QString> error) { registrationFailure_ = std::move(error); }
    void setTagFailure(std::optional<QString> error) { tagFailure_ = std::move(error); }

    ~PushKit();

  private:
    PushKit();
    void deliverInbox();
    void load();
    void save() const;
    static QString statePath();

    QString appKey_;
    QVariantMap launchOptions_;
    bool started_ = false;
    std::optional<int> registeredTypes_;
    std::vector<Category> categories_;
    bool logEnabled_ = false;
    bool autoAlert_ = true;
    TokenHandler onToken_;
    FailureHandler onFailure_;
    std::vector<QByteArray> registeredTokens_;
    QByteArray deviceToken_;
    QSet<QString> tags_;
    std::vector<TagCall> tagCalls_;
    std::vector<QVariantMap> clicks_;
    std::optional<QString> registrationFailure_;
    std::optional<QString> tagFailure_;
    NotificationHandler onNotification_;
    std::unique_ptr<QFileSystemWatcher> inboxWatcher_;
};

}  // namespace kits
