// The market endpoints: the exchanges, an exchange's items (or an item search across exchanges),
// one item's quote, and the item's two chart pages with their pictures.
#include "tools/sample-service/ChartPage.h"
#include "tools/sample-service/ChartPicture.h"
#include "tools/sample-service/SampleState.h"
#include "tools/sample-service/ServiceClock.h"

namespace sample {

namespace {

constexpr int kDefaultPageSize = 20;

ServiceReply chartPage(SampleState& state, const ServiceRequest& request, bool daily) {
    const Quote* quote = state.quotes.find(request.text(QStringLiteral("market_id")),
                                           request.text(QStringLiteral("stock_code")));
    if (!quote) return ServiceReply::page(ChartPage::notFound(), 404);
    return ServiceReply::page(daily ? ChartPage::days(*quote, serviceNow()) : ChartPage::minutes(*quote));
}

}  // namespace

void addMarketEndpoints(EndpointTable& table, SampleState& state) {
    table[QStringLiteral("/market/allMarketPrice")] = [&state](const ServiceRequest&) {
        QJsonArray markets;
        for (const MarketRecord& market : state.quotes.markets())
            markets.append(state.quotes.marketRow(market));
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("all_market_price"), markets}});
    };

    // With "market_id": the exchange's items. With "stock_name" alone: the items of every exchange
    // whose name or code holds the word. Sorted by "sort_str" and "orderby", one page of "req_num"
    // rows.
    table[QStringLiteral("/market/marketStockPrice")] = [&state](const ServiceRequest& request) {
        const auto paging = Paging::of(request, kDefaultPageSize);
        if (!paging) return ServiceReply::refused(texts::kBadParameter);
        const std::optional<QString> marketId = request.value(QStringLiteral("market_id"));
        const QString word = request.text(QStringLiteral("stock_name"));
        std::vector<Quote*> found;
        if (marketId)
            found = state.quotes.inMarket(*marketId);
        else if (!word.isEmpty())
            found = state.quotes.all();
        if (!word.isEmpty())
            std::erase_if(found, [&](const Quote* q) {
                return !q->item->name.contains(word, Qt::CaseInsensitive) &&
                       !q->item->code.contains(word, Qt::CaseInsensitive);
            });
        ItemQuotes::sort(found, request.text(QStringLiteral("sort_str")),
                         request.text(QStringLiteral("orderby")));

        const Account* viewer = state.accounts.byToken(request.text(QStringLiteral("token")));
        QJsonArray rows;
        for (const Quote* quote : paging->slice(found)) rows.append(state.itemRow(*quote, viewer));
        return ServiceReply::accepted(QJsonObject{{QStringLiteral("market_price"), rows}});
    };

    // Every quote request moves the item one step along its walk.
    table[QStringLiteral("/market/stockPrice")] = [&state](const ServiceRequest& request) {
        Quote* quote = state.quotes.find(request.text(QStringLiteral("market_id")),
                                         request.text(QStringLiteral("stock_code")));
        if (!quote) return ServiceReply::refused(texts::kNoSuchItem);
        state.quotes.nudge(*quote, serviceNow());
        const Account* viewer = state.accounts.byToken(request.text(QStringLiteral("token")));
        return ServiceReply::accepted(
            QJsonObject{{QStringLiteral("market_price"), state.itemRow(*quote, viewer)}});
    };

    table[QStringLiteral("/market/kLineM")] = [&state](const ServiceRequest& request) {
        return chartPage(state, request, false);
    };
    table[QStringLiteral("/market/kLineD")] = [&state](const ServiceRequest& request) {
        return chartPage(state, request, true);
    };
    // The pictures the chart pages show.
    table[ChartPage::kPicturePath] = [&state](const ServiceRequest& request) {
        const Quote* quote = state.quotes.find(request.text(QStringLiteral("market_id")),
                                               request.text(QStringLiteral("stock_code")));
        if (!quote) return ServiceReply::plain(404, "not found");
        const bool daily = request.text(QStringLiteral("kind")) == u"D";
        return ServiceReply{200, "image/png",
                            daily ? ChartPicture::days(*quote, serviceNow(), ChartPage::kDaysShown)
                                  : ChartPicture::minutes(*quote)};
    };
}

}  // namespace sample
