// The lists of people: whom a user follows (in the order followed), a user's fans, the users
// recommended to a user (every verified user but the user), the users whose nickname holds a name
// (the name as Triple-DES text under the request's key material), each a page at a time; and the
// follow of every recommended user at once. "is_at" of a row says whether the asker ("user_id")
// follows that row's user.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"

namespace sample {

namespace {

constexpr int kDefaultPageSize = 10;
const QString kUserList = QStringLiteral("user_list");
const QString kFansList = QStringLiteral("fans_list");

bool isVerified(const Account& account) {
    return account.profile.value(QLatin1String("is_check")).toString().toLongLong() >= 1;
}

// A user as the lists show them to `asker` (who may be nobody).
QJsonObject userRow(SampleState& state, const Account& user, const Account* asker) {
    const QJsonObject info = state.accounts.userInfo(user);
    QJsonObject row;
    row.insert(QStringLiteral("id"), user.userId.toLongLong());
    for (const char* field : {"user_id", "nick_name", "user_icon", "is_check", "point", "user_desc",
                              "user_check", "fans_num", "stock_num_collect"})
        row.insert(QLatin1String(field), info.value(QLatin1String(field)));
    row.insert(QStringLiteral("user_level"), info.value(QLatin1String("level")));
    const bool follows = asker && asker->follows.contains(user.userId);
    row.insert(QStringLiteral("is_at"), follows ? QStringLiteral("1") : QStringLiteral("0"));
    return row;
}

// One page of `users` under `key`, as the request's "user_id" sees them.
ServiceReply page(SampleState& state, const ServiceRequest& request, const QString& key,
                  const std::vector<Account*>& users) {
    const auto paging = Paging::of(request, kDefaultPageSize);
    if (!paging) return ServiceReply::refused(texts::kBadParameter);
    const Account* asker = state.accounts.byId(request.text(QStringLiteral("user_id")));
    QJsonArray rows;
    for (const Account* user : paging->slice(users)) rows.append(userRow(state, *user, asker));
    return ServiceReply::accepted(QJsonObject{{key, rows}});
}

std::vector<Account*> recommendedTo(SampleState& state, const QString& userId) {
    std::vector<Account*> users;
    for (Account* account : state.accounts.all())
        if (account->userId != userId && isVerified(*account)) users.push_back(account);
    return users;
}

}  // namespace

void addPeopleEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/user/getAtUserList")] = [&state](const ServiceRequest& request) {
        const Account* shown = state.accounts.byId(request.text(QStringLiteral("user_id_query")));
        if (!shown) return ServiceReply::refused(texts::kNoSuchUser);
        std::vector<Account*> followed;
        for (const QString& id : shown->follows)
            if (Account* user = state.accounts.byId(id)) followed.push_back(user);
        return page(state, request, kUserList, followed);
    };

    table[QStringLiteral("/user/getUserFansList")] = [&state](const ServiceRequest& request) {
        const Account* shown = state.accounts.byId(request.text(QStringLiteral("user_id_query")));
        if (!shown) return ServiceReply::refused(texts::kNoSuchUser);
        std::vector<Account*> fans;
        for (Account* account : state.accounts.all())
            if (account->follows.contains(shown->userId)) fans.push_back(account);
        return page(state, request, kFansList, fans);
    };

    table[QStringLiteral("/user/getCheckUserList")] = [&state](const ServiceRequest& request) {
        return page(state, request, kUserList, recommendedTo(state, request.text(QStringLiteral("user_id"))));
    };

    // A part of a nickname, in any case; an empty name finds everyone.
    table[QStringLiteral("/user/queryUserByName")] = [&state](const ServiceRequest& request) {
        const auto name = FieldCipher::field(request, QStringLiteral("name"));
        if (!name) return ServiceReply::refused(texts::kBadParameter);
        std::vector<Account*> found;
        for (Account* account : state.accounts.all())
            if (account->profile.value(QLatin1String("nick_name"))
                    .toString()
                    .contains(*name, Qt::CaseInsensitive))
                found.push_back(account);
        return page(state, request, kUserList, found);
    };

    table[QStringLiteral("/user/AtAllCheckUser")] = [&state](const ServiceRequest& request) {
        auto user = state.signedInUser(request);
        if (auto* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        Account& follower = *std::get<Account*>(user);
        for (Account* followed : recommendedTo(state, follower.userId))
            state.accounts.follow(follower, *followed);
        return ServiceReply::accepted(QJsonObject{
            {QStringLiteral("at_num"), state.accounts.userInfo(follower).value(QLatin1String("at_num"))}});
    };
}

}  // namespace sample
