/*
 * Exercises the single shared progress HUD and the two-view spinner HUD over a window that has a
 * touch-counting screen under it. The tests cover replacing text and mask on one panel, the
 * 40-second self-dismissal, dismissals during the fade in and fade out, how long success texts
 * stay, and whether touches get through. The fixture puts the screen on a key window, and tests
 * move time only through at(), which takes seconds since the test began, so timer ends can be hit
 * exactly. Touch blocking is judged by sending one tap and seeing whether the screen counted it.
 */
#include "core/AppUtils.h"
#include "frame/AppFrame.h"
#include "frame/LumoProgressHUD.h"
#include "frame/SpinnerHUD.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using Mask = LumoProgressHUDMaskType;
using Content = ProgressHUDView::Content;
using testing_support::advance;
using ui::Touch;

namespace {

// A screen under the HUD that counts the touches reaching it.
class Screen : public ui::View {
  public:
    // Covers the whole screen, so any tap the HUD lets through lands on it.
    Screen() : View(ui::screenBounds()) {}
    // Only the began phase counts, so one tap adds exactly one.
    void touchesBegan(const ui::Touches&) override { ++touches; }
    int touches = 0;
};

class ProgressHUDTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The HUD joins the key window when shown. The last test shows it has no superview when
        // there is no window.
        window->makeKeyAndVisible();
        window->addSubview(screen);
    }
    // Advances the clock to `t` seconds after the test's start, in whole nanoseconds as the clock counts.
    void at(double t) {
        const std::int64_t target = std::llround(t * 1e9);
        advance(platform::Seconds(static_cast<double>(target - elapsedNs) / 1e9));
        elapsedNs = target;
    }
    bool touchReachesScreen() {
        const int before = screen->touches;
        // Always taps at (160, 100), a point inside the screen.
        window->sendTouch(Touch::Phase::Began, {160, 100});
        window->sendTouch(Touch::Phase::Ended, {160, 100});
        return screen->touches > before;
    }
    std::size_t hudsOnWindow() const {
        // Counts only the window's direct subviews that are HUD views. The screen itself is not
        // counted.
        return std::count_if(window->subviews().begin(), window->subviews().end(),
                             [](const ui::ViewPtr& v) { return dynamic_cast<ProgressHUDView*>(v.get()); });
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    // Nanoseconds already advanced since the start, the base that at() measures from.
    std::int64_t elapsedNs = 0;
};

}  // namespace

TEST_F(ProgressHUDTest, AShowReplacesTextAndMaskInPlaceOnOnePanel) {
    LumoProgressHUD::showWithStatus("请稍候...", Mask::Clear);
    ProgressHUDView& hud = LumoProgressHUD::sharedView();
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(hud.text(), "请稍候...");
    EXPECT_EQ(hud.maskType(), Mask::Clear);
    EXPECT_EQ(hud.content(), Content::Spinner);
    EXPECT_EQ(hud.superview(), window.get());
    EXPECT_FALSE(touchReachesScreen()) << "a blocking HUD takes every touch";

    at(1);
    EXPECT_EQ(hud.phase(), ProgressHUDView::Phase::Shown);
    // With no mask given, the mask goes back to None on the same panel.
    LumoProgressHUD::showWithStatus("加载中...");
    EXPECT_EQ(hud.text(), "加载中...");
    EXPECT_EQ(hud.maskType(), Mask::None);
    EXPECT_TRUE(touchReachesScreen()) << "a non-blocking HUD lets touches through";

    // Spinner only, with no text, and blocking again.
    LumoProgressHUD::showWithMaskType(Mask::Clear);
    EXPECT_EQ(hud.text(), "") << "the spinner alone";
    EXPECT_EQ(hud.shownText(), "");
    EXPECT_FALSE(touchReachesScreen());
    EXPECT_EQ(hudsOnWindow(), 1u) << "never a second panel";
    const ui::Rect panel = hud.panelFrame();
    EXPECT_DOUBLE_EQ(panel.midX(), 160);
    EXPECT_DOUBLE_EQ(panel.midY(), 284);
}

TEST_F(ProgressHUDTest, AWaitingHUDGoesFortySecondsAfterItsLatestShow) {
    LumoProgressHUD::showWithStatus("请稍候...", Mask::Clear);
    // The second show restarts the timer, so the HUD should go at 30 + 40 = 70.
    at(30);
    LumoProgressHUD::showWithStatus("请稍候...", Mask::Clear);
    at(69.9);
    EXPECT_TRUE(LumoProgressHUD::isVisible()) << "the second show restarted the 40 seconds";
    at(70);
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_TRUE(touchReachesScreen()) << "a blocking HUD stops taking touches as it goes";
    // One second later the fade-out is over and the panel has left the window.
    at(71);
    EXPECT_EQ(hudsOnWindow(), 0u);
}

TEST_F(ProgressHUDTest, ARequestAnsweringAfterFiftySecondsFindsItsHUDGoneAndStillShowsItsToast) {
    AppFrame::install();
    LumoProgressHUD::showWithStatus("请稍候...", Mask::Clear);
    // The HUD left on its own at 40, so the request's dismiss at 50 meets a panel that is already
    // hidden.
    at(40);
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_TRUE(touchReachesScreen());

    at(50);  // the completion: dismiss, then the error toast
    // Cleared so that any animation the late dismiss starts would show up.
    ui::Animation::clearRecords();
    LumoProgressHUD::dismiss();
    EXPECT_TRUE(ui::Animation::records().empty()) << "a dismiss of a hidden HUD does nothing";
    AppUtils::sharedAppUtilsInstance().showHint("服务出错或者当前网络连接失败");
    // The toast still appears even though the HUD's dismiss did nothing.
    ASSERT_EQ(AppUtils::sharedAppUtilsInstance().visibleToasts().size(), 1u);
}

TEST_F(ProgressHUDTest, ADismissWhileTheHUDIsStillAppearingTakesItAway) {
    // A request that ends at once must not leave a blocking HUD on screen for 40 seconds.
    LumoProgressHUD::showWithStatus("请稍候...", Mask::Clear);
    ProgressHUDView& hud = LumoProgressHUD::sharedView();
    // Still fading in right after the show, since no time has passed.
    ASSERT_EQ(hud.phase(), ProgressHUDView::Phase::Appearing);
    LumoProgressHUD::dismiss();
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_TRUE(touchReachesScreen()) << "touches reach the screen from the dismiss on";
    // kFadeSeconds after the dismiss, the fade-out has ended and the panel has been removed.
    at(ProgressHUDView::kFadeSeconds);
    EXPECT_EQ(hud.phase(), ProgressHUDView::Phase::Hidden);
    EXPECT_EQ(hudsOnWindow(), 0u);
}

TEST_F(ProgressHUDTest, AShowWhileTheHUDIsGoingBringsItBackToStay) {
    // No mask, so this show does not block touches.
    LumoProgressHUD::showWithStatus("请稍候...");
    at(1);
    LumoProgressHUD::dismiss();
    // 0.05 seconds into the fade-out, a new blocking show comes in.
    at(1.05);
    LumoProgressHUD::showWithStatus("加载中...", Mask::Clear);
    // Well past any fade: the panel should be fully shown, still on the window, and blocking.
    at(2);
    ProgressHUDView& hud = LumoProgressHUD::sharedView();
    EXPECT_EQ(hud.phase(), ProgressHUDView::Phase::Shown) << "the overtaken fade-out removes nothing";
    EXPECT_EQ(hud.superview(), window.get());
    EXPECT_DOUBLE_EQ(hud.presentationAlpha(), 1);
    EXPECT_FALSE(touchReachesScreen());
}

TEST_F(ProgressHUDTest, ASuccessTextStaysItsOwnDisplayTime) {
    // Number of characters in a success text and the seconds it stays: 10 gives 0.9, 100 gives
    // 5.0, 0 gives 0.3 and 4 gives 0.54.
    struct Case {
        int characters;
        double seconds;
    } cases[] = {{10, 0.9}, {100, 5.0}, {0, 0.3}, {4, 0.54}};
    // Start time of each case in seconds since the test began: 0, 1.9, 7.9 and 9.2 for the four
    // cases.
    double t = 0;
    for (const Case& c : cases) {
        // The text is c.characters copies of one character, so the cases differ only in length.
        const QString text(c.characters, QChar(u'成'));
        EXPECT_DOUBLE_EQ(ProgressHUDView::successSeconds(text), c.seconds) << c.characters;
        LumoProgressHUD::showSuccessWithStatus(text);
        EXPECT_EQ(LumoProgressHUD::sharedView().content(), Content::Success);
        EXPECT_TRUE(LumoProgressHUD::isVisible()) << "shown first when hidden";
        // Checked 0.01 seconds before the end and exactly at it, which pins the display time to
        // within 10 ms.
        at(t + c.seconds - 0.01);
        EXPECT_TRUE(LumoProgressHUD::isVisible()) << c.characters;
        at(t + c.seconds);
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << c.characters;
        // One second past the end, so the next case starts with the HUD fully gone.
        t += c.seconds + 1;
        at(t);
    }
}

TEST_F(ProgressHUDTest, ASuccessReplacesTheSelfDismissalOfTheWaitingHUD) {
    // Shown at 0, dismissed at 5; the success at 6 keeps its 0.9 seconds.
    LumoProgressHUD::showWithStatus("请稍候...");
    at(5);
    LumoProgressHUD::dismiss();
    at(6);
    // This success text has ten characters, so 0.9 seconds: the HUD goes at 6.9, not at 0 + 40.
    LumoProgressHUD::showSuccessWithStatus("发表成功，谢谢您！！");
    at(6.89);
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    at(6.9);
    EXPECT_FALSE(LumoProgressHUD::isVisible());

    // Shown at 10, success at 47 with 5 seconds: the 40 seconds of the show no longer count.
    at(10);
    LumoProgressHUD::showWithStatus("登录中...", Mask::Clear);
    // On its own, the show at 10 would end at 50. The success at 47 with 100 characters ends at 52
    // instead, so the HUD is still visible at 51.9.
    at(47);
    LumoProgressHUD::showSuccessWithStatus(QString(100, QChar(u'好')));
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), Mask::Clear) << "the success keeps the touch mode";
    at(51.9);
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    at(52);
    EXPECT_FALSE(LumoProgressHUD::isVisible());
}

TEST_F(ProgressHUDTest, SpinnerHUDDismissesBothOfItsViewsOnlyWhenOneIsShown) {
    // Cleared so that any animation from the dismisses below would show up.
    ui::Animation::clearRecords();
    SpinnerHUD::dismiss();
    SpinnerHUD::dismissIndicator();
    EXPECT_FALSE(SpinnerHUD::isVisible());
    EXPECT_TRUE(ui::Animation::records().empty()) << "nothing shown, nothing happens";
    EXPECT_EQ(hudsOnWindow(), 0u);

    SpinnerHUD::showWithMaskType(Mask::Clear);
    // The spinner HUD holds two views, the spinner and the indicator, and each is shown and
    // dismissed on its own.
    SpinnerHUD::showIndicator();
    EXPECT_EQ(SpinnerHUD::sharedView().text(), "正在载入...");
    EXPECT_EQ(SpinnerHUD::sharedIndicatorView().maskType(), Mask::None);
    EXPECT_EQ(hudsOnWindow(), 2u) << "independent of each other";
    EXPECT_FALSE(LumoProgressHUD::isVisible()) << "and of the progress HUD";

    SpinnerHUD::dismissIndicator();
    // Dismissing the indicator leaves the spinner view up.
    EXPECT_TRUE(SpinnerHUD::sharedView().isVisible());
    EXPECT_FALSE(SpinnerHUD::sharedIndicatorView().isVisible());
    SpinnerHUD::showIndicator();
    // dismiss takes down both views.
    SpinnerHUD::dismiss();
    EXPECT_FALSE(SpinnerHUD::isVisible());
    // After one second both fades are done and neither view is on the window.
    at(1);
    EXPECT_EQ(hudsOnWindow(), 0u);

    SpinnerHUD::showWithStatus("正在载入...", Mask::Clear);
    // Shown at 1 and expected gone by 41.
    at(41);
    EXPECT_FALSE(SpinnerHUD::isVisible()) << "the same 40-second self-dismissal";
}

TEST(ProgressHUDWithoutWindow, KeepsItsStateWithNothingToDrawOn) {
    // No fixture here, so no window exists. The HUD still tracks its visibility and timer with no
    // superview.
    LumoProgressHUD::showWithStatus("请稍候...", LumoProgressHUDMaskType::Clear);
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().superview(), nullptr);
    advance(platform::Seconds(40));
    EXPECT_FALSE(LumoProgressHUD::isVisible());
}
