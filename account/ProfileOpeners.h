// The screens the profile opens, made in one place: those beside the accounts (a user's watch-list and
// posts, the message composer), whose makers the app installs at start-up because the accounts cannot
// include them, and the account screens of user lists not built yet, which leave a developer line and
// give nothing. Makers are forgotten on every fresh start. Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}

class ProfileOpeners {
  public:
    using Screen = std::shared_ptr<ui::ViewController>;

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

    // --- account screens not built yet: null, with a developer line ---
    enum class UserList { Follows, Fans };
    // The users `userIdQuery` follows, or that user's fans, titled `vcTitle`.
    static Screen makeUserListVC(const QString& userIdQuery, UserList list, const QString& vcTitle);
    // The users recommended to `userId`.
    static Screen makeRecommendUserViewController(const QString& userId);
};
