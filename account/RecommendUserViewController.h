// The users the service recommends to a user, as a paged list of user rows, with a bar floating at
// the bottom whose button follows them all for the signed-in user at once; the "查找圈友" button opens
// the user search, whose name switches the same list, for good, to the users found by that name.
// A row opens that user's profile. Pushed by the profile with the profile's user; held by its
// navigation stack; main thread only.
#pragma once

#include "account/SearchUserViewController.h"
#include "frame/OneAtATime.h"
#include "list/CoreListVC.h"
#include "platform/ui/Button.h"

#include <QString>

#include <memory>

class RecommendUserViewController : public CoreLTVC, public SearchUserDelegate {
  public:
    static constexpr double kBarHeight = 58;
    static inline const QString kWaitingText = QStringLiteral("请稍候...");
    static inline const QString kFollowAllTitle = QStringLiteral("一键关注所有推荐用户");
    static inline const QString kFollowedAllText = QStringLiteral("一键关注成功");

    explicit RecommendUserViewController(const QString& userId) : userId_(userId) {}

    const QString& userId() const { return userId_; }
    bool isSearchResult() const { return isSearchResult_; }
    const QString& searchName() const { return searchName_; }

    void viewDidLoad() override;
    // The list's refresh on appearance, except right after a search: the search has asked for its
    // page already, as the input slid away.
    void viewDidAppear(bool animated) override;
    // The recommended users of userId, or, after a search, the users found by searchName.
    void config();

    // The user search over the screen.
    void showSearchUserVC();
    // Lists the users found by `name` in place of the rows shown, which go at once.
    void searchUserByName(const QString& name) override;
    // The signed-in user follows every recommended user; signed out, the sign-in screen opens.
    void atAllAction();

    // The bottom bar with the follow-all button, made on first use.
    const std::shared_ptr<ui::View>& menuContainerView();
    const std::shared_ptr<ui::Button>& menuButton();

    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    QString userId_;
    bool isSearchResult_ = false;
    QString searchName_;
    bool searchedSinceAppearance_ = false;
    // The follow-all on its way: a second tap sends nothing until the reply.
    OneAtATime followingAll_;
    std::shared_ptr<ui::View> menuContainerView_;
    std::shared_ptr<ui::Button> menuButton_;
};
