// Makes the account screens known to the app frame, which cannot include them: the sign-in screen
// that the app delegate's showLoginVC pushes. Called once by the program's start-up (and by tests
// after each fresh start). Also the one place that makes the profile, for every screen that opens it,
// and that gives the profile the screens it opens: those beside the accounts (the watch-list, one
// user's posts, the message composer), whose makers the app installs at start-up, and the account
// screens of people (follows, fans, recommended users). Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

class AccountScreens {
  public:
    using Screen = std::shared_ptr<ui::ViewController>;

    static void install();

    // The profile of the user `userId` as another user's, as an avatar or a user row opens it.
    static Screen makePersonInfoViewController(const QString& userId);
    // The signed-in user's own profile, as the side menu's header opens it.
    static Screen makeOwnPersonInfoViewController();

    // --- the screens beside the accounts that the profile opens; the app installs their makers ---
    // The watch-list of `userIdQuery`, titled `vcTitle`, pushed above the profile.
    using WatchListFactory = std::function<Screen(const QString& userIdQuery, const QString& vcTitle)>;
    // The posts of `userId`.
    using UserPostsFactory = std::function<Screen(const QString& userId)>;
    // The private-message composer to `toUserId`, presented on its own.
    using MessageComposerFactory = std::function<Screen(const QString& toUserId)>;
    static void setWatchListFactory(WatchListFactory factory);
    static void setUserPostsFactory(UserPostsFactory factory);
    static void setMessageComposerFactory(MessageComposerFactory factory);
    // Null, with a developer line, until the app has installed the maker.
    static Screen makeWatchListViewController(const QString& userIdQuery, const QString& vcTitle);
    static Screen makeUserPostsViewController(const QString& userId);
    static Screen makeAddMsgViewController(const QString& toUserId);

    // --- the lists of people the profile opens ---
    enum class UserList { Follows, Fans };
    // The users `userIdQuery` follows, or that user's fans, titled `vcTitle`.
    static Screen makeUserListVC(const QString& userIdQuery, UserList list, const QString& vcTitle);
    // The users recommended to `userId`.
    static Screen makeRecommendUserViewController(const QString& userId);
};
