// What an endpoint of the sample service sees of a request (its path, decoded query items in the
// order sent, and the parts of an upload's multipart body) and what it answers: the service's JSON envelope
// or a page. Plain values; the service's thread.
#pragma once

#include "platform/foundation/Http.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sample {

struct ServiceRequest {
    QString path;
    std::vector<std::pair<QString, QString>> query;
    // The parts of a multipart POST, in order; none for a GET.
    std::vector<platform::HttpPart> parts;

    // Splits a raw query ("a=1&b=%2B") into decoded items. A "+" stays a "+": the clients
    // percent-escape what they mean, and the list client sends Base64 text unescaped.
    static std::vector<std::pair<QString, QString>> decodeQuery(const QByteArray& rawQuery);

    // The first value under `key`, or nothing when the key is absent.
    std::optional<QString> value(const QString& key) const;
    // The first value under `key`; an empty text when absent.
    QString text(const QString& key) const { return value(key).value_or(QString()); }
    // The first part named `name`, or null.
    const platform::HttpPart* part(const QString& name) const;
};

struct ServiceReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    // {"code": "0", "data": data, "error": ""}
    static ServiceReply accepted(const QJsonValue& data);
    // {"code": "1", "data": null, "error": error}: the service refused; the client shows `error`.
    static ServiceReply refused(const QString& error);
    // An HTML page in UTF-8.
    static ServiceReply page(const QString& html, int status = 200);
    static ServiceReply plain(int status, const QByteArray& text);
};

// A whole HTML page without scripts: the title (escaped) and the body as it is.
QString htmlDocument(const QString& title, const QString& body);

using Endpoint = std::function<ServiceReply(const ServiceRequest&)>;
using EndpointTable = std::map<QString, Endpoint>;

// The service's texts for refusals. The three token texts make the client sign out locally.
namespace texts {
inline const QString kTokenMissing = QStringLiteral("token缺失");
inline const QString kTokenWrong = QStringLiteral("token不正确");
inline const QString kUserIdMissing = QStringLiteral("缺失userId或deviceId");
inline const QString kBadParameter = QStringLiteral("参数错误");
inline const QString kNoSuchItem = QStringLiteral("藏品不存在");
inline const QString kBadLogin = QStringLiteral("用户名或密码错误");
inline const QString kSignedToday = QStringLiteral("今天已经签到过了");
inline const QString kBadPhone = QStringLiteral("手机号码格式不正确");
inline const QString kPhoneTaken = QStringLiteral("该手机号已注册");
inline const QString kBadSmsCode = QStringLiteral("验证码错误");
inline const QString kNicknameMissing = QStringLiteral("昵称不能为空");
inline const QString kPasswordMissing = QStringLiteral("密码不能为空");
inline const QString kUnknownLoginType = QStringLiteral("不支持的登录方式");
inline const QString kBadOldPassword = QStringLiteral("旧密码不正确");
inline const QString kNoSuchUser = QStringLiteral("用户不存在");
inline const QString kFollowSelf = QStringLiteral("不能关注自己");
inline const QString kAlreadyChecked = QStringLiteral("已经认证过了");
inline const QString kAlreadyMember = QStringLiteral("已经是会员了");
}  // namespace texts

}  // namespace sample
