/*
 * Ties the search screen's history hooks to the app cache and hands each searched name to the
 * delegate.
 */
#include "account/SearchUserViewController.h"

#include "core/AppCache.h"

std::optional<SearchHistoryViewController::History> SearchUserViewController::storedHistory() const {
    return AppCache::getSearchUserHistoryArray();
}

void SearchUserViewController::storeHistory(const History& history) const {
    AppCache::cacheSearchUserHistoryItems(history);
}

void SearchUserViewController::handOn(const QString& text) {
    // A delegate already gone means the name is dropped without notice.
    if (auto d = delegate()) d->searchUserByName(text);
}
