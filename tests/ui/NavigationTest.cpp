#include "ControllerFixtures.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextField.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <map>

using namespace ui;
using fixtures::Screen;
using testing_support::advance;

namespace {
constexpr platform::Seconds kSlide{kTransitionDuration};

void tapAt(Window& window, Point p) {
    window.sendTouch(Touch::Phase::Began, p);
    window.sendTouch(Touch::Phase::Ended, p);
}

// A text the bar shows in this frame: how opaque it is and where it is (window points).
struct ShownText {
    double alpha = 0;
    Rect rect;
};
void collectShown(const View& view, double alpha, std::map<QString, ShownText>& out) {
    alpha *= view.presentationAlpha();
    if (view.isHidden() || alpha <= 0.01) return;
    if (!view.shownText().isEmpty() && !dynamic_cast<const Button*>(&view))
        out[view.shownText()] = {alpha, Automation::shownRect(view)};
    for (const auto& sub : view.subviews()) collectShown(*sub, alpha, out);
}
std::map<QString, ShownText> shownTexts(const View& bar) {
    std::map<QString, ShownText> out;
    collectShown(bar, 1, out);
    return out;
}
}  // namespace

TEST(Navigation, PushAndPopTellTheScreensInThePlatformsOrder) {
    auto log = fixtures::journal();
    auto a = std::make_shared<Screen>("A", log);
    auto nav = std::make_shared<NavigationController>(a);
    auto window = fixtures::showInWindow(nav);
    EXPECT_EQ(*log, (QStringList{"A.load", "A.willAppear", "A.didAppear"}));

    struct Case {
        bool animated;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.animated ? "animated" : "at once");
        log->clear();
        auto b = std::make_shared<Screen>("B", log);
        nav->pushViewController(b, c.animated);
        EXPECT_EQ(nav->topViewController(), b);
        EXPECT_EQ(b->navigationController(), nav);
        const QStringList begun{"B.load", "A.willDisappear", "B.willAppear"};
        const QStringList ended = begun + QStringList{"A.didDisappear", "B.didAppear"};
        EXPECT_EQ(*log, c.animated ? begun : ended);
        advance(kSlide);
        EXPECT_EQ(*log, ended);
        EXPECT_FALSE(a->view()->window()) << "the covered screen leaves the window after the slide";

        log->clear();
        std::weak_ptr<Screen> weakB = b;
        b.reset();
        auto popped = nav->popViewController(c.animated);
        EXPECT_EQ(popped, weakB.lock());
        EXPECT_EQ(nav->viewControllers().size(), 1u) << "the stack drops it at once";
        if (c.animated) {
            EXPECT_TRUE(popped->navigationController()) << "it knows its stack while it slides out";
        }
        popped.reset();
        const QStringList popBegun{"B.willDisappear", "A.willAppear"};
        const QStringList popEnded = popBegun + QStringList{"B.didDisappear", "A.didAppear"};
        EXPECT_EQ(*log, c.animated ? popBegun : popEnded);
        advance(kSlide);
        EXPECT_EQ(*log, popEnded);
        EXPECT_TRUE(weakB.expired()) << "a popped screen is released once its slide ends";
    }
}

TEST(Navigation, TheNewScreenSlidesInFromTheRightAndFillsTheAreaUnderTheBar) {
    auto root = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(root);
    auto window = fixtures::showInWindow(nav);
    EXPECT_EQ(nav->navigationBar().frame(), (Rect{0, 20, 320, 44}));
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 320, 568})) << "all edges extend under a translucent bar";

    auto next = std::make_shared<ViewController>();
    next->setEdgesForExtendedLayout(RectEdgeNone);
    nav->pushViewController(next, true);
    EXPECT_EQ(next->view()->frame(), (Rect{0, 64, 320, 504}));
    advance(kSlide / 2);
    const double x = next->view()->presentationFrame().x();
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 320);
    EXPECT_TRUE(nav->isTransitioning());
    const auto& record = *Animation::records().back();
    EXPECT_DOUBLE_EQ(record.duration, kTransitionDuration);
    advance(kSlide / 2);
    EXPECT_EQ(next->view()->presentationFrame(), (Rect{0, 64, 320, 504}));
    EXPECT_FALSE(nav->isTransitioning());

    nav->setNavigationBarHidden(true, true);
    EXPECT_EQ(next->view()->frame(), (Rect{0, 0, 320, 568})) << "a hidden bar leaves the whole view";
    EXPECT_FALSE(nav->navigationBar().isHidden()) << "it slides away first";
    advance(platform::Seconds(0.2));
    EXPECT_TRUE(nav->navigationBar().isHidden());
    nav->setNavigationBarHidden(false, false);
    EXPECT_EQ(next->view()->frame(), (Rect{0, 64, 320, 504}));
    EXPECT_FALSE(nav->navigationBar().isHidden());
}

TEST(Navigation, EditingEndsAsTheEditedScreenStartsToLeaveEitherWay) {
    for (const bool pop : {true, false}) {
        SCOPED_TRACE(pop ? "popped" : "covered by a push");
        auto root = std::make_shared<ViewController>();
        auto edited = std::make_shared<ViewController>();
        auto nav = std::make_shared<NavigationController>(root);
        auto window = fixtures::showInWindow(nav);
        nav->pushViewController(edited, false);
        auto field = std::make_shared<TextField>(Rect{20, 100, 280, 30});
        edited->view()->addSubview(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        ASSERT_TRUE(Keyboard::shared().isVisible());

        if (pop)
            nav->popViewController(true);
        else
            nav->pushViewController(std::make_shared<ViewController>(), true);
        EXPECT_TRUE(nav->isTransitioning());
        EXPECT_FALSE(field->isFirstResponder()) << "the keyboard goes down with the slide, not after it";
        advance(kSlide);
        EXPECT_FALSE(nav->isTransitioning());
    }
}

TEST(Navigation, PopToRootAndSetViewControllersReleaseWhatLeavesTheStack) {
    auto root = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(root);
    auto window = fixtures::showInWindow(nav);
    std::vector<std::weak_ptr<ViewController>> pushed;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_shared<ViewController>();
        pushed.push_back(c);
        nav->pushViewController(c, true);  // each push ends the slide before it
    }
    advance(kSlide);
    ASSERT_EQ(nav->viewControllers().size(), 4u);
    EXPECT_EQ(nav->popToViewController(pushed[0].lock().get(), false).size(), 2u);
    EXPECT_TRUE(pushed[2].expired());
    EXPECT_EQ(nav->topViewController(), pushed[0].lock());
    EXPECT_EQ(nav->popToRootViewController(true).size(), 1u);
    EXPECT_EQ(nav->topViewController(), root);
    advance(kSlide);
    EXPECT_TRUE(pushed[0].expired());
    EXPECT_EQ(nav->popViewController(true), nullptr) << "the root stays";

    auto x = std::make_shared<ViewController>(), y = std::make_shared<ViewController>();
    nav->setViewControllers({x, y}, false);
    EXPECT_EQ(nav->viewControllers(), (std::vector<NavigationController::ControllerPtr>{x, y}));
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_TRUE(y->isVisible());
    EXPECT_EQ(nav->navigationBar().items().size(), 2u);
}

TEST(Navigation, TheBarShowsTheTopItemAndABackButtonToTheScreenBelow) {
    auto root = std::make_shared<ViewController>();
    root->setTitle(QStringLiteral("行情"));
    auto nav = std::make_shared<NavigationController>(root);
    auto window = fixtures::showInWindow(nav);
    NavigationBar& bar = nav->navigationBar();
    EXPECT_EQ(bar.titleViewShown()->shownText(), "行情");
    EXPECT_EQ(bar.backButtonView(), nullptr);

    auto detail = std::make_shared<ViewController>();
    detail->setTitle(QStringLiteral("详情"));
    int shares = 0;
    detail->navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("分享"), BarButtonItemStyle::Plain, [&] { ++shares; }));
    nav->pushViewController(detail, false);
    ASSERT_NE(bar.backButtonView(), nullptr);
    EXPECT_EQ(bar.backButtonTitle(), "行情");
    EXPECT_EQ(bar.titleViewShown()->shownText(), "详情");

    // The right item sits at the bar's right margin and runs its action when tapped in the window.
    View* share = bar.subviews().back().get();
    for (auto& v : bar.subviews())
        if (v->shownText() == "分享") share = v.get();
    const Rect shareFrame = share->convertRectTo(share->bounds(), nullptr);
    EXPECT_NEAR(shareFrame.maxX(), 304, 0.5);
    tapAt(*window, shareFrame.center());
    EXPECT_EQ(shares, 1);

    // Titles follow their items while shown.
    detail->setTitle(QStringLiteral("新标题"));
    EXPECT_EQ(bar.titleViewShown()->shownText(), "新标题");
    root->navigationItem().setBackBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("返回行情"), BarButtonItemStyle::Plain, {}));
    EXPECT_EQ(bar.backButtonTitle(), "返回行情");
    root->navigationItem().setBackBarButtonItem(nullptr);
    root->setTitle(QStringLiteral("一个长得放不进返回按钮里的标题文字"));
    EXPECT_EQ(bar.backButtonTitle(), "返回");

    // A left item takes the back button's place.
    auto left =
        BarButtonItem::withImage(Image::filled(Color::redColor(), {22, 22}), BarButtonItemStyle::Done, {});
    detail->navigationItem().setLeftBarButtonItem(left);
    EXPECT_EQ(bar.backButtonView(), nullptr);
    detail->navigationItem().setLeftBarButtonItem(nullptr);
    ASSERT_NE(bar.backButtonView(), nullptr);

    // The back button pops.
    tapAt(*window, bar.backButtonView()->convertRectTo(bar.backButtonView()->bounds(), nullptr).center());
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_TRUE(detail->isViewLoaded() && detail->view()->window()) << "it slides out first";
    advance(kSlide);
    EXPECT_FALSE(detail->view()->window());
}

TEST(Navigation, TheTitleStaysCentredAndALongBackTitleGivesWayToIt) {
    struct Case {
        QString below, title, backShown;
        bool centred;  // a title too wide for the middle keeps clear of the back button instead
    };
    for (const Case& c :
         {Case{"行情", "详情", "行情", true}, Case{"澄江邮币卡所", "丹顶鹤舞整版票", "返回", true},
          Case{"澄江邮币卡所", "二十四节气纪念币小版张", "返回", false}}) {
        SCOPED_TRACE(c.title.toStdString());
        auto root = std::make_shared<ViewController>();
        root->setTitle(c.below);
        auto nav = std::make_shared<NavigationController>(root);
        auto window = fixtures::showInWindow(nav);
        auto detail = std::make_shared<ViewController>();
        detail->setTitle(c.title);
        nav->pushViewController(detail, false);
        window->layoutIfNeeded();
        NavigationBar& bar = nav->navigationBar();
        ASSERT_TRUE(bar.backButtonView());
        EXPECT_EQ(bar.backButtonView()->currentTitle(), c.backShown);
        if (c.centred) {
            EXPECT_NEAR(bar.titleViewShown()->frame().center().x, 160, 0.5);
        }
        EXPECT_LE(bar.backButtonView()->frame().maxX(), bar.titleViewShown()->frame().x());
    }
}

TEST(Navigation, BarItemsAndTheBackButtonAreButtonsInTheBarsTintThatFadeWhilePressed) {
    auto root = std::make_shared<ViewController>();
    root->setTitle(QStringLiteral("行情"));
    auto nav = std::make_shared<NavigationController>(root);
    auto window = fixtures::showInWindow(nav);
    NavigationBar& bar = nav->navigationBar();
    const Color gold = Color::rgb(208, 188, 145);
    bar.setBarTintColor(gold);
    auto detail = std::make_shared<ViewController>();
    int shares = 0;
    auto share =
        BarButtonItem::withTitle(QStringLiteral("分享"), BarButtonItemStyle::Done, [&] { ++shares; });
    detail->navigationItem().setRightBarButtonItem(share);
    nav->pushViewController(detail, false);
    auto shareButton = [&bar]() -> Button* {
        for (auto& v : bar.subviews())
            if (v->shownText() == "分享") return dynamic_cast<Button*>(v.get());
        return nullptr;
    };
    ASSERT_TRUE(shareButton());
    EXPECT_EQ(shareButton()->currentTitleColor(), gold);
    EXPECT_TRUE(shareButton()->titleLabel()->font().isBold()) << "a done item";
    ASSERT_TRUE(bar.backButtonView());
    EXPECT_EQ(bar.backButtonView()->currentTitle(), "行情");
    EXPECT_EQ(bar.backButtonView()->currentTitleColor(), gold);

    // Pressed, a button fades; a finger that slides off and lifts taps nothing.
    const Point centre = shareButton()->convertRectTo(shareButton()->bounds(), nullptr).center();
    window->sendTouch(Touch::Phase::Began, centre);
    EXPECT_EQ(shareButton()->currentTitleColor(), gold.withAlpha(0.2));
    window->sendTouch(Touch::Phase::Moved, {centre.x - 150, centre.y + 200});
    window->sendTouch(Touch::Phase::Ended, {centre.x - 150, centre.y + 200});
    EXPECT_EQ(shares, 0);

    // A disabled item is drawn grey and takes no taps.
    share->setEnabled(false);
    ASSERT_TRUE(shareButton());
    EXPECT_FALSE(shareButton()->isEnabled());
    tapAt(*window, centre);
    EXPECT_EQ(shares, 0);
    share->setEnabled(true);
    tapAt(*window, centre);
    EXPECT_EQ(shares, 1);
}

TEST(Navigation, BarsTakeTheSharedAppearanceWhenTheyGoOnScreen) {
    auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    // Set after the bar exists, before it is on screen, as a stack's own view-did-load does.
    auto& look = NavigationBar::appearance();
    look.titleColor = Color::rgb(208, 188, 145);
    look.titleFont = Font(20);
    look.tintColor = Color::rgb(208, 188, 145);
    look.backgroundColor = Color::rgb(202, 0, 11);
    auto window = fixtures::showInWindow(nav);
    NavigationBar& bar = nav->navigationBar();
    EXPECT_EQ(bar.titleColor(), Color::rgb(208, 188, 145));
    EXPECT_EQ(bar.titleFont(), Font(20));
    EXPECT_EQ(bar.tintColor(), Color::rgb(208, 188, 145));
    EXPECT_EQ(bar.barBackgroundColor(), Color::rgb(202, 0, 11));
    bar.setBarTintColor(Color::whiteColor());
    EXPECT_EQ(bar.tintColor(), Color::whiteColor()) << "a bar's own setting wins";
}

TEST(Navigation, ADelegateHearsEachShowAndPushingAScreenTwiceIsRefused) {
    struct Recorder : NavigationControllerDelegate {
        QStringList seen;
        void willShowViewController(NavigationController&, ViewController& c, bool) override {
            seen << "will " + c.title();
        }
        void didShowViewController(NavigationController&, ViewController& c, bool) override {
            seen << "did " + c.title();
        }
    };
    auto root = std::make_shared<ViewController>();
    root->setTitle("root");
    auto nav = std::make_shared<NavigationController>(root);
    auto recorder = std::make_shared<Recorder>();
    nav->setDelegate(recorder);
    auto window = fixtures::showInWindow(nav);
    auto next = std::make_shared<ViewController>();
    next->setTitle("next");
    nav->pushViewController(next, true);
    nav->pushViewController(next, true);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    advance(kSlide);
    EXPECT_EQ(recorder->seen, (QStringList{"will next", "did next"}));
}

namespace {
struct LoggingBase : ViewController {
    QString* out = nullptr;
    ~LoggingBase() override {
        if (out) *out = "dealloc " + className();
    }
};
struct LoginViewController : LoggingBase {};
}  // namespace

TEST(ViewController, ABaseDestructorStillNamesTheScreensOwnClass) {
    QString line;
    {
        auto screen = std::make_shared<LoginViewController>();
        screen->out = &line;
        auto nav = std::make_shared<NavigationController>(screen);
    }
    EXPECT_EQ(line, "dealloc LoginViewController");
}

TEST(Navigation, ACustomViewItemIsTheAppsOwnButtonAndHandlesItsTaps) {
    auto screen = std::make_shared<ViewController>();
    auto button = std::make_shared<Button>(Rect{0, 0, 44, 44});
    button->setTitle(QStringLiteral("发表"));
    int posts = 0;
    button->addTarget([&](Control&) { ++posts; }, ControlEventTouchUpInside);
    screen->navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(button));
    auto nav = std::make_shared<NavigationController>(screen);
    auto window = fixtures::showInWindow(nav);
    testing_support::UiDriver driver;
    EXPECT_EQ(button->convertRectTo(button->bounds(), nullptr), (Rect{260, 20, 44, 44}));
    EXPECT_TRUE(driver.tapShown("发表"));
    EXPECT_EQ(posts, 1);
}

TEST(Navigation, ThePushedTitleAndButtonsComeInWithTheSlideAndThePoppedOnesLeaveWithIt) {
    auto root = std::make_shared<ViewController>();
    root->setTitle(QStringLiteral("行情"));
    root->navigationItem().setBackBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("返回"), BarButtonItemStyle::Plain, {}));
    auto nav = std::make_shared<NavigationController>(root);
    auto window = fixtures::showInWindow(nav);
    const NavigationBar& bar = nav->navigationBar();
    auto detail = std::make_shared<ViewController>();
    detail->setTitle(QStringLiteral("详情"));
    detail->navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral("分享"), BarButtonItemStyle::Plain, {}));

    struct Case {
        const char* move;
        QString leaving, coming;
        QStringList comingButtons;
    };
    for (const Case& c : {Case{"push", "行情", "详情", {"返回", "分享"}}, Case{"pop", "详情", "行情", {}}}) {
        SCOPED_TRACE(c.move);
        if (QLatin1String(c.move) == QLatin1String("push"))
            nav->pushViewController(detail, true);
        else
            nav->popViewController(true);
        const Rect settled = bar.titleViewShown()->frame();
        advance(platform::Seconds(1.0 / 60));
        auto shown = shownTexts(bar);
        // The first frame still shows the bar as it was.
        ASSERT_TRUE(shown.count(c.leaving));
        EXPECT_GT(shown[c.leaving].alpha, 0.9);
        EXPECT_LT(shown.count(c.coming) ? shown[c.coming].alpha : 0.0, 0.1);
        for (const QString& b : c.comingButtons)
            EXPECT_LT(shown.count(b) ? shown[b].alpha : 0.0, 0.1) << b.toStdString();

        advance(kSlide / 2);
        shown = shownTexts(bar);
        ASSERT_TRUE(shown.count(c.coming) && shown.count(c.leaving));
        EXPECT_GT(shown[c.coming].alpha, 0.3);
        EXPECT_LT(shown[c.leaving].alpha, 0.7);
        // Titles move the way the screens go: in from the right on a push, from the left on a pop.
        const double comingFrom = shown[c.coming].rect.x() - (settled.x() + bar.frame().x());
        EXPECT_GT(QLatin1String(c.move) == QLatin1String("push") ? comingFrom : -comingFrom, 5);

        advance(kSlide);
        shown = shownTexts(bar);
        EXPECT_FALSE(shown.count(c.leaving)) << "what left is gone";
        ASSERT_TRUE(shown.count(c.coming));
        EXPECT_DOUBLE_EQ(shown[c.coming].alpha, 1);
        EXPECT_NEAR(shown[c.coming].rect.x(), settled.x(), 0.01);
        for (const QString& b : c.comingButtons) EXPECT_DOUBLE_EQ(shown[b].alpha, 1) << b.toStdString();
    }
    EXPECT_EQ(bar.subviews().size(), 2u) << "the background and the title: what left is gone";
}

TEST(Navigation, ScreensSlideOnlyWithinTheStacksAreaNeverBesideItOrUnderTheStatusBar) {
    // A stack lying to the right of a blue container, as the drawer's centre lies open beside its menu.
    auto container = std::make_shared<ViewController>();
    container->view()->setBackgroundColor(Color::blueColor());
    auto board = std::make_shared<ViewController>();
    board->setEdgesForExtendedLayout(RectEdgeNone);
    board->view()->setBackgroundColor(Color::redColor());
    // A drop-down waiting out of sight above the screen's top edge.
    auto waiting = std::make_shared<View>(Rect{0, -100, 320, 100});
    waiting->setBackgroundColor(Color::greenColor());
    board->view()->addSubview(waiting);
    auto nav = std::make_shared<NavigationController>(board);
    container->addChildViewController(nav);
    nav->view()->setFrame({240, 0, 320, 568});
    container->view()->addSubview(nav->view());
    nav->didMoveToParentViewController(container.get());
    auto window = fixtures::showInWindow(container);
    nav->pushViewController(std::make_shared<ViewController>(), false);

    nav->popViewController(true);
    advance(kSlide / 3);
    ASSERT_LT(board->view()->presentationFrame().x(), -20) << "the board comes in from the left";
    const QImage shot = snapshot(*window, 2);
    EXPECT_EQ(QColor(shot.pixel(200 * 2, 300 * 2)), QColor(Qt::blue)) << "beside the stack";
    EXPECT_EQ(QColor(shot.pixel(200 * 2, 10 * 2)), QColor(Qt::blue)) << "under the status bar";
    EXPECT_EQ(QColor(shot.pixel(250 * 2, 300 * 2)), QColor(Qt::red)) << "inside the stack, the board";
}
