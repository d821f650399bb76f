// Stand-in for the QQ login kit's authorisation object: created with the QQ application id and a
// delegate, it authorises with a list of permissions, then holds the access token, the open id and
// the token's expiry, and fetches the user's profile. No network is used: in the window, authorising
// asks for the QQ identity in a small sheet of the kit (a nickname, filled with a sample); tests set
// the answer of the next authorisation instead (an identity, a failure, a cancel or no network).
// Answers arrive later on the main queue, as they would from the QQ app. Every call is recorded for
// tests in one log, reset with the app's shared state. Create it with std::make_shared (its answers
// find it through a weak reference); main thread only.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace kits {

class QQLoginSheet;

// The profile reply: the kit's return code (0 is success), its message and the decoded dictionary.
struct QQResponse {
    int retCode = 0;
    QString message;
    QJsonObject jsonResponse;
};

class QQLoginKitDelegate {
  public:
    virtual ~QQLoginKitDelegate() = default;
    virtual void didLogin() {}
    virtual void didNotLogin(bool /*cancelled*/) {}
    virtual void didNotNetwork() {}
    virtual void getUserInfoResponse(const QQResponse& /*response*/) {}
};

// A QQ user as an authorisation returns it.
struct QQIdentity {
    QString openId;
    QString accessToken;
    QString nickname;
    QString avatarUrl;
};

class QQLoginKit : public std::enable_shared_from_this<QQLoginKit> {
  public:
    // How a scripted authorisation ends without a login.
    enum class Failure { Failed, Cancelled, NoNetwork };

    struct AuthorizeCall {
        QString appId;
        QStringList permissions;
        bool inSafari = false;
    };
    struct OfferedURL {
        QUrl url;
        bool claimed = false;
    };
    // Everything the kit was asked, across all its objects.
    struct Log {
        std::vector<AuthorizeCall> authorizations;
        // The open id of each profile request.
        std::vector<QString> userInfoRequests;
        std::vector<OfferedURL> offeredURLs;
    };

    // How long a token lasts.
    static constexpr qint64 kTokenLifetimeSeconds = 90LL * 24 * 3600;

    QQLoginKit(const QString& appId, std::weak_ptr<QQLoginKitDelegate> delegate);
    ~QQLoginKit();
    QQLoginKit(const QQLoginKit&) = delete;
    QQLoginKit& operator=(const QQLoginKit&) = delete;

    QString appId() const { return appId_; }
    void setDelegate(std::weak_ptr<QQLoginKitDelegate> delegate) { delegate_ = std::move(delegate); }

    // Starts an authorisation; false (and nothing happens) while another is under way. The delegate
    // hears did-login (the token and open id are set by then), did-not-login or did-not-network.
    bool authorize(const QStringList& permissions, bool inSafari = false);
    QString accessToken() const { return identity_ ? identity_->accessToken : QString(); }
    QString openId() const { return identity_ ? identity_->openId : QString(); }
    QDateTime expirationDate() const { return expiration_; }

    // Asks for the signed-in user's profile; the delegate hears getUserInfoResponse. False (and
    // nothing asked) without an access token.
    bool getUserInfo();

    // True only for URLs of the kit's scheme, "tencent" followed by the application id (of the newest
    // authorisation object, else of the build).
    static bool handleOpenURL(const QUrl& url);

    // --- for tests ---
    // The next authorisation returns this identity, or ends with this failure, without the sheet.
    static void answerNextAuthorize(const QQIdentity& identity);
    static void failNextAuthorize(Failure failure);
    static const Log& log();
    // The identity the sheet offers: a sample nickname, and the open id and avatar that go with it.
    QQIdentity sampleIdentity() const;
    // The identity a nickname stands for with this application id: the same nickname always gives the
    // same open id, and each sign-in a new token.
    QQIdentity identityForNickname(const QString& nickname) const;

  private:
    void finishLogin(const QQIdentity& identity);
    void finishFailure(Failure failure);

    QString appId_;
    std::weak_ptr<QQLoginKitDelegate> delegate_;
    std::optional<QQIdentity> identity_;
    QDateTime expiration_;
    bool authorizing_ = false;
    std::weak_ptr<QQLoginSheet> sheet_;
};

}  // namespace kits
