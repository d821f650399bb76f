// Everything one run of the sample service holds: its data, the live quotes, the accounts, its RSA
// key pair and the registered devices, with the checks that several endpoints share. Owned by
// SampleService; the service's thread.
#pragma once

#include "tools/sample-service/AccountBook.h"
#include "tools/sample-service/ContentLibrary.h"
#include "tools/sample-service/HelpDesk.h"
#include "tools/sample-service/ItemQuotes.h"
#include "tools/sample-service/MessageBox.h"
#include "tools/sample-service/SampleData.h"
#include "tools/sample-service/ServiceKeyPair.h"
#include "tools/sample-service/ServiceRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace sample {

struct Paging {
    static constexpr int kMaxPageSize = 100;
    int page = 1;  // from 1
    int size = 10;

    // "page_flag" and "req_num" of the request, each optional; nothing when either is not a whole
    // number of at least 1. Sizes above kMaxPageSize are cut to it.
    static std::optional<Paging> of(const ServiceRequest& request, int defaultSize);

    template <class T>
    std::vector<T> slice(const std::vector<T>& all) const {
        const auto first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size);
        if (first >= all.size()) return {};
        const auto last = std::min(all.size(), first + static_cast<std::size_t>(size));
        return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(first),
                              all.begin() + static_cast<std::ptrdiff_t>(last));
    }
};

struct SampleState {
    using SmsOutbox = std::function<void(const QString& mobile, const QString& code)>;

    SampleState(SampleData sampleData, std::shared_ptr<const ServiceKeyPair> keyPair, double now);

    SampleData data;
    ItemQuotes quotes;
    AccountBook accounts;
    std::shared_ptr<const ServiceKeyPair> keys;
    SmsOutbox smsOutbox;
    // The avatars uploaded in this run, which name the addresses they are served at, and the folder
    // they are kept in, one file each.
    int avatarUploads = 0;
    QString avatarFolder;
    // The likes given: (user id, post id), one each. The posts and the comments on them are those of
    // `data`, which grow and shrink with the run; comments on an item are posts about it.
    std::set<std::pair<QString, qint64>> likes;

    // Sets `base` and gives the sample users who have an avatar its picture's URL.
    void setBaseUrl(const QUrl& url);
    // The URL of the user's avatar picture; empty when the user has none.
    QString avatarUrl(const QString& userId) const;

    // The account of a request that must come from a signed-in user: its "token" must be one the
    // service handed out and its "user_id" that token's user. Otherwise the refusal to send:
    // "token缺失", "token不正确" or "缺失userId或deviceId".
    std::variant<Account*, ServiceReply> signedInUser(const ServiceRequest& request);

    // The item's record as `viewer` sees it: "is_collect" "1" when on the viewer's watch-list.
    QJsonObject itemRow(const Quote& quote, const Account* viewer) const;

    // --- the settings screens ---
    // The service's own address once it listens, for the links and avatars it hands out.
    QUrl base;
    HelpDesk helpDesk;

    // --- articles and announcements ---
    ContentLibrary content;
    // Where a news push goes to the app; false when it could not be delivered.
    using PushOutbox = std::function<bool(const QJsonObject& payload)>;
    PushOutbox pushOutbox;

    // --- private messages ---
    MessageBox messages;
};

// Each group of endpoints adds its paths to the table; the handlers keep a reference to `state`.
void addDeviceEndpoints(EndpointTable& table, SampleState& state);
void addMarketEndpoints(EndpointTable& table, SampleState& state);
void addWatchListEndpoints(EndpointTable& table, SampleState& state);
void addAccountEndpoints(EndpointTable& table, SampleState& state);
void addTopicEndpoints(EndpointTable& table, SampleState& state);
void addHelpEndpoints(EndpointTable& table, SampleState& state);
void addAvatarEndpoints(EndpointTable& table, SampleState& state);
void addContentEndpoints(EndpointTable& table, SampleState& state);
void addProfileEndpoints(EndpointTable& table, SampleState& state);
void addPeopleEndpoints(EndpointTable& table, SampleState& state);
void addMessageEndpoints(EndpointTable& table, SampleState& state);

}  // namespace sample
