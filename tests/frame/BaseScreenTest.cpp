#include "frame/BaseNavigationController.h"
#include "frame/CommonViewController.h"
#include "frame/LumoProgressHUD.h"
#include "frame/SpinnerHUD.h"
#include "frame/Style.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using testing_support::UiDriver;

namespace {

class PlainScreen : public CommonViewController {};

// A navigation stack in a key window, with a screen of the app at its root.
struct Stack {
    explicit Stack(std::shared_ptr<CommonViewController> root = std::make_shared<PlainScreen>())
        : screen(std::move(root)), navigation(std::make_shared<BaseNavigationController>(screen)) {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver.step();
    }
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<CommonViewController> screen;
    std::shared_ptr<BaseNavigationController> navigation;
    UiDriver driver;
};

}  // namespace

TEST(CommonViewController, RightBarButtonByStyleCode) {
    const ui::Color titleColour = Style::kGold;
    struct Case {
        int code;
        QString title;
        QString image;  // asked-for image name; empty for none
        double width, height;
        double fontSize;  // 0: the button's default
        bool framed;
    } cases[] = {
        {1, "发表", "", 44, 44, 0, false},     {2, "发送", "", 44, 44, 0, false},
        {3, "圈友", "", 44, 44, 0, false},     {4, "查找圈友", "", 60, 25, 13, true},
        {5, "全部已读", "", 60, 25, 13, true}, {6, "提交", "", 44, 44, 0, false},
        {7, "🔍", "", 44, 44, 0, false},        {8, "分享", "Image_share", 60, 44, 0, false},
        {9, "", "", 44, 44, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Stack stack;
        int taps = 0;
        stack.screen->configureBarbuttonItemStyle(static_cast<BarButtonItemStyle>(c.code), [&] { ++taps; });
        stack.driver.step();

        auto& item = stack.screen->navigationItem();
        ASSERT_EQ(item.rightBarButtonItems().size(), 1u);
        auto button = stack.screen->rightBarButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->titleForState(ui::ControlStateNormal), c.title);
        EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), titleColour);
        EXPECT_EQ(button->imageForState(ui::ControlStateNormal).name(), c.image);
        EXPECT_EQ(button->frame().size, (ui::Size{c.width, c.height}));
        if (c.fontSize > 0) {
            EXPECT_EQ(button->titleLabel()->font().pointSize(), c.fontSize);
        }
        const ui::Rect shown = button->convertRectTo(button->bounds(), nullptr);
        EXPECT_GT(shown.minX(), 160) << "at the right end of the bar";
        EXPECT_LE(shown.maxX(), 320);
        EXPECT_DOUBLE_EQ(shown.midY(), 20 + 22) << "in the middle of the bar's height";
        EXPECT_EQ(button->layer().borderWidth(), c.framed ? 0.5 : 0.0);
        if (c.framed) {
            EXPECT_EQ(button->layer().borderColor(), Style::kLine);
            EXPECT_EQ(button->layer().cornerRadius(), 5);
        }
        if (!c.title.isEmpty()) {
            ASSERT_TRUE(stack.driver.tapShown(c.title)) << "the button shows in the bar";
        } else {
            ASSERT_TRUE(stack.driver.tap(*button));
        }
        EXPECT_EQ(taps, 1);
    }
}

TEST(CommonViewController, StyleZeroLeavesNoButtonAndASecondCallReplacesTheFirst) {
    Stack stack;
    int first = 0, second = 0, none = 0;
    stack.screen->configureBarbuttonItemStyle(BarButtonItemStyle::Publish, [&] { ++first; });
    stack.screen->configureBarbuttonItemStyle(BarButtonItemStyle::Send, [&] { ++second; });
    stack.driver.step();
    EXPECT_EQ(stack.screen->navigationItem().rightBarButtonItems().size(), 1u);
    EXPECT_EQ(stack.driver.viewWithText("发表"), nullptr);
    stack.driver.tapShown("发送");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    stack.screen->configureBarbuttonItemStyle(BarButtonItemStyle::None, [&] { ++none; });
    stack.driver.step();
    EXPECT_TRUE(stack.screen->navigationItem().rightBarButtonItems().empty());
    EXPECT_EQ(stack.driver.viewWithText("发送"), nullptr);
    stack.screen->clickedBarButtonItemAction();  // the stored block of code 0, reached by hand
    EXPECT_EQ(none, 1) << "code 0 still keeps its block; nothing on screen can run it";
}

TEST(CommonViewController, PageBackgroundAndContentBelowTheBars) {
    {
        Stack stack;
        EXPECT_EQ(stack.screen->view()->backgroundColor(), Style::kPage);
        EXPECT_EQ(stack.screen->edgesForExtendedLayout(), unsigned(ui::RectEdgeNone));
        EXPECT_EQ(stack.screen->view()->frame().y(), 64) << "the page starts under the bar";
    }
    platform::Device::setSystemVersion("6.1.3");
    Stack older;
    EXPECT_EQ(older.screen->edgesForExtendedLayout(), unsigned(ui::RectEdgeAll));
}

TEST(CommonViewController, WaitingHUDsGoAwayWithTheScreenThatShowedThem) {
    struct Case {
        const char* name;
        std::function<void(Stack&)> leave;
    } cases[] = {
        {"push", [](Stack& s) { s.navigation->pushViewController(std::make_shared<PlainScreen>(), true); }},
        {"pop", [](Stack& s) { s.navigation->popViewController(true); }},
        {"present",
         [](Stack& s) {
             s.screen->present(std::make_shared<BaseNavigationController>(std::make_shared<PlainScreen>()),
                               true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stack stack;
        if (std::string(c.name) == "pop") {
            // The screen that shows the HUD is the one above the root.
            stack.navigation->pushViewController(std::make_shared<PlainScreen>(), false);
            stack.driver.step();
        }
        LumoProgressHUD::showWithStatus("请稍候...", LumoProgressHUDMaskType::Clear);
        SpinnerHUD::showWithMaskType(LumoProgressHUDMaskType::None);
        ASSERT_TRUE(LumoProgressHUD::isVisible());
        c.leave(stack);
        EXPECT_FALSE(LumoProgressHUD::isVisible()) << "also while its request still runs";
        EXPECT_FALSE(SpinnerHUD::isVisible());
    }
}

TEST(CommonViewController, GoingAwayEndsItsObservationsAndSaysSoInTheLog) {
    QStringList lines;
    platform::setLogSink([&](const QString& line) { lines << line; });
    int heard = 0;
    {
        class Watching : public CommonViewController {};
        auto screen = std::make_shared<Watching>();
        platform::NotificationCenter::defaultCenter().addObserver(
            static_cast<const void*>(screen.get()), "ReloadUserInfoNotify", [&](const auto&) { ++heard; });
        screen->view();
    }
    platform::NotificationCenter::defaultCenter().post("ReloadUserInfoNotify");
    platform::setLogSink({});
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(lines.contains("dealloc Watching")) << lines.join('\n').toStdString();
}

TEST(BaseNavigationController, BarLookPortraitAndBottomBarForPushedScreens) {
    Stack stack;
    const ui::NavigationBar& bar = stack.navigation->navigationBar();
    EXPECT_EQ(bar.titleColor(), Style::kGold);
    EXPECT_EQ(bar.titleFont().pointSize(), 20);
    EXPECT_EQ(bar.barTintColor(), Style::kGold);
    EXPECT_EQ(bar.barBackgroundColor(), Style::kBarRed);
    ASSERT_TRUE(bar.backgroundImage());
    EXPECT_EQ(bar.backgroundImage()->name(), "image_navi_bg_iOS7_or_greater");
    ASSERT_TRUE(bar.backIndicatorImage());
    EXPECT_EQ(bar.backIndicatorImage()->name(), "Image_backIndicator");

    // Every bar made afterwards shares the look.
    auto modal = std::make_shared<ui::NavigationController>(std::make_shared<PlainScreen>());
    stack.screen->present(modal, false);
    stack.driver.step();
    EXPECT_EQ(modal->navigationBar().barBackgroundColor(), Style::kBarRed);
    stack.screen->dismiss(false);
    stack.driver.step();

    EXPECT_EQ(stack.navigation->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(stack.window->statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_FALSE(stack.navigation->shouldAutorotate());
    EXPECT_EQ(stack.navigation->supportedInterfaceOrientations(), 2u);
    EXPECT_EQ(stack.navigation->preferredInterfaceOrientationForPresentation(),
              ui::InterfaceOrientation::Portrait);

    auto second = std::make_shared<PlainScreen>();
    auto third = std::make_shared<PlainScreen>();
    stack.navigation->pushViewController(second, false);
    stack.navigation->pushViewController(third, true);
    EXPECT_FALSE(stack.screen->hidesBottomBarWhenPushed()) << "the root never gets the flag";
    EXPECT_TRUE(second->hidesBottomBarWhenPushed());
    EXPECT_TRUE(third->hidesBottomBarWhenPushed());
}

TEST(BaseNavigationController, BelowVersionSevenTheBarTakesTheOlderBackground) {
    platform::Device::setSystemVersion("6.1");
    Stack stack;
    const ui::NavigationBar& bar = stack.navigation->navigationBar();
    ASSERT_TRUE(bar.backgroundImage());
    EXPECT_EQ(bar.backgroundImage()->name(), "image_navi_bg");
    EXPECT_FALSE(bar.barBackgroundColor());
    EXPECT_FALSE(bar.backIndicatorImage());
}
