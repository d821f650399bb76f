#include "ControllerFixtures.h"

#include "platform/ui/NavigationController.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using fixtures::Screen;
using testing_support::advance;

namespace {
constexpr platform::Seconds kSlide{kTransitionDuration};
}

TEST(Presentation, APresentedScreenSlidesUpOverTheWindowAndGoesBackDown) {
    auto log = fixtures::journal();
    auto a = std::make_shared<Screen>("A", log);
    auto nav = std::make_shared<NavigationController>(a);
    auto window = fixtures::showInWindow(nav);
    log->clear();

    auto m = std::make_shared<Screen>("M", log);
    m->style = StatusBarStyle::LightContent;
    int presentedDone = 0;
    a->present(m, true, [&] { ++presentedDone; });
    EXPECT_EQ(a->presentedViewController(), m) << "a child asks, its farthest parent presents";
    EXPECT_EQ(nav->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), nav);
    EXPECT_EQ(nav->visibleViewController(), m);
    EXPECT_EQ(*log, (QStringList{"M.load", "A.willDisappear", "M.willAppear"}));
    EXPECT_EQ(m->view()->frame(), window->bounds());
    advance(kSlide / 2);
    EXPECT_GT(m->view()->presentationFrame().y(), 0) << "on its way up";
    EXPECT_EQ(presentedDone, 0);
    advance(kSlide / 2);
    EXPECT_EQ(presentedDone, 1);
    EXPECT_EQ(*log,
              (QStringList{"M.load", "A.willDisappear", "M.willAppear", "A.didDisappear", "M.didAppear"}));
    EXPECT_EQ(window->statusBarStyle(), StatusBarStyle::LightContent)
        << "the status bar follows the top screen";
    EXPECT_FALSE(nav->view()->window()) << "the covered screen leaves the window";

    log->clear();
    std::weak_ptr<Screen> weakM = m;
    m.reset();
    int dismissed = 0;
    weakM.lock()->dismiss(true, [&] { ++dismissed; });  // a presented screen dismisses itself
    EXPECT_EQ(*log, (QStringList{"M.willDisappear", "A.willAppear"}));
    EXPECT_TRUE(nav->view()->window()) << "back under the screen that slides away";
    EXPECT_FALSE(weakM.expired());
    advance(kSlide);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(*log, (QStringList{"M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear"}));
    EXPECT_TRUE(weakM.expired());
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(window->statusBarStyle(), StatusBarStyle::Default);
}

TEST(Presentation, ScreensInsideAPresentedStackDismissItAndNestedPresentationsGoTogether) {
    auto root = std::make_shared<ViewController>();
    auto window = fixtures::showInWindow(root);
    auto inner = std::make_shared<ViewController>();
    auto modalStack = std::make_shared<NavigationController>(inner);
    root->present(modalStack, false);
    EXPECT_TRUE(inner->isVisible()) << "not animated: at once";
    auto second = std::make_shared<ViewController>();
    inner->present(second, false);
    EXPECT_EQ(modalStack->presentedViewController(), second);

    // A screen that already presents cannot present another; the completion never runs.
    bool ran = false;
    root->present(std::make_shared<ViewController>(), false, [&] { ran = true; });
    EXPECT_FALSE(ran);

    std::weak_ptr<ViewController> weakStack = modalStack, weakSecond = second;
    modalStack.reset();
    second.reset();
    root->dismiss(true);
    EXPECT_TRUE(root->view()->window());
    advance(kSlide);
    EXPECT_TRUE(weakStack.expired());
    EXPECT_TRUE(weakSecond.expired());
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(window->subviews().size(), 1u) << "only the root's view is left";
}

TEST(Presentation, AScreenOffTheWindowCannotPresent) {
    auto offscreen = std::make_shared<ViewController>();
    bool ran = false;
    offscreen->present(std::make_shared<ViewController>(), false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(offscreen->presentedViewController(), nullptr);
}

TEST(Appearance, RootSwapsAndContainerChildrenFollowThePlatformsOrder) {
    auto log = fixtures::journal();
    auto first = std::make_shared<Screen>("First", log);
    auto window = fixtures::showInWindow(first);
    log->clear();
    auto second = std::make_shared<Screen>("Second", log);
    window->setRootViewController(second);
    EXPECT_EQ(*log, (QStringList{"Second.load", "First.willDisappear", "Second.willAppear",
                                 "First.didDisappear", "Second.didAppear"}));

    // A plain container that adds and removes a child's view while it is on screen (as a side drawer
    // swaps its centre): the child hears appearance calls as its view enters and leaves the window.
    log->clear();
    auto child = std::make_shared<Screen>("Child", log);
    second->addChildViewController(child);
    second->view()->addSubview(child->view());
    child->didMoveToParentViewController(second.get());
    EXPECT_EQ(*log, (QStringList{"Child.load", "Child.willAppear", "Child.didAppear"}));
    log->clear();
    child->view()->removeFromSuperview();
    EXPECT_EQ(*log, (QStringList{"Child.willDisappear", "Child.didDisappear"}));
    second->view()->addSubview(child->view());

    // The container's own appearance reaches the children shown in its view.
    log->clear();
    window->setRootViewController(first);
    EXPECT_EQ(*log, (QStringList{"Second.willDisappear", "Child.willDisappear", "First.willAppear",
                                 "Second.didDisappear", "Child.didDisappear", "First.didAppear"}));
}

TEST(Appearance, TheStatusBarFollowsTheChildAContainerNames) {
    struct Container : ViewController {
        std::shared_ptr<ViewController> shown;
        ViewController* childViewControllerForStatusBarStyle() const override { return shown.get(); }
    };
    auto container = std::make_shared<Container>();
    auto light = std::make_shared<Screen>("Light", nullptr);
    light->style = StatusBarStyle::LightContent;
    auto window = fixtures::showInWindow(container);
    EXPECT_EQ(window->statusBarStyle(), StatusBarStyle::Default);
    container->shown = light;
    container->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(window->statusBarStyle(), StatusBarStyle::LightContent);
}
