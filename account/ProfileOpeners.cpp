/*
 * Keeps one installed factory for each of three screens in a function-local static. Each make call
 * forwards to its factory, or, when none is installed, logs the class name through notBuilt and
 * returns null. The static is cleared through platform::registerReset, so factories must be
 * installed again after each reset.
 */
#include "account/ProfileOpeners.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Reset.h"

namespace {

// One slot per screen; an empty std::function means no maker is installed.
struct Openers {
    ProfileOpeners::WatchListFactory watchList;
    ProfileOpeners::UserPostsFactory userPosts;
    ProfileOpeners::MessageComposerFactory messageComposer;
};

Openers& openers() {
    static Openers installed;
    // The comma expression registers the reset once, on the first call, because a static's
    // initialiser runs only once.
    static const bool registered = (platform::registerReset([] { installed = {}; }), true);
    (void)registered;
    return installed;
}

// Always returns null, so callers must check the screen before pushing or presenting it.
ProfileOpeners::Screen notBuilt(const QString& className) {
    platform::log(QStringLiteral("%1 is not built yet; nothing opens").arg(className));
    return nullptr;
}

}  // namespace

void ProfileOpeners::setWatchListFactory(WatchListFactory factory) {
    openers().watchList = std::move(factory);
}

void ProfileOpeners::setUserPostsFactory(UserPostsFactory factory) {
    openers().userPosts = std::move(factory);
}

void ProfileOpeners::setMessageComposerFactory(MessageComposerFactory factory) {
    openers().messageComposer = std::move(factory);
}

ProfileOpeners::Screen ProfileOpeners::makeWatchListViewController(const QString& userIdQuery,
                                                                   const QString& vcTitle) {
    if (!openers().watchList) return notBuilt(QStringLiteral("BoardViewController"));
    return openers().watchList(userIdQuery, vcTitle);
}

ProfileOpeners::Screen ProfileOpeners::makeUserPostsViewController(const QString& userId) {
    if (!openers().userPosts) return notBuilt(QStringLiteral("ShowDynamicViewController"));
    return openers().userPosts(userId);
}

ProfileOpeners::Screen ProfileOpeners::makeAddMsgViewController(const QString& toUserId) {
    if (!openers().messageComposer) return notBuilt(QStringLiteral("AddMsgViewController"));
    return openers().messageComposer(toUserId);
}

// Every argument is ignored; each call only logs and returns null.
ProfileOpeners::Screen ProfileOpeners::makeUserListVC(const QString& /*userIdQuery*/, UserList /*list*/,
                                                      const QString& /*vcTitle*/) {
    return notBuilt(QStringLiteral("UserListVC"));
}

ProfileOpeners::Screen ProfileOpeners::makeRecommendUserViewController(const QString& /*userId*/) {
    return notBuilt(QStringLiteral("RecommendUserViewController"));
}
