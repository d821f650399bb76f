#include "list/SignedInList.h"

#include "core/AppCache.h"
#include "frame/AppDelegate.h"
#include "list/CoreViewNetWorkStausManager.h"
#include "list/ScrollViewRefresh.h"

namespace SignedInList {

std::optional<QString> signedInUserId() {
    if (!AppCache::getUserInfo()) return std::nullopt;
    return AppCache::getUserId();
}

void showSignedOut(CoreListVC& list) {
    // Without a configuration the list drops the replies of the last one and asks for nothing.
    list.setConfigModel(nullptr);
    ScrollViewRefresh::removeHeader(list.scrollView());
    list.removeFooterRefreshControl();
    list.listModel()->clearRows();
    list.reloadData();
    CoreViewNetWorkStausManager::show(list.view(), CMView::Failed, kSignedOutMsg, kSignedOutSubMsg, 0, [] {
        if (auto app = AppDelegate::shared()) app->showLoginVC();
    });
}

bool prepareToAppear(CoreListVC& list, const QString& listedUserId,
                     const std::function<void(const QString& userId)>& listUser) {
    const std::optional<QString> userId = signedInUserId();
    if (!userId) {
        showSignedOut(list);
        return false;
    }
    if (*userId != listedUserId || !list.configModel()) {
        list.listModel()->clearRows();
        list.reloadData();
        listUser(*userId);
    }
    return true;
}

}  // namespace SignedInList
