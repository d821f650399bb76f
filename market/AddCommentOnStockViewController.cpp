#include "market/AddCommentOnStockViewController.h"

#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/Endpoints.h"

void AddCommentOnStockViewController::send(const QString& content, Sent done) {
    const auto item = stock_ ? stock_ : std::make_shared<StockModel>();
    const QChar dash = QLatin1Char('-');
    APIOperation::send(
        api::commentAddOnItem,
        {item->market_id() + dash + item->stock_code(), item->market_name() + dash + item->stock_name(),
         AppCache::getUserId(), content},
        [done](const reading::Nothing&, const std::optional<RESTError>& error) { done(error); });
}

void AddCommentOnStockViewController::tellOpener() {
    if (auto d = delegate()) d->reloadCommentData();
}
