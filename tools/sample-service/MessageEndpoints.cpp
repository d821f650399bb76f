// The private messages: a signed-in user's messages and notices a page at a time (the rows as a JSON
// document carried as text, as the service has always sent them), marking one or all read, deleting
// one, and sending one to another user with the receiver and the text sealed under the sender's
// key. A row shows its sender as the message row does; a notice has none.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

#include <QJsonDocument>

namespace sample {

namespace {

constexpr int kDefaultPageSize = 10;
const QString kNoSuchMessage = QStringLiteral("消息不存在");
const QString kNoSuchUser = QStringLiteral("用户不存在");
const QString kEmptyContent = QStringLiteral("内容不能为空");
const QString kRead = QStringLiteral("1");

QString now() {
    return serviceTimeText(serviceNow());
}

// The message's row: its own fields, its sender as the row shows them, and its link on this service.
QJsonObject messageRow(SampleState& state, const QJsonObject& message) {
    QJsonObject row = message;
    const QString from = message.value(QLatin1String("user_id_from")).toString();
    if (const Account* sender = from.isEmpty() ? nullptr : state.accounts.byId(from)) {
        row.insert(QStringLiteral("nick_name_from"),
                   sender->profile.value(QLatin1String("nick_name")).toString());
        row.insert(QStringLiteral("user_icon_from"),
                   sender->profile.value(QLatin1String("user_icon")).toString());
        for (const char* key : {"level", "level_name", "user_check"})
            row.insert(QLatin1String(key), sender->profile.value(QLatin1String(key)).toString());
    }
    const QString link = message.value(QLatin1String("link")).toString();
    if (link.startsWith(QLatin1Char('/'))) row.insert(QStringLiteral("link"), state.base.toString() + link);
    return row;
}

// The message id of the request; nothing when it is no whole number.
std::optional<qint64> messageId(const ServiceRequest& request) {
    bool ok = false;
    const qint64 id = request.text(QStringLiteral("id")).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

// Runs `act` for the signed-in user of the request, or refuses as signedInUser says.
template <class Act>
ServiceReply asSignedIn(SampleState& state, const ServiceRequest& request, Act act) {
    const auto user = state.signedInUser(request);
    if (const ServiceReply* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
    return act(*std::get<Account*>(user));
}

}  // namespace

void addMessageEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/message/getMessageList")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](const Account& user) {
            const auto paging = Paging::of(request, kDefaultPageSize);
            if (!paging) return ServiceReply::refused(texts::kBadParameter);
            QJsonArray rows;
            for (const QJsonObject& message : paging->slice(state.messages.of(user.userId, now())))
                rows.append(messageRow(state, message));
            const QString list = QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
            return ServiceReply::accepted(QJsonObject{{QStringLiteral("message_list"), list}});
        });
    };
    table[QStringLiteral("/message/read")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](const Account& user) {
            const auto id = messageId(request);
            if (!id) return ServiceReply::refused(texts::kBadParameter);
            QJsonObject* message = state.messages.find(user.userId, *id, now());
            if (!message) return ServiceReply::refused(kNoSuchMessage);
            message->insert(QStringLiteral("is_read"), kRead);
            return ServiceReply::accepted(QJsonObject());
        });
    };
    table[QStringLiteral("/message/readAll")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](const Account& user) {
            for (QJsonObject& message : state.messages.of(user.userId, now()))
                message.insert(QStringLiteral("is_read"), kRead);
            return ServiceReply::accepted(QJsonObject());
        });
    };
    table[QStringLiteral("/message/del")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](const Account& user) {
            const auto id = messageId(request);
            if (!id) return ServiceReply::refused(texts::kBadParameter);
            if (!state.messages.remove(user.userId, *id, now())) return ServiceReply::refused(kNoSuchMessage);
            return ServiceReply::accepted(QJsonObject());
        });
    };
    // The receiver and the text arrive sealed with the sender's key, its token's.
    table[QStringLiteral("/message/addMessage")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](const Account& user) {
            const auto to = FieldCipher::field(request, QStringLiteral("user_id_to"));
            const auto content = FieldCipher::field(request, QStringLiteral("content"));
            if (!to || !content || to->isEmpty()) return ServiceReply::refused(texts::kBadParameter);
            if (!state.accounts.byId(*to)) return ServiceReply::refused(kNoSuchUser);
            if (content->trimmed().isEmpty()) return ServiceReply::refused(kEmptyContent);
            state.messages.send(*to, user.userId, *content, now());
            return ServiceReply::accepted(QJsonObject());
        });
    };
}

}  // namespace sample
