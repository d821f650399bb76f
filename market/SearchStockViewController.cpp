#include "market/SearchStockViewController.h"

#include "core/AppCache.h"
#include "frame/PromptAlert.h"

namespace {

const QString kEmptyWordMessage = QStringLiteral("关键字必须输入哦");

}  // namespace

std::optional<SearchHistoryViewController::History> SearchStockViewController::storedHistory() const {
    return AppCache::getSearchStockHistoryArray();
}

void SearchStockViewController::storeHistory(const History& history) const {
    AppCache::cacheSearchStockHistoryItems(history);
}

bool SearchStockViewController::acceptsText(const QString& text) {
    if (!text.isEmpty()) return true;
    showPromptAlert(kEmptyWordMessage);
    return false;
}

void SearchStockViewController::handOn(const QString& text) {
    if (auto d = delegate()) d->searchStockByName(text);
}
