#include "ControllerFixtures.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::UiDriver;

namespace {

std::shared_ptr<Label> text(const QString& t, Rect frame) {
    auto v = std::make_shared<Label>(frame);
    v->setText(t);
    return v;
}

// A toast as an app would make one: a class of its own holding a label.
class PogoProgressHUD : public View {
  public:
    using View::View;
};

}  // namespace

TEST(Automation, FindsOnlyWhatCanBeSeenTopmostFirst) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto content = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(content);
    auto clip = std::make_shared<View>(Rect{0, 100, 320, 50});
    clip->setClipsToBounds(true);
    content->addSubview(clip);

    struct Case {
        const char* name;
        std::function<void(View&)> setUp;
        bool seen;
    };
    const std::vector<Case> cases{
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"transparent", [](View& v) { v.setAlpha(0.01); }, false},
        {"faint but there", [](View& v) { v.setAlpha(0.02); }, true},
        {"off the screen",
         [](View& v) {
             v.setFrame({330, 10, 80, 20});
         },
         false},
        {"half on the screen",
         [](View& v) {
             v.setFrame({300, 10, 80, 20});
         },
         true},
        {"inside a hidden parent", [&](View&) { content->setHidden(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content->setHidden(false);
        auto v = text("行情", {10, 10, 80, 20});
        content->addSubview(v);
        c.setUp(*v);
        UiDriver driver;
        EXPECT_EQ(driver.viewWithText("行情") != nullptr, c.seen);
        v->removeFromSuperview();
    }
    content->setHidden(false);

    auto clipped = text("被裁掉", {0, 60, 100, 20});  // below the clipping parent's bounds
    clip->addSubview(clipped);
    auto lower = text("涨幅榜", {10, 200, 100, 20});
    auto upper = text("涨幅榜", {10, 200, 100, 20});
    content->addSubview(lower);
    content->addSubview(upper);
    UiDriver driver;
    EXPECT_EQ(driver.viewWithText("被裁掉"), nullptr);
    auto both = driver.findByText("涨幅榜");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], upper.get()) << "the one painted last is on top";
    EXPECT_EQ(driver.findByText("涨幅", UiDriver::Match::Containing).size(), 2u);
    EXPECT_TRUE(driver.findByText("涨幅").empty());
    upper->setTag(42);
    EXPECT_EQ(driver.findByTag(42), std::vector<View*>{upper.get()});

    auto hud = std::make_shared<PogoProgressHUD>(Rect{60, 400, 200, 40});
    hud->addSubview(text("服务出错或者当前网络连接失败", {0, 0, 200, 40}));
    window->addSubview(hud);
    EXPECT_EQ(driver.textsOfClass("PogoProgressHUD"), QStringList{"服务出错或者当前网络连接失败"});
}

TEST(Automation, TapsDragsAndFlingsThroughTheWindowOnTheClock) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto pad = std::make_shared<View>(Rect{0, 0, 320, 568});
    window->addSubview(pad);
    Point releaseSpeed;
    int taps = 0;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended)
            releaseSpeed = static_cast<PanGestureRecognizer&>(g).velocityInView();
    });
    pad->addGestureRecognizer(pan);
    pad->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
    UiDriver driver;
    const double start = platform::Clock::current().now();

    EXPECT_TRUE(driver.tap(*pad));
    EXPECT_EQ(taps, 1);
    EXPECT_NEAR(platform::Clock::current().now() - start, UiDriver::kFrame, 1e-6) << "one frame per action";

    driver.drag({160, 400}, {160, 200}, 10);
    EXPECT_NEAR(releaseSpeed.y, 0, 1) << "a drag rests before it lifts";
    driver.fling({160, 400}, {160, 200}, 0.1);
    EXPECT_LT(releaseSpeed.y, -1500) << "a fling lifts at speed";

    driver.setAdvancesClock(false);
    const double before = platform::Clock::current().now();
    driver.tapAt({10, 10});
    EXPECT_EQ(platform::Clock::current().now(), before);
    EXPECT_EQ(taps, 2);
}

TEST(Automation, ReadsTheNavigationStackThePresentedScreensAndTheAlerts) {
    struct Board : ViewController {};
    struct Detail : ViewController {};
    struct Login : ViewController {};
    auto nav = std::make_shared<NavigationController>(std::make_shared<Board>());
    auto window = fixtures::showInWindow(nav);
    UiDriver driver;
    nav->pushViewController(std::make_shared<Detail>(), true);
    driver.step();
    EXPECT_EQ(driver.navigationStack(), (QStringList{"Board", "Detail"})) << "the stack changes at once";
    testing_support::advance(platform::Seconds(kTransitionDuration));

    auto modal = std::make_shared<NavigationController>(std::make_shared<Login>());
    nav->topViewController()->present(modal, false);
    EXPECT_EQ(driver.presentedControllers().size(), 1u);
    EXPECT_EQ(driver.navigationStack(), QStringList{"Login"}) << "the presented stack is on top";
    EXPECT_EQ(driver.topViewController()->className(), "Login");

    // The back button of the first stack is no longer on screen; the alert is.
    auto alert = std::make_shared<AlertView>("提示", "请填写正确格式的手机号",
                                             std::weak_ptr<AlertViewDelegate>(), "确定");
    alert->show();
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_TRUE(driver.shown("请填写正确格式的手机号"));
    EXPECT_FALSE(driver.clickAlertButton("取消"));
    EXPECT_TRUE(driver.clickAlert("确定"));
    EXPECT_TRUE(driver.alerts().empty());

    modal->dismiss(false);
    EXPECT_EQ(driver.navigationStack(), (QStringList{"Board", "Detail"}));
    EXPECT_TRUE(driver.tapShown("返回"));
    testing_support::advance(platform::Seconds(kTransitionDuration));
    EXPECT_EQ(driver.navigationStack(), QStringList{"Board"});
    const auto& records = driver.animations();
    ASSERT_FALSE(records.empty());
    EXPECT_DOUBLE_EQ(records.back()->duration, kTransitionDuration);
}
