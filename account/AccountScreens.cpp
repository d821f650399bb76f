#include "account/AccountScreens.h"

#include "account/LoginViewController.h"
#include "account/PersonInfoViewController.h"
#include "account/RecommendUserViewController.h"
#include "account/UserListVC.h"
#include "frame/AppDelegate.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"

#include <memory>

namespace {

// The makers the app installs, forgotten on every fresh start.
struct Openers {
    AccountScreens::WatchListFactory watchList;
    AccountScreens::UserPostsFactory userPosts;
    AccountScreens::MessageComposerFactory messageComposer;
};

Openers& openers() {
    static Openers installed;
    static const bool registered = (platform::registerReset([] { installed = {}; }), true);
    (void)registered;
    return installed;
}

AccountScreens::Screen notBuilt(const QString& className) {
    platform::log(QStringLiteral("%1 is not built yet; nothing opens").arg(className));
    return nullptr;
}

}  // namespace

void AccountScreens::install() {
    AppDelegate::setLoginViewControllerFactory([] { return std::make_shared<LoginViewController>(); });
}

AccountScreens::Screen AccountScreens::makePersonInfoViewController(const QString& userId) {
    auto profile = std::make_shared<PersonInfoViewController>();
    profile->setIsOther(true);
    profile->setUserId(userId);
    return profile;
}

AccountScreens::Screen AccountScreens::makeOwnPersonInfoViewController() {
    return std::make_shared<PersonInfoViewController>();
}

void AccountScreens::setWatchListFactory(WatchListFactory factory) {
    openers().watchList = std::move(factory);
}

void AccountScreens::setUserPostsFactory(UserPostsFactory factory) {
    openers().userPosts = std::move(factory);
}

void AccountScreens::setMessageComposerFactory(MessageComposerFactory factory) {
    openers().messageComposer = std::move(factory);
}

AccountScreens::Screen AccountScreens::makeWatchListViewController(const QString& userIdQuery,
                                                                   const QString& vcTitle) {
    if (!openers().watchList) return notBuilt(QStringLiteral("BoardViewController"));
    return openers().watchList(userIdQuery, vcTitle);
}

AccountScreens::Screen AccountScreens::makeUserPostsViewController(const QString& userId) {
    if (!openers().userPosts) return notBuilt(QStringLiteral("ShowDynamicViewController"));
    return openers().userPosts(userId);
}

AccountScreens::Screen AccountScreens::makeAddMsgViewController(const QString& toUserId) {
    if (!openers().messageComposer) return notBuilt(QStringLiteral("AddMsgViewController"));
    return openers().messageComposer(toUserId);
}

AccountScreens::Screen AccountScreens::makeUserListVC(const QString& userIdQuery, UserList list,
                                                      const QString& vcTitle) {
    return std::make_shared<UserListVC>(list, userIdQuery, vcTitle);
}

AccountScreens::Screen AccountScreens::makeRecommendUserViewController(const QString& userId) {
    return std::make_shared<RecommendUserViewController>(userId);
}
