#include "community/ShowDynamicViewController.h"

#include "core/AppCache.h"
#include "core/Endpoints.h"

void ShowDynamicViewController::viewDidLoad() {
    DynamicListVC::viewDidLoad();
    config();
    // Nobody's id is the empty text: only a real id can be the signed-in user's own.
    const bool own = !userId_.isEmpty() && userId_ == AppCache::getUserId();
    setTitle(own ? QStringLiteral("我的动态") : QStringLiteral("TA的动态"));
}

void ShowDynamicViewController::config() {
    setConfigModel(postListConfig(api::userDongtai, {userId_}, QStringLiteral("ShowDynamicViewController")));
}

void ShowDynamicViewController::reloadDynamicData() {
    reloadDataWithheaderViewStateRefresh();
}
