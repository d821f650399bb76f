// The signed-in user's own endpoints of the market screens: the watch-list (listed for any user,
// changed only by its owner) and the daily check-in.
#include "tools/sample-service/FieldCipher.h"
#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

#include <algorithm>

namespace sample {

namespace {

constexpr int kDefaultPageSize = 20;

// The item a watch-list change names in its encrypted "market_id" and "code", or the refusal.
std::variant<Quote*, ServiceReply> namedItem(SampleState& state, const ServiceRequest& request) {
    const auto marketId = FieldCipher::field(request, QStringLiteral("market_id"));
    const auto code = FieldCipher::field(request, QStringLiteral("code"));
    if (!marketId || !code) return ServiceReply::refused(texts::kBadParameter);
    Quote* quote = state.quotes.find(*marketId, *code);
    if (!quote) return ServiceReply::refused(texts::kNoSuchItem);
    return quote;
}

// Runs `change` for the signed-in owner and the named item; the reply carries no payload.
template <class Change>
ServiceReply changeWatchList(SampleState& state, const ServiceRequest& request, Change change) {
    auto user = state.signedInUser(request);
    if (auto* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
    auto item = namedItem(state, request);
    if (auto* refusal = std::get_if<ServiceReply>(&item)) return *refusal;
    change(*std::get<Account*>(user), std::get<Quote*>(item)->key());
    return ServiceReply::accepted(QJsonObject());
}

}  // namespace

void addWatchListEndpoints(EndpointTable& table, SampleState& state) {
    // Anyone may look at a user's watch-list (the profile screens show other users' lists).
    table[QStringLiteral("/user/collectStockList")] = [&state](const ServiceRequest& request) {
        const auto paging = Paging::of(request, kDefaultPageSize);
        if (!paging) return ServiceReply::refused(texts::kBadParameter);
        const auto userId = request.value(QStringLiteral("user_id_query"));
        if (!userId || userId->isEmpty()) return ServiceReply::refused(texts::kBadParameter);
        const Account* owner = state.accounts.byId(*userId);
        if (!owner) return ServiceReply::accepted(QJsonObject{{QStringLiteral("list"), QJsonArray()}});
        std::vector<std::pair<Quote*, double>> entries;  // item, time added
        for (const WatchEntry& entry : owner->watchList)
            if (Quote* quote = state.quotes.findKey(entry.key)) entries.emplace_back(quote, entry.addedAt);
        std::vector<Quote*> found;
        for (const auto& entry : entries) found.push_back(entry.first);
        ItemQuotes::sort(found, request.text(QStringLiteral("sort_str")),
                         request.text(QStringLiteral("orderby")));

        QJsonArray rows;
        for (const Quote* quote : paging->slice(found)) {
            QJsonObject row = state.itemRow(*quote, owner);
            const auto added = std::find_if(entries.begin(), entries.end(),
                                            [&](const auto& entry) { return entry.first == quote; });
            row.insert(QStringLiteral("create_time"), serviceTimeText(added->second));
            rows.append(row);
        }
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("list"), rows}});
    };

    // Adding an item already on the list, or removing one that is not, is accepted and changes
    // nothing: two quick taps send the same request twice.
    table[QStringLiteral("/user/collectStockAdd")] = [&state](const ServiceRequest& request) {
        return changeWatchList(state, request, [](Account& account, const QString& key) {
            if (!account.watches(key)) account.watchList.push_back({key, serviceNow()});
        });
    };
    table[QStringLiteral("/user/collectStockDel")] = [&state](const ServiceRequest& request) {
        return changeWatchList(state, request, [](Account& account, const QString& key) {
            std::erase_if(account.watchList, [&](const WatchEntry& e) { return e.key == key; });
        });
    };

    table[QStringLiteral("/user/sign")] = [&state](const ServiceRequest& request) {
        auto user = state.signedInUser(request);
        if (auto* refusal = std::get_if<ServiceReply>(&user)) return *refusal;
        Account& account = *std::get<Account*>(user);
        if (!state.accounts.checkIn(account, serviceDate(serviceNow())))
            return ServiceReply::refused(texts::kSignedToday);
        return ServiceReply::accepted(
            QJsonObject{{QStringLiteral("point"), QString::number(account.points)}});
    };
}

}  // namespace sample
