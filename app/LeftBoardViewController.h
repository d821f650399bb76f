// The side menu: the drawer's left controller. Its header shows the signed-in user (avatar, name,
// points) with the check-in button, and nine entries below each put a fresh screen in the drawer's
// centre. It is also the app's listener for changes of the signed-in user: after a sign-in or a
// sign-out it opens the drawer, redraws its header and refreshes the cached watch-list; after an
// avatar upload it redraws the header. Made once at start-up and owned by the drawer for the whole
// run; its view loads at the drawer's first opening. Main thread only.
#pragma once

#include "frame/CommonViewController.h"
#include "frame/PellDrawerControllerChild.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

class LeftBoardViewController : public CommonViewController,
                                public PellDrawerControllerChild,
                                public PellDrawerControllerPresenting {
  public:
    static inline const QString kSignInPrompt = QStringLiteral("登录或注册");
    static constexpr int kEntryCount = 9;
    static constexpr double kHeaderHeight = 120;
    static constexpr double kEntryHeight = 44;

    // One entry of the menu: its title and icon, whether it needs a signed-in user, and the screen it
    // opens.
    struct Entry {
        QString title;
        QString icon;
        bool needsSignIn = false;
        std::function<std::shared_ptr<ui::ViewController>()> makeScreen;
    };

    LeftBoardViewController() = default;

    void viewDidLoad() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // Redraws the header from the signed-in state.
    void loadUserInfoView();
    // A tap on the avatar or the name: the own profile, or the sign-in screen.
    void clickOnUserInfoView();
    // Closes the drawer and pushes the sign-in screen onto the stack in the centre.
    void showLoginVC();
    // The check-in button.
    void signAction();
    // A tap on entry `entry` (1 to 9): a new navigation stack around a new screen becomes the
    // drawer's centre, or the sign-in screen opens when the entry needs a signed-in user.
    void tapAction(int entry);
    // "ReloadUserInfoNotify": opens the drawer, redraws the header and, when signed in, refreshes the
    // cached watch-list.
    void reloadUserInfoView();
    // "changeHeadImageNotify".
    void reloadUserInfo();
    // Replaces the cached watch-list by the service's list of the signed-in user (one page of 100).
    void loadUserCollectStockData();

    static const std::vector<Entry>& entries();

    // The outlets, for tests and the walks.
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& headerContainerView() const { return headerContainerView_; }
    const std::shared_ptr<ui::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::Label>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<ui::Button>& signButton() const { return signButton_; }
    // menuView1 ... menuView9 at index 0 ... 8.
    const std::vector<std::shared_ptr<ui::View>>& menuViews() const { return menuViews_; }

  private:
    void setUpViews();
    void prepareViewsAndData();
    std::shared_ptr<ui::View> makeEntryView(int entry, double y);
    std::shared_ptr<LeftBoardViewController> self();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> headerContainerView_;
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> gradeLabel_;
    std::shared_ptr<ui::Button> signButton_;
    std::shared_ptr<ui::View> menuContainerView1_;
    std::shared_ptr<ui::View> menuContainerView2_;
    std::vector<std::shared_ptr<ui::View>> menuViews_;
};
