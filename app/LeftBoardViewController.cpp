/*
 * The side menu: a header with the user's avatar, name, points and a check-in button, over two
 * groups of entries built from entries(). Each entry view carries its 1-based entry number, which
 * indexes entries() and menuViews_ and is what tapAction receives. A tap either sends a signed-out
 * user to sign-in, or wraps the entry's new screen in a navigation controller. That controller
 * becomes both the app's root navigation and the drawer's centre. The header is refilled from the
 * stored user record on load, after sign-in and after an avatar change.
 */
#include "app/LeftBoardViewController.h"

#include "account/AfterSignIn.h"
#include "account/PersonInfoViewController.h"
#include "app/AppScreens.h"
#include "core/APIOperation.h"
#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/Endpoints.h"
#include "frame/AppDelegate.h"
#include "frame/BaseNavigationController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PellDrawerController.h"
#include "frame/SingleData.h"
#include "frame/Style.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "views/ViewAddBorder.h"

#include <QUrl>

namespace {

// Space above each group of entries.
constexpr double kGroupGap = 10;
// The first group of entries: the content screens; the second: settings, help, messages and about.
constexpr int kFirstGroupSize = 5;

const QString kDefaultAvatar = Style::kDefaultAvatarImage;

// Signed in means a user record is stored; nothing else is checked.
bool isSignedIn() {
    return AppCache::getUserInfo() != nullptr;
}

}  // namespace

// Order matters: position plus one is the entry number used as the view tag and by tapAction. The
// first kFirstGroupSize entries go in the upper group. The watch-list entry reads the user id when
// tapped, not when the list is built.
const std::vector<LeftBoardViewController::Entry>& LeftBoardViewController::entries() {
    static const std::vector<Entry> list = {
        {QStringLiteral("行情中心"), QStringLiteral("Image_menu_market"), false,
         &AppScreens::makeBoardScreen},
        {QStringLiteral("我的自选"), QStringLiteral("Image_menu_collect"), true,
         [] { return AppScreens::makeUserCollectBoardScreen(AppCache::getUserId()); }},
        {QStringLiteral("精选专题"), QStringLiteral("Image_menu_topic"), false,
         &AppScreens::makeFeaturedTopicScreen},
        {QStringLiteral("藏友圈"), QStringLiteral("Image_menu_dynamic"), false,
         &AppScreens::makeDynamicScreen},
        {QStringLiteral("文交所公告"), QStringLiteral("Image_menu_announce"), false,
         &AppScreens::makeAnnouncementScreen},
        {QStringLiteral("推送设置"), QStringLiteral("Image_menu_push"), false,
         &AppScreens::makePushSettingScreen},
        {QStringLiteral("新手帮助"), QStringLiteral("Image_menu_help"), false, &AppScreens::makeHelpScreen},
        {QStringLiteral("我的消息"), QStringLiteral("Image_menu_message"), true,
         &AppScreens::makeMsgListScreen},
        {QStringLiteral("关于我们"), QStringLiteral("Image_menu_about"), false, &AppScreens::makeAboutScreen},
    };
    return list;
}

std::shared_ptr<LeftBoardViewController> LeftBoardViewController::self() {
    return std::static_pointer_cast<LeftBoardViewController>(shared_from_this());
}

void LeftBoardViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    setUpViews();
    prepareViewsAndData();
}

// The menu's layout: the header under the status bar's strip, then the two groups of entries.
void LeftBoardViewController::setUpViews() {
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();

    // Everything sits in a scroll view that resizes with the view.
    scrollView_ = std::make_shared<ui::ScrollView>(bounds);
    scrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView_->setBackgroundColor(Style::kPage);
    view()->addSubview(scrollView_);

    headerContainerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight});
    headerContainerView_->setBackgroundColor(Style::kBarRed);
    scrollView_->addSubview(headerContainerView_);

    // Header pieces use fixed positions: the avatar at 16,36 and 64 square, the name and points to
    // its right from x 92, and the check-in button at x 174.
    headerImageView_ = std::make_shared<ui::ImageView>(ui::Rect{16, 36, 64, 64});
    headerImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    headerImageView_->setBackgroundColor(Style::kPage);
    headerContainerView_->addSubview(headerImageView_);

    userNameLabel_ = std::make_shared<ui::Label>(ui::Rect{92, 40, 136, 24});
    userNameLabel_->setFont(Style::kUserNameFont);
    userNameLabel_->setTextColor(Style::kTextOnColour);
    headerContainerView_->addSubview(userNameLabel_);

    auto pointsCaption = std::make_shared<ui::Label>(ui::Rect{92, 70, 34, 20});
    pointsCaption->setText(QStringLiteral("积分"));
    pointsCaption->setFont(Style::kCaptionFont);
    pointsCaption->setTextColor(Style::kGold);
    headerContainerView_->addSubview(pointsCaption);

    gradeLabel_ = std::make_shared<ui::Label>(ui::Rect{122, 70, 52, 20});
    gradeLabel_->setFont(Style::kCaptionFont);
    gradeLabel_->setTextColor(Style::kTextOnColour);
    headerContainerView_->addSubview(gradeLabel_);

    signButton_ = std::make_shared<ui::Button>(ui::Rect{174, 68, 54, 24});
    signButton_->setTitle(QStringLiteral("签到"));
    signButton_->setTitleColor(Style::kBarRed);
    signButton_->titleLabel()->setFont(Style::kCheckInFont);
    signButton_->setBackgroundColor(Style::kGold);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    signButton_->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock())
                std::static_pointer_cast<LeftBoardViewController>(self)->signAction();
        },
        ui::ControlEventTouchUpInside);
    headerContainerView_->addSubview(signButton_);

    // Groups stack below the header with a gap before each. The upper one holds kFirstGroupSize
    // entries and the lower one the rest, each entry kEntryHeight tall.
    double y = kHeaderHeight + kGroupGap;
    menuContainerView1_ = std::make_shared<ui::View>(ui::Rect{0, y, width, kEntryHeight * kFirstGroupSize});
    y += menuContainerView1_->frame().height() + kGroupGap;
    menuContainerView2_ =
        std::make_shared<ui::View>(ui::Rect{0, y, width, kEntryHeight * (kEntryCount - kFirstGroupSize)});
    for (const auto& group : {menuContainerView1_, menuContainerView2_}) {
        group->setBackgroundColor(Style::kSurface);
        scrollView_->addSubview(group);
    }
    // Entry numbers start at 1. Entry 7, for example, falls in the lower group at row 7 - 1 - 5 =
    // 1, so at y = kEntryHeight inside that group.
    for (int entry = 1; entry <= kEntryCount; ++entry) {
        const bool first = entry <= kFirstGroupSize;
        const int row = first ? entry - 1 : entry - 1 - kFirstGroupSize;
        auto menuView = makeEntryView(entry, row * kEntryHeight);
        (first ? menuContainerView1_ : menuContainerView2_)->addSubview(menuView);
        // menuViews_ holds the views in entry order, so entry n sits at index n - 1.
        menuViews_.push_back(std::move(menuView));
    }
}

std::shared_ptr<ui::View> LeftBoardViewController::makeEntryView(int entry, double y) {
    // entry is 1-based; callers pass 1 to kEntryCount.
    const Entry& info = entries()[std::size_t(entry - 1)];
    auto menuView = std::make_shared<ui::View>(ui::Rect{0, y, view()->bounds().width(), kEntryHeight});
    menuView->setBackgroundColor(Style::kSurface);
    menuView->setTag(entry);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{18, 11, 22, 22});
    icon->setImage(ui::Image::named(info.icon));
    menuView->addSubview(icon);
    auto title = std::make_shared<ui::Label>(ui::Rect{52, 0, 170, kEntryHeight});
    title->setText(info.title);
    title->setFont(Style::kMenuEntryFont);
    title->setTextColor(Style::kTextDark);
    menuView->addSubview(title);
    return menuView;
}

void LeftBoardViewController::prepareViewsAndData() {
    // Takes the drawer held by the shared app data. Closing, opening and replacing the centre all
    // go through it, and each use checks that it exists.
    setDrawer(SingleData::shared().draw());
    const ui::Rect screen = ui::screenBounds();
    // Sized from the screen rather than the view, with 10 points to spare, so the content is
    // always a little taller than a full-screen view.
    scrollView_->setContentSize({screen.width(), screen.height() + 10});

    signButton_->layer().setCornerRadius(12);

    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // Makes a tap handler that calls the given member on this controller through a weak pointer. A
    // strong capture would tie the controller to the recognizers of its own views.
    auto withSelf = [weakSelf](void (LeftBoardViewController::*action)()) {
        return [weakSelf, action](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) (static_cast<LeftBoardViewController&>(*self).*action)();
        };
    };
    // Clipping keeps the loaded image inside the rounded corners.
    headerImageView_->setClipsToBounds(true);
    headerImageView_->layer().setCornerRadius(8);
    headerImageView_->setUserInteractionEnabled(true);
    headerImageView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(withSelf(&LeftBoardViewController::clickOnUserInfoView)));
    userNameLabel_->setUserInteractionEnabled(true);
    userNameLabel_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>(withSelf(&LeftBoardViewController::clickOnUserInfoView)));

    loadUserInfoView();

    for (int entry = 1; entry <= kEntryCount; ++entry) {
        ui::View& menuView = *menuViews_[std::size_t(entry - 1)];
        ViewAddBorder::addBottomBorderWithColor(menuView, Style::kLine, Style::kHairline);
        // Each handler captures its entry number, the same one the view's tag holds.
        menuView.addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weakSelf, entry](ui::GestureRecognizer&) {
                if (auto self = weakSelf.lock())
                    static_cast<LeftBoardViewController&>(*self).tapAction(entry);
            }));
    }

    auto& center = platform::NotificationCenter::defaultCenter();
    // Observers are registered under this controller, while the handlers themselves hold it
    // weakly.
    const std::shared_ptr<const void> owner = shared_from_this();
    // After sign-in the drawer opens, the header refills and the watch-list is fetched.
    center.addObserver(owner, AfterSignIn::kReloadUserInfoNotify, [weakSelf](const platform::Notification&) {
        if (auto self = weakSelf.lock()) static_cast<LeftBoardViewController&>(*self).reloadUserInfoView();
    });
    // An avatar change only refills the header.
    center.addObserver(owner, PersonInfoViewController::kChangeHeadImageNotify,
                       [weakSelf](const platform::Notification&) {
                           if (auto self = weakSelf.lock())
                               static_cast<LeftBoardViewController&>(*self).reloadUserInfo();
                       });
}

void LeftBoardViewController::loadUserInfoView() {
    if (!isViewLoaded()) return;
    const ui::Image placeholder = ui::Image::named(kDefaultAvatar);
    // The stored record, read once for the whole header.
    const auto user = AppCache::getUserInfo();
    // Signed out: the sign-in prompt, zero points and the default avatar.
    if (!user) {
        userNameLabel_->setText(kSignInPrompt);
        gradeLabel_->setText(QStringLiteral("0"));
        headerImageView_->setImage(placeholder);
        return;
    }
    const QString avatar = user->user_icon();
    // An empty icon address shows the default avatar. Otherwise the default is the placeholder for
    // the image loaded from the address.
    if (avatar.isEmpty())
        headerImageView_->setImage(placeholder);
    else
        headerImageView_->setImageWithURL(QUrl(avatar), placeholder);
    userNameLabel_->setText(user->nick_name());
    // The points go to the label as text, just as the record holds them.
    gradeLabel_->setText(user->point());
}

void LeftBoardViewController::clickOnUserInfoView() {
    // Signed out, the header asks for sign-in; signed in, it opens the user's own profile.
    if (!isSignedIn()) {
        showLoginVC();
        return;
    }
    auto profile = AppScreens::makePersonInfoScreen();
    // If no profile screen is made, nothing happens and the drawer stays open.
    if (!profile) return;
    // The drawer closes before the push on the root navigation.
    if (auto drawer = this->drawer()) drawer->close();
    if (auto delegate = AppDelegate::shared(); delegate && delegate->rootNavigationController())
        delegate->rootNavigationController()->pushViewController(std::move(profile), true);
}

void LeftBoardViewController::showLoginVC() {
    if (auto drawer = this->drawer()) drawer->close();
    if (auto delegate = AppDelegate::shared()) delegate->showLoginVC();
}

void LeftBoardViewController::signAction() {
    if (!isSignedIn()) {
        showLoginVC();
        return;
    }
    // The HUD stays up until the reply, and every path of the handler replaces or dismisses it.
    LumoProgressHUD::showWithStatus(QStringLiteral("签到中..."), LumoProgressHUDMaskType::None);
    // The user id is taken now and carried to the reply, so the points are matched against the
    // user who checked in.
    const QString userId = AppCache::getUserId();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    APIOperation::send(
        api::sign, api::CheckIn{userId},
        [weakSelf, userId](const std::optional<QString>& point, const std::optional<RESTError>& error) {
            if (error) {
                LumoProgressHUD::dismiss();
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            auto self = std::static_pointer_cast<LeftBoardViewController>(weakSelf.lock());
            // The reply may come after the user was signed out (a rejected token signs out before
            // this runs) or another user signed in: its points belong to nobody shown now.
            auto user = AppCache::userInfoOf(userId);
            if (!user) {
                LumoProgressHUD::dismiss();
                if (self) self->loadUserInfoView();
                return;
            }
            LumoProgressHUD::showSuccessWithStatus(QStringLiteral("签到成功"));
            // A reply without points stores an empty string.
            user->setPoint(point.value_or(QString()));
            AppCache::storeUserInfo(*user);
            // The label updates only if this menu and its views still exist; the stored record
            // holds the points either way.
            if (self && self->isViewLoaded()) self->gradeLabel_->setText(user->point());
        });
}

void LeftBoardViewController::tapAction(int entry) {
    // Numbers outside 1 to kEntryCount open nothing.
    if (entry < 1 || entry > kEntryCount) return;
    const Entry& info = entries()[std::size_t(entry - 1)];
    if (info.needsSignIn && !isSignedIn()) {
        showLoginVC();
        return;
    }
    // A screen maker may return nothing; then the centre stays as it is and the drawer stays open.
    auto screen = info.makeScreen();
    if (!screen) return;
    // Every tap makes a new screen and a new navigation controller, even for the entry already
    // shown.
    auto navigation = std::make_shared<BaseNavigationController>(std::move(screen));
    if (auto delegate = AppDelegate::shared()) delegate->setRootNavigationController(navigation);
    // The same controller becomes the delegate's root navigation and the drawer's centre, so
    // pushes from the menu land on the visible stack.
    if (auto drawer = this->drawer()) drawer->replaceCenterViewControllerWithViewController(navigation);
}

void LeftBoardViewController::reloadUserInfoView() {
    // Runs on the sign-in notification: the menu opens to show the new user.
    if (auto drawer = this->drawer()) drawer->open();
    loadUserInfoView();
    // Refreshes the stored watch-list for the user now signed in.
    if (isSignedIn()) loadUserCollectStockData();
}

void LeftBoardViewController::reloadUserInfo() {
    loadUserInfoView();
}

void LeftBoardViewController::loadUserCollectStockData() {
    const QString userId = AppCache::getUserId();
    APIOperation::send(
        api::collectStockListAtOnce, api::WholeWatchList{userId},
        [userId](const reading::Records<StockModel>& stocks, const std::optional<RESTError>& error) {
            // A failure leaves the cached watch-list as it was.
            if (error) {
                AppUtils::sharedAppUtilsInstance().showHint(RESTError::hintText(error));
                return;
            }
            // A list that arrives after its user left must not become the cache of
            // whoever is signed in now (or of nobody).
            if (AppCache::getUserId() != userId) return;
            AppCache::cacheUserCollectStockItems(stocks.list);
        });
}
