/*
 * Runs a paged user list in two modes chosen by isSearchResult_. config points the list model
 * either at the recommendations for userId_ or at a name search, and searchUserByName switches
 * modes and reloads. The bottom bar and its follow-all button are built lazily by their accessors.
 * Callbacks hold the screen through a weak pointer recovered by screenOf, so a closed screen
 * ignores late replies and taps. searchedSinceAppearance_ ties searchUserByName to the next
 * viewDidAppear, which then skips the list's own refresh.
 */
#include "account/RecommendUserViewController.h"

#include "account/UserListVC.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "core/RESTError.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/Style.h"
#include "list/LTConfigModel.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"

#include <utility>

namespace {

// Null both when the screen is gone and when the pointer is not this class.
std::shared_ptr<RecommendUserViewController> screenOf(const std::weak_ptr<ui::ViewController>& weak) {
    return std::dynamic_pointer_cast<RecommendUserViewController>(weak.lock());
}

}  // namespace

void RecommendUserViewController::viewDidLoad() {
    CoreLTVC::viewDidLoad();
    setTitle(QStringLiteral("推荐用户"));
    // The floating bar must not hide the last row: the list ends above it. Set before the list's
    // refresh controls are installed, which keep the inset they find as their own.
    ui::EdgeInsets inset = tableView()->contentInset();
    inset.bottom = kBarHeight;
    tableView()->setContentInset(inset);
    config();
    view()->addSubview(menuContainerView());
    // Taken weak so that the bar button does not keep the screen alive.
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    configureBarbuttonItemStyle(BarButtonItemStyle::FindFriends, [weak] {
        if (auto screen = screenOf(weak)) screen->showSearchUserVC();
    });
}

void RecommendUserViewController::viewDidAppear(bool animated) {
    // std::exchange reads the flag and clears it in one step. Only the first appearance after a
    // search skips CoreLTVC's refresh and calls the base class directly.
    if (std::exchange(searchedSinceAppearance_, false)) {
        CommonViewController::viewDidAppear(animated);
        return;
    }
    CoreLTVC::viewDidAppear(animated);
}

void RecommendUserViewController::config() {
    auto c = std::make_shared<LTConfigModel>();
    // The search is sent with the signed-in user's id, not userId_; userId_ is used only for the
    // recommendations.
    if (isSearchResult_)
        c->setSource(api::queryUserByName, api::UserSearch{AppCache::getUserId(), searchName_});
    else
        c->setSource(api::getCheckUserList, api::Recommendations{userId_});
    // The class name is passed as text to the shared row setup.
    UserListVC::configureUserRows(*c, QStringLiteral("RecommendUserViewController"));
    setConfigModel(c);
}

const std::shared_ptr<ui::View>& RecommendUserViewController::menuContainerView() {
    if (menuContainerView_) return menuContainerView_;
    const ui::Rect screen = ui::screenBounds();
    // The bar's top sits kBarHeight plus 64 points above the screen's bottom: on a 568-point-high
    // screen it is at 446.
    menuContainerView_ = std::make_shared<ui::View>(
        ui::Rect{0, screen.height() - 44 - 20 - kBarHeight, screen.width(), kBarHeight});
    menuContainerView_->setBackgroundColor(Style::kBarSurface);
    ViewAddBorder::addTopBorderWithColor(*menuContainerView_, Style::kLine, Style::kHairline);
    menuContainerView_->setAlpha(0.8);
    menuContainerView_->addSubview(menuButton());
    return menuContainerView_;
}

const std::shared_ptr<ui::Button>& RecommendUserViewController::menuButton() {
    if (menuButton_) return menuButton_;
    menuButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 133, 23});
    menuButton_->setBackgroundColor(Style::kAccent);
    // A y of 29 is half of kBarHeight, which centres the button vertically in the bar.
    menuButton_->setCenter({ui::screenBounds().width() * 0.5, 29});
    menuButton_->layer().setCornerRadius(12);
    menuButton_->setTitle(kFollowAllTitle, ui::ControlStateNormal);
    menuButton_->setTitleColor(Style::kGold, ui::ControlStateNormal);
    menuButton_->titleLabel()->setFont(Style::kBadgeFont);
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    menuButton_->addTarget(
        [weak](ui::Control&) {
            if (auto screen = screenOf(weak)) screen->atAllAction();
        },
        ui::ControlEventTouchUpInside);
    return menuButton_;
}

void RecommendUserViewController::showSearchUserVC() {
    auto input = std::make_shared<SearchUserViewController>();
    // The delegate is held weakly, so the search input does not keep this screen alive.
    input->setDelegate(std::weak_ptr<SearchUserDelegate>(
        std::dynamic_pointer_cast<RecommendUserViewController>(shared_from_this())));
    auto navigation = std::make_shared<BaseNavigationController>(input);
    auto delegate = AppDelegate::shared();
    auto root = delegate ? delegate->rootNavigationController() : nullptr;
    // Presented over the app's root navigation controller when there is one, otherwise over this
    // screen.
    if (root)
        root->present(navigation, true);
    else
        present(navigation, true);
}

void RecommendUserViewController::searchUserByName(const QString& name) {
    setTitle(QStringLiteral("搜索用户"));
    isSearchResult_ = true;
    searchName_ = name;
    config();
    // config swaps the source first. The old rows are then cleared and the table reloaded before
    // the refresh, so no recommended users stay on screen while the search loads.
    listModel()->clearRows();
    reloadData();
    reloadDataWithheaderViewStateRefresh();
    // Set last, for the viewDidAppear that follows the search input's dismissal.
    searchedSinceAppearance_ = true;
}

void RecommendUserViewController::atAllAction() {
    // Following needs a follower: signed out, the sign-in screen opens and nothing is sent.
    if (!AppCache::getUserInfo()) {
        if (auto delegate = AppDelegate::shared()) delegate->showLoginVC();
        return;
    }
    // begin refuses while a request is still outstanding, so this tap does nothing.
    if (!followingAll_.begin()) return;
    const QString userId = AppCache::getUserId();
    LumoProgressHUD::showWithStatus(kWaitingText, LumoProgressHUDMaskType::None);
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    APIOperation::send(
        api::atAllCheckUser, {userId},
        [weak, userId](const std::optional<QString>& atNum, const std::optional<RESTError>& error) {
            // The guard is released before anything else, on success and failure alike, so another
            // tap is possible after any reply.
            if (auto screen = screenOf(weak)) screen->followingAll_.end();
            if (error) {
                LumoProgressHUD::dismiss();
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            // Only the follower's own record takes the new count, and only while that
            // user is still the one signed in.
            auto user = AppCache::userInfoOf(userId);
            if (atNum && user) {
                user->setAt_num(*atNum);
                AppCache::storeUserInfo(*user);
            }
            LumoProgressHUD::showSuccessWithStatus(kFollowedAllText);
            // The success HUD shows even if the screen has gone; only the reload needs the screen.
            auto screen = screenOf(weak);
            if (!screen) return;
            // From the first page: every row shown may now be followed, and the pages loaded after
            // the first would otherwise be replaced by the last.
            screen->listModel()->reloadFromFirstPage();
        });
}

void RecommendUserViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    UserListVC::openRow(*this, table, path);
}
