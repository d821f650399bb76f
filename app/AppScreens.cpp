#include "app/AppScreens.h"

#include "account/AccountScreens.h"
#include "account/ProfileOpeners.h"
#include "app/AboutViewController.h"
#include "app/HelpViewController.h"
#include "app/PushSettingViewController.h"
#include "community/CommunityScreens.h"
#include "community/DynamicViewController.h"
#include "community/MsgListViewController.h"
#include "community/ShowDynamicViewController.h"
#include "market/BoardViewController.h"
#include "market/StockDetailViewController.h"
#include "platform/foundation/Log.h"

namespace {

AppScreens::Screen notBuilt(const QString& className) {
    platform::log(QStringLiteral("%1 is not built yet; nothing opens").arg(className));
    return nullptr;
}

}  // namespace

namespace AppScreens {

void installOpeners() {
    CommunityScreens::setStockDetailFactory([](std::shared_ptr<StockModel> stock) -> Screen {
        auto detail = std::make_shared<StockDetailViewController>();
        detail->setStock(std::move(stock));
        return detail;
    });

    // What the profile opens beside the accounts: a user's watch-list and posts, and the message
    // composer.
    ProfileOpeners::setWatchListFactory([](const QString& userIdQuery, const QString& vcTitle) -> Screen {
        auto board = std::make_shared<BoardViewController>();
        board->setUserIdQuery(userIdQuery);
        board->setIsUserSelfCollect(true);
        board->setIsCommonStyle(true);
        board->setVcTitle(vcTitle);
        return board;
    });
    ProfileOpeners::setUserPostsFactory([](const QString& userId) -> Screen {
        auto posts = std::make_shared<ShowDynamicViewController>();
        posts->setUserId(userId);
        return posts;
    });
    ProfileOpeners::setMessageComposerFactory(
        [](const QString& toUserId) { return CommunityScreens::makeAddMsgViewController(toUserId); });
}

Screen makeBoardScreen() {
    auto board = std::make_shared<BoardViewController>();
    board->setIsUserSelfCollect(false);
    return board;
}

Screen makeUserCollectBoardScreen(const QString& userIdQuery) {
    auto board = std::make_shared<BoardViewController>();
    board->setUserIdQuery(userIdQuery);
    board->setIsUserSelfCollect(true);
    return board;
}

Screen makeFeaturedTopicScreen() {
    return notBuilt(QStringLiteral("FeaturedTopicViewController"));
}

Screen makeDynamicScreen() {
    return std::make_shared<DynamicViewController>();
}

Screen makeAnnouncementScreen() {
    return notBuilt(QStringLiteral("AnnouncementViewController"));
}

Screen makePushSettingScreen() {
    return std::make_shared<PushSettingViewController>();
}

Screen makeHelpScreen() {
    return std::make_shared<HelpViewController>();
}

Screen makeMsgListScreen() {
    return std::make_shared<MsgListViewController>();
}

Screen makeAboutScreen() {
    return std::make_shared<AboutViewController>();
}

Screen makePersonInfoScreen() {
    return AccountScreens::makeOwnPersonInfoViewController();
}

Screen makeAnnounceDetailScreen(qint64 /*announcementId*/, const QString& /*title*/) {
    return notBuilt(QStringLiteral("AnnounceDetailViewController"));
}

}  // namespace AppScreens
