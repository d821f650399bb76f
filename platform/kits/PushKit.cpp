/*
 * Runs a push-notification kit as one shared instance that keeps its device token and tags in a
 * JSON file in the app's home and answers every call later on the main queue. Notifications arrive
 * as JSON files dropped into an inbox folder, which a file watcher drains once a handler is set.
 * Registration hands back either the device token or the set registration failure. Tag calls are
 * recorded, change the tag set and save it unless a tag failure is set, and then report that
 * failure or none.
 */
#include "platform/kits/PushKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <array>
#include <memory>

namespace kits {

namespace {
// Runs `fn` later on the main queue, unless the app was reset in between.
void answerLater(std::function<void()> fn) {
    platform::dispatchMain(platform::inThisRun(std::move(fn)));
}
}  // namespace

namespace {
platform::SharedInstance<PushKit>& instance() {
    // The watcher's callback goes through existing() rather than shared(), so a change in the
    // inbox alone never makes a new kit.
    static platform::SharedInstance<PushKit> shared;
    return shared;
}
}  // namespace

PushKit& PushKit::shared() {
    // The first call builds the kit, and its constructor reads the saved token and tags.
    return instance().get([] { return new PushKit(); });
}

PushKit::PushKit() {
    load();
}

PushKit::~PushKit() = default;

QString PushKit::inboxPath() {
    return platform::Sandbox::home() + QStringLiteral("/Library/PushKit/inbox");
}

void PushKit::setNotificationHandler(NotificationHandler onNotification) {
    onNotification_ = std::move(onNotification);
    // Only the first call makes the watcher; later calls just swap the handler and drain the
    // inbox.
    if (!inboxWatcher_) {
        const QString inbox = inboxPath();
        platform::Sandbox::createDirectory(inbox);
        inboxWatcher_ = std::make_unique<QFileSystemWatcher>(QStringList{inbox});
        QObject::connect(inboxWatcher_.get(), &QFileSystemWatcher::directoryChanged, [] {
            if (auto* kit = instance().existing()) kit->deliverInbox();
        });
    }
    // Drained at once so that files dropped before any handler was set are delivered now.
    deliverInbox();
}

void PushKit::deliverInbox() {
    const QDir inbox(inboxPath());
    // Hidden files are still being written.
    for (const QString& name : inbox.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        // Files are taken in name order, and each is removed before parsing, so an unreadable or
        // malformed file is dropped for good rather than tried again.
        QFile file(inbox.filePath(name));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        file.remove();
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (!document.isObject()) {
            platform::log(QStringLiteral("push kit: %1 is no notification; dropped").arg(name));
            continue;
        }
        // The handler is looked up when the answer runs, not now, so one set in between receives
        // it; with no handler, the notification is lost.
        answerLater([payload = document.object().toVariantMap()] {
            auto& kit = shared();
            if (kit.onNotification_) kit.onNotification_(payload);
        });
    }
}

QString PushKit::statePath() {
    return platform::Sandbox::home() + QStringLiteral("/Library/PushKit/device.json");
}

void PushKit::load() {
    const auto bytes = platform::Sandbox::read(statePath());
    if (!bytes) return;
    // Unparsable JSON gives an empty object, leaving the token empty and the tags unchanged.
    const QJsonObject state = QJsonDocument::fromJson(*bytes).object();
    // The token is stored as hex text; deviceToken() replaces any token that is not 32 bytes long.
    deviceToken_ = QByteArray::fromHex(state.value(QStringLiteral("token")).toString().toLatin1());
    for (const QJsonValue& tag : state.value(QStringLiteral("tags")).toArray()) tags_.insert(tag.toString());
}

void PushKit::save() const {
    // Sorted so that the same tag set always writes the same file.
    QStringList sorted(tags_.begin(), tags_.end());
    sorted.sort();
    const QJsonObject state{{QStringLiteral("token"), QString::fromLatin1(deviceToken_.toHex())},
                            {QStringLiteral("tags"), QJsonArray::fromStringList(sorted)}};
    // On the writer: the kit answers from memory, and the caller waits for no disk.
    platform::Sandbox::writeSoon(statePath(), QJsonDocument(state).toJson());
}

QByteArray PushKit::deviceToken() {
    // 8 random 32-bit words make the 32 bytes; saved at once so later runs reuse the same token.
    if (deviceToken_.size() != 32) {
        std::array<quint32, 8> words;
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        deviceToken_ = QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words));
        save();
    }
    return deviceToken_;
}

void PushKit::startWithAppkey(const QString& appKey, const QVariantMap& launchOptions) {
    appKey_ = appKey;
    launchOptions_ = launchOptions;
    started_ = true;
}

void PushKit::registerForRemoteNotificationTypes(int types, const std::vector<Category>& categories) {
    registeredTypes_ = types;
    categories_ = categories;
    // With a failure set, only the failure handler hears back and no token is made or saved.
    if (registrationFailure_) {
        answerLater([error = *registrationFailure_] {
            auto& kit = shared();
            if (kit.onFailure_) kit.onFailure_(error);
        });
        return;
    }
    const QByteArray token = deviceToken();
    answerLater([token] {
        auto& kit = shared();
        if (kit.onToken_) kit.onToken_(token);
    });
}

void PushKit::setLogEnabled(bool enabled) {
    logEnabled_ = enabled;
}

void PushKit::setAutoAlert(bool enabled) {
    autoAlert_ = enabled;
}

void PushKit::setRegistrationHandlers(TokenHandler onToken, FailureHandler onFailure) {
    onToken_ = std::move(onToken);
    onFailure_ = std::move(onFailure);
}

void PushKit::registerDeviceToken(const QByteArray& token) {
    registeredTokens_.push_back(token);
    if (logEnabled_) platform::log(QStringLiteral("push kit: device token received"));
}

void PushKit::addTags(const QStringList& tags, Handler handler) {
    tagCalls_.push_back({TagCall::Kind::Add, tags});
    // The failure is read at call time; when set, the call is still recorded but the tags stay as
    // they were and nothing is saved.
    const std::optional<QString> error = tagFailure_;
    if (!error) {
        for (const QString& tag : tags) tags_.insert(tag);
        save();
    }
    answerLater([handler = std::move(handler), error] {
        if (handler) handler(error);
    });
}

void PushKit::addTag(const QString& tag, Handler handler) {
    addTags({tag}, std::move(handler));
}

void PushKit::removeTag(const QString& tag, Handler handler) {
    tagCalls_.push_back({TagCall::Kind::Remove, {tag}});
    const std::optional<QString> error = tagFailure_;
    if (!error) {
        tags_.remove(tag);
        save();
    }
    answerLater([handler = std::move(handler), error] {
        if (handler) handler(error);
    });
}

void PushKit::getTags(TagsHandler handler) {
    const std::optional<QString> error = tagFailure_;
    // On failure the handler gets an empty set; the middle argument is always 0.
    const QSet<QString> tags = error ? QSet<QString>() : tags_;
    answerLater([handler = std::move(handler), tags, error] {
        if (handler) handler(tags, 0, error);
    });
}

void PushKit::handleRemoteNotification(const QVariantMap& payload) {
    // Only recorded; no handler is called.
    clicks_.push_back(payload);
}

}  // namespace kits
