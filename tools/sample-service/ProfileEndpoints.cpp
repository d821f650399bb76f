// The profile: a user's public record as the asker sees it, the signed-in user's own edits (one field,
// the public choice, the tags), follows between users and the applications for verification and
// membership. The edit's field arrives as Triple-DES text of a JSON object, the followed user's id
// as Triple-DES text; both under the request's key material.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sample {

namespace {

// The fields of the own record that the edit may change.
const QStringList kEditableFields = {QStringLiteral("address"), QStringLiteral("contact_name"),
                                     QStringLiteral("contact_tel"), QStringLiteral("user_desc")};
// What others see of a user only when the user has made the contact data public: the contacts and
// the phone the user signs in with.
const QStringList kContactFields = {QStringLiteral("address"), QStringLiteral("contact_name"),
                                    QStringLiteral("contact_tel"), QStringLiteral("user_account")};
// What only the user sees: the QQ identity, which signs in to the account.
const QStringList kOwnFields = {QStringLiteral("op_open_id"), QStringLiteral("op_token"),
                                QStringLiteral("op_expire_time")};

bool isAtLeastOne(const QJsonObject& profile, const char* field) {
    return profile.value(QLatin1String(field)).toString().toLongLong() >= 1;
}

// Runs `change` for the signed-in user; the reply carries what `change` returns.
template <class Change>
ServiceReply asSignedIn(SampleState& state, const ServiceRequest& request, Change change) {
    auto user = state.signedInUser(request);
    if (auto* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
    return change(*std::get<Account*>(user));
}

// Follow or unfollow of the user named by the sealed "user_id_at_to".
template <class Change>
ServiceReply changeFollow(SampleState& state, const ServiceRequest& request, Change change) {
    return asSignedIn(state, request, [&](Account& follower) {
        const auto target = FieldCipher::field(request, QStringLiteral("user_id_at_to"));
        if (!target || target->isEmpty()) return ServiceReply::refused(texts::kBadParameter);
        Account* followed = state.accounts.byId(*target);
        if (!followed) return ServiceReply::refused(texts::kNoSuchUser);
        if (followed == &follower) return ServiceReply::refused(texts::kFollowSelf);
        change(follower, *followed);
        return ServiceReply::accepted(QJsonObject{
            {QStringLiteral("at_num"), state.accounts.userInfo(follower).value(QLatin1String("at_num"))}});
    });
}

}  // namespace

void addProfileEndpoints(EndpointTable& table, SampleState& state) {
    // Anyone may look; "is_at" says whether the asker follows the user. The contact data and phone of
    // a user who keeps them private, and the QQ identity of anyone, are left empty for everyone but
    // the user, who is known by the token handed out at sign-in, not by the id the request names.
    table[QStringLiteral("/user/view")] = [&state](const ServiceRequest& request) {
        const Account* shown = state.accounts.byId(request.text(QStringLiteral("user_id_query")));
        if (!shown) return ServiceReply::refused(texts::kNoSuchUser);
        const Account* asker = state.accounts.byId(request.text(QStringLiteral("user_id")));
        QJsonObject info = state.accounts.userInfo(*shown);
        if (asker && asker->follows.contains(shown->userId))
            info.insert(QStringLiteral("is_at"), QStringLiteral("1"));
        const auto signedIn = state.signedInUser(request);
        const Account* const* self = std::get_if<Account*>(&signedIn);
        if (!self || *self != shown) {
            for (const QString& field : kOwnFields) info.insert(field, QString());
            if (!isAtLeastOne(shown->profile, "is_public"))
                for (const QString& field : kContactFields) info.insert(field, QString());
        }
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("user_info"), info}});
    };

    table[QStringLiteral("/user/update")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](Account& account) {
            const auto data = FieldCipher::field(request, QStringLiteral("data"));
            if (!data) return ServiceReply::refused(texts::kBadParameter);
            const QJsonDocument document = QJsonDocument::fromJson(data->toUtf8());
            if (!document.isObject() || document.object().isEmpty())
                return ServiceReply::refused(texts::kBadParameter);
            const QJsonObject fields = document.object();
            for (auto it = fields.begin(); it != fields.end(); ++it)
                if (!kEditableFields.contains(it.key()) || !it.value().isString())
                    return ServiceReply::refused(texts::kBadParameter);
            for (auto it = fields.begin(); it != fields.end(); ++it)
                account.profile.insert(it.key(), it.value());
            return ServiceReply::accepted(QJsonObject());
        });
    };

    table[QStringLiteral("/user/updateIsPublic")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](Account& account) {
            const QString value = request.text(QStringLiteral("is_public"));
            if (value != u"0" && value != u"1") return ServiceReply::refused(texts::kBadParameter);
            account.profile.insert(QStringLiteral("is_public"), value);
            return ServiceReply::accepted(QJsonObject());
        });
    };

    table[QStringLiteral("/user/UserAtUserAdd")] = [&state](const ServiceRequest& request) {
        return changeFollow(state, request, [&state](Account& follower, Account& followed) {
            state.accounts.follow(follower, followed);
        });
    };
    table[QStringLiteral("/user/UserAtUserDel")] = [&state](const ServiceRequest& request) {
        return changeFollow(state, request, [&state](Account& follower, Account& followed) {
            state.accounts.unfollow(follower, followed);
        });
    };

    // An application is taken for review; one already granted is refused.
    table[QStringLiteral("/user/applyToCheck")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [](Account& account) {
            if (isAtLeastOne(account.profile, "is_check"))
                return ServiceReply::refused(texts::kAlreadyChecked);
            return ServiceReply::accepted(QJsonObject());
        });
    };
    table[QStringLiteral("/user/applyTolevel")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [](Account& account) {
            if (isAtLeastOne(account.profile, "level")) return ServiceReply::refused(texts::kAlreadyMember);
            return ServiceReply::accepted(QJsonObject());
        });
    };

    // The user's tags named in "tags" become chosen, all others not; names the user does not hold
    // are passed over.
    table[QStringLiteral("/user/updateTags")] = [&state](const ServiceRequest& request) {
        return asSignedIn(state, request, [&](Account& account) {
            const QStringList chosen = request.text(QStringLiteral("tags")).split(u',', Qt::SkipEmptyParts);
            QJsonArray tags;
            for (const QJsonValue& value : account.profile.value(QLatin1String("tags")).toArray()) {
                QJsonObject tag = value.toObject();
                const bool on = chosen.contains(tag.value(QLatin1String("tag_name")).toString());
                tag.insert(QStringLiteral("tag_state"), on ? QStringLiteral("1") : QStringLiteral("0"));
                tags.append(tag);
            }
            account.profile.insert(QStringLiteral("tags"), tags);
            return ServiceReply::accepted(QJsonObject());
        });
    };
}

}  // namespace sample
