/*
 * Makes the app's screens and, once at start-up, gives other subsystems the makers they need.
 * installOpeners stores lambdas with the community and profile openers, and each later call of one
 * of those builds a fresh controller. Every make function returns a new controller: a board set up
 * for the market or for a user's watch-list, or an announcement page seeded with a minimal model.
 */
#include "app/AppScreens.h"

#include "account/AccountScreens.h"
#include "account/ProfileOpeners.h"
#include "app/AboutViewController.h"
#include "app/HelpViewController.h"
#include "app/PushSettingViewController.h"
#include "community/AnnounceDetailViewController.h"
#include "community/AnnouncementViewController.h"
#include "community/CommunityScreens.h"
#include "community/DynamicViewController.h"
#include "community/FeaturedTopicViewController.h"
#include "community/MsgListViewController.h"
#include "community/ShowDynamicViewController.h"
#include "market/BoardViewController.h"
#include "market/StockDetailViewController.h"

namespace AppScreens {

void installOpeners() {
    // A quoted item opens its detail screen, which receives the model handed in.
    CommunityScreens::setStockDetailFactory([](std::shared_ptr<StockModel> stock) -> Screen {
        auto detail = std::make_shared<StockDetailViewController>();
        detail->setStock(std::move(stock));
        return detail;
    });

    // What the profile opens beside the accounts: a user's watch-list and posts, and the message
    // composer.
    ProfileOpeners::setWatchListFactory([](const QString& userIdQuery, const QString& vcTitle) -> Screen {
        // Unlike the drawer's watch-list, this one uses the common style and the given title.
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
    // Marked as no user's own collection, which makes it the market board.
    board->setIsUserSelfCollect(false);
    return board;
}

// The same board as the market's, but marked as the collection of userIdQuery.
Screen makeUserCollectBoardScreen(const QString& userIdQuery) {
    auto board = std::make_shared<BoardViewController>();
    board->setUserIdQuery(userIdQuery);
    board->setIsUserSelfCollect(true);
    return board;
}

Screen makeFeaturedTopicScreen() {
    return std::make_shared<FeaturedTopicViewController>();
}

Screen makeDynamicScreen() {
    return std::make_shared<DynamicViewController>();
}

Screen makeAnnouncementScreen() {
    return std::make_shared<AnnouncementViewController>();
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
    // Returns whatever the account subsystem makes; callers check for nothing before pushing.
    return AccountScreens::makeOwnPersonInfoViewController();
}

Screen makeAnnounceDetailScreen(qint64 announcementId, const QString& title) {
    // The page gets a model holding only the announcement's id and title.
    auto announcement = std::make_shared<AnounceModel>();
    announcement->setHostID(announcementId);
    announcement->setTitle(title);
    auto page = std::make_shared<AnnounceDetailViewController>();
    page->setNewsModel(std::move(announcement));
    return page;
}

}  // namespace AppScreens
