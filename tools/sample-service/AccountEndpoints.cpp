// Sign-in with phone and password or with QQ, registration with an SMS code, and the password
// change. Request fields arrive as Triple-DES text under the request's key material, the phone of the
// code request and the code itself as RSA text under the service's public key.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace sample {

namespace {

// The sign-in reply: the user record as Triple-DES text under the key the client reads it with
// (the one it sent the request under: signing in changes its key only afterwards), and the token.
ServiceReply signedIn(SampleState& state, const ServiceRequest& request, const Account& account) {
    const QString token = state.accounts.issueToken(account);
    const QString record =
        QString::fromUtf8(QJsonDocument(state.accounts.userInfo(account)).toJson(QJsonDocument::Compact));
    return ServiceReply::accepted(QJsonObject{
        {QStringLiteral("user_info"), FieldCipher::encrypt(record, FieldCipher::materialFor(request))},
        {QStringLiteral("token"), token}});
}

std::optional<QString> rsaField(const SampleState& state, const ServiceRequest& request, const QString& key) {
    const QString value = request.text(key);
    if (value.isEmpty()) return std::nullopt;
    return state.keys->decrypt(value);
}

bool isPhoneNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^1[3458][0-9]{9}$"));
    return pattern.match(text).hasMatch();
}

}  // namespace

void addAccountEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/user/login")] = [&state](const ServiceRequest& request) {
        const auto mobile = FieldCipher::field(request, QStringLiteral("mobile"));
        const auto password = FieldCipher::field(request, QStringLiteral("passwd"));
        if (!mobile || !password) return ServiceReply::refused(texts::kBadParameter);
        const Account* account = state.accounts.signIn(*mobile, *password);
        if (!account) return ServiceReply::refused(texts::kBadLogin);
        return signedIn(state, request, *account);
    };

    table[QStringLiteral("/user/opLogin")] = [&state](const ServiceRequest& request) {
        const auto openId = FieldCipher::field(request, QStringLiteral("open_id"));
        const auto type = FieldCipher::field(request, QStringLiteral("op_type"));
        if (!openId || openId->isEmpty() || !type) return ServiceReply::refused(texts::kBadParameter);
        if (*type != QLatin1String("qq")) return ServiceReply::refused(texts::kUnknownLoginType);
        const QString nickName = FieldCipher::field(request, QStringLiteral("nick_name")).value_or(QString());
        const QString avatar = FieldCipher::field(request, QStringLiteral("user_icon")).value_or(QString());
        return signedIn(state, request, state.accounts.qqAccount(*openId, nickName, avatar));
    };

    // The code goes to the phone (here: the service's SMS outbox), never into the reply.
    table[QStringLiteral("/user/sendCode")] = [&state](const ServiceRequest& request) {
        const auto mobile = rsaField(state, request, QStringLiteral("mobile"));
        if (!mobile) return ServiceReply::refused(texts::kBadParameter);
        if (!isPhoneNumber(*mobile)) return ServiceReply::refused(texts::kBadPhone);
        if (state.accounts.byMobile(*mobile)) return ServiceReply::refused(texts::kPhoneTaken);
        const QString code = state.accounts.sendSmsCode(*mobile, serviceNow());
        if (code.isEmpty()) return ServiceReply::refused(texts::kBadParameter);
        if (state.smsOutbox) state.smsOutbox(*mobile, code);
        return ServiceReply::accepted(QJsonObject());
    };

    table[QStringLiteral("/user/reg")] = [&state](const ServiceRequest& request) {
        const auto mobile = FieldCipher::field(request, QStringLiteral("mobile"));
        const auto nickName = FieldCipher::field(request, QStringLiteral("nickname"));
        const auto password = FieldCipher::field(request, QStringLiteral("passwd"));
        const auto code = rsaField(state, request, QStringLiteral("code"));
        if (!mobile || !nickName || !password || !code) return ServiceReply::refused(texts::kBadParameter);
        if (!isPhoneNumber(*mobile)) return ServiceReply::refused(texts::kBadPhone);
        if (state.accounts.byMobile(*mobile)) return ServiceReply::refused(texts::kPhoneTaken);
        if (nickName->trimmed().isEmpty()) return ServiceReply::refused(texts::kNicknameMissing);
        if (password->trimmed().isEmpty()) return ServiceReply::refused(texts::kPasswordMissing);
        if (!state.accounts.takeSmsCode(*mobile, *code, serviceNow()))
            return ServiceReply::refused(texts::kBadSmsCode);
        state.accounts.registerPhone(*mobile, *nickName, *password);
        return ServiceReply::accepted(QJsonObject());
    };

    // Only the token's own account, with its current password. The client signs out afterwards;
    // the service keeps the tokens it handed out.
    table[QStringLiteral("/user/editPassword")] = [&state](const ServiceRequest& request) {
        const QString token = request.text(QStringLiteral("token"));
        if (token.isEmpty()) return ServiceReply::refused(texts::kTokenMissing);
        Account* account = state.accounts.byToken(token);
        if (!account) return ServiceReply::refused(texts::kTokenWrong);
        const auto mobile = FieldCipher::field(request, QStringLiteral("mobile"));
        const auto oldPassword = FieldCipher::field(request, QStringLiteral("passwd_old"));
        const auto password = FieldCipher::field(request, QStringLiteral("passwd"));
        if (!mobile || !oldPassword || !password || account->mobile.isEmpty() || *mobile != account->mobile)
            return ServiceReply::refused(texts::kBadParameter);
        if (!state.accounts.signIn(*mobile, *oldPassword))
            return ServiceReply::refused(texts::kBadOldPassword);
        if (password->trimmed().isEmpty()) return ServiceReply::refused(texts::kPasswordMissing);
        state.accounts.changePassword(*account, *password);
        return ServiceReply::accepted(QJsonObject());
    };
}

}  // namespace sample
