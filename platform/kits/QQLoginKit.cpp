#include "platform/kits/QQLoginKit.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"
#include "platform/kits/QQLoginSheet.h"
#include "platform/ui/Window.h"

#include <BuildConfig.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>
#include <variant>

namespace kits {

namespace {

// What the next authorisation returns instead of asking in the sheet.
using Scripted = std::variant<QQIdentity, QQLoginKit::Failure>;

struct SharedState {
    QQLoginKit::Log log;
    std::optional<Scripted> next;
    // The application id of the newest authorisation object: the scheme the QQ app returns with.
    QString appId;
};

SharedState& state() {
    static SharedState s;
    static const bool registered = (platform::registerReset([] { s = SharedState(); }), true);
    (void)registered;
    return s;
}

// Runs `fn` later on the main queue, unless the app was reset in between.
void answerLater(std::function<void()> fn) {
    platform::dispatchMain(platform::inThisRun(std::move(fn)));
}

QString randomToken() {
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex())
        .toUpper();
}

}  // namespace

QQLoginKit::QQLoginKit(const QString& appId, std::weak_ptr<QQLoginKitDelegate> delegate)
    : appId_(appId), delegate_(std::move(delegate)) {
    state().appId = appId;
}

QQLoginKit::~QQLoginKit() {
    // A sheet still asking on behalf of this object has nobody to answer to.
    if (auto sheet = sheet_.lock()) sheet->dismissWithClickedButtonIndex(QQLoginSheet::kCancelIndex, false);
}

bool QQLoginKit::authorize(const QStringList& permissions, bool inSafari) {
    if (authorizing_) return false;
    authorizing_ = true;
    state().log.authorizations.push_back({appId_, permissions, inSafari});
    std::weak_ptr<QQLoginKit> weak = weak_from_this();

    if (auto next = std::exchange(state().next, std::nullopt)) {
        answerLater([weak, answer = *next] {
            auto self = weak.lock();
            if (!self) return;
            if (const auto* identity = std::get_if<QQIdentity>(&answer))
                self->finishLogin(*identity);
            else
                self->finishFailure(std::get<Failure>(answer));
        });
        return true;
    }

    auto sheet = std::make_shared<QQLoginSheet>(
        sampleIdentity().nickname, [weak](const std::optional<QString>& nickname) {
            auto self = weak.lock();
            if (!self) return;
            if (nickname)
                self->finishLogin(self->identityForNickname(*nickname));
            else
                self->finishFailure(Failure::Cancelled);
        });
    sheet_ = sheet;
    sheet->showIn(ui::Window::keyWindow());
    return true;
}

void QQLoginKit::finishLogin(const QQIdentity& identity) {
    authorizing_ = false;
    identity_ = identity;
    const auto now = qint64(platform::Clock::current().now() * 1000);
    expiration_ = QDateTime::fromMSecsSinceEpoch(now + kTokenLifetimeSeconds * 1000, Qt::UTC);
    if (auto d = delegate_.lock()) d->didLogin();
}

void QQLoginKit::finishFailure(Failure failure) {
    authorizing_ = false;
    auto d = delegate_.lock();
    if (!d) return;
    if (failure == Failure::NoNetwork)
        d->didNotNetwork();
    else
        d->didNotLogin(failure == Failure::Cancelled);
}

bool QQLoginKit::getUserInfo() {
    if (!identity_ || identity_->accessToken.isEmpty()) return false;
    state().log.userInfoRequests.push_back(identity_->openId);
    const QQIdentity who = *identity_;
    std::weak_ptr<QQLoginKit> weak = weak_from_this();
    answerLater([weak, who] {
        auto self = weak.lock();
        if (!self) return;
        const QString avatar = who.avatarUrl;
        QQResponse reply;
        reply.jsonResponse = QJsonObject{
            {QStringLiteral("ret"), 0},
            {QStringLiteral("msg"), QString()},
            {QStringLiteral("is_lost"), 0},
            {QStringLiteral("nickname"), who.nickname},
            {QStringLiteral("gender"), QStringLiteral("男")},
            {QStringLiteral("province"), QString()},
            {QStringLiteral("city"), QString()},
            {QStringLiteral("year"), QString()},
            {QStringLiteral("figureurl"), avatar},
            {QStringLiteral("figureurl_1"), avatar},
            {QStringLiteral("figureurl_2"), avatar},
            {QStringLiteral("figureurl_qq_1"), avatar},
            {QStringLiteral("figureurl_qq_2"), avatar},
            {QStringLiteral("is_yellow_vip"), QStringLiteral("0")},
            {QStringLiteral("vip"), QStringLiteral("0")},
            {QStringLiteral("yellow_vip_level"), QStringLiteral("0")},
            {QStringLiteral("level"), QStringLiteral("0")},
            {QStringLiteral("is_yellow_year_vip"), QStringLiteral("0")},
        };
        if (auto d = self->delegate_.lock()) d->getUserInfoResponse(reply);
    });
    return true;
}

bool QQLoginKit::handleOpenURL(const QUrl& url) {
    QString appId = state().appId;
    if (appId.isEmpty()) appId = QString::fromUtf8(buildconfig::kQQAppId);
    const bool claimed =
        !appId.isEmpty() && url.scheme().toLower() == QStringLiteral("tencent") + appId.toLower();
    state().log.offeredURLs.push_back({url, claimed});
    return claimed;
}

void QQLoginKit::answerNextAuthorize(const QQIdentity& identity) {
    state().next = identity;
}

void QQLoginKit::failNextAuthorize(Failure failure) {
    state().next = failure;
}

QQIdentity QQLoginKit::identityForNickname(const QString& nickname) const {
    QQIdentity identity;
    identity.nickname = nickname;
    identity.openId = QString::fromLatin1(
        QCryptographicHash::hash((appId_ + QLatin1Char(':') + nickname).toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    identity.accessToken = randomToken();
    // A picture on the service's own host, so that running against the sample service shows one
    // without reaching out to the internet.
    identity.avatarUrl = QString::fromUtf8(buildconfig::kBaseUrl) + QStringLiteral("/images/qq_avatar.png");
    return identity;
}

QQIdentity QQLoginKit::sampleIdentity() const {
    return identityForNickname(QStringLiteral("QQ藏友"));
}

const QQLoginKit::Log& QQLoginKit::log() {
    return state().log;
}

}  // namespace kits
