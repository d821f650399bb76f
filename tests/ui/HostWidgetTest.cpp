#include "platform/ui/HostWidget.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

using namespace ui;
using testing_support::advance;

namespace {

struct Heard : ScrollViewDelegate {
    QStringList calls;
    void scrollViewDidScroll(ScrollView&) override { calls.push_back("scroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidScrollToTop(ScrollView&) override { calls.push_back("didScrollToTop"); }
};

// A view that counts the touches that reach it.
struct Touched : View {
    using View::View;
    int touches = 0;
    void touchesBegan(const Touches&) override { ++touches; }
    void touchesEnded(const Touches&) override {}
};

std::shared_ptr<ScrollView> scrollView(Rect frame, Size content) {
    auto s = std::make_shared<ScrollView>(frame);
    s->setContentSize(content);
    return s;
}

struct HostFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Touched> background = std::make_shared<Touched>(Rect{0, 0, 320, 568});
    std::unique_ptr<HostWidget> host;

    void SetUp() override {
        window->addSubview(background);
        window->makeKeyAndVisible();
        host = std::make_unique<HostWidget>(window);
    }
    // One notch is 120 eighths of a degree; turning towards the user is negative.
    void wheel(Point at, QPoint angle) {
        QWheelEvent e(at.toQt(), at.toQt(), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(host.get(), &e);
    }
    void click(Point at) {
        QMouseEvent press(QEvent::MouseButtonPress, at.toQt(), at.toQt(), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(host.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at.toQt(), at.toQt(), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(host.get(), &release);
        advance(platform::Seconds(1));
    }
};

}  // namespace

TEST_F(HostFixture, TheWheelScrollsTheInnermostScrollViewThatScrollsThatWayWithinItsRange) {
    auto list = scrollView({0, 20, 320, 548}, {320, 2000});
    auto pager = scrollView({0, 0, 320, 300}, {960, 300});
    pager->addSubview(std::make_shared<Touched>(Rect{0, 0, 320, 300}));
    list->addSubview(pager);
    background->addSubview(list);
    auto heard = std::make_shared<Heard>();
    list->setDelegate(heard);

    // Over the pager, which only scrolls sideways: the list takes the vertical turn.
    wheel({100, 100}, {0, -120});
    EXPECT_EQ(list->contentOffset(), (Point{0, 40}));
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(heard->calls, (QStringList{"scroll"})) << "a scroll, not a drag";
    wheel({100, 100}, {-240, 30});
    EXPECT_EQ(pager->contentOffset(), (Point{80, 0})) << "the main direction only";
    EXPECT_EQ(list->contentOffset(), (Point{0, 40}));

    // The offset stays in range: no rubber band from a wheel.
    wheel({100, 400}, {0, 120 * 5});
    EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
    wheel({100, 400}, {0, -120 * 100});
    EXPECT_EQ(list->contentOffset(), (Point{0, 2000 - 548}));

    // A scroll view that does not scroll is passed over.
    pager->setScrollEnabled(false);
    wheel({100, 100}, {-120, 0});
    EXPECT_EQ(pager->contentOffset(), (Point{80, 0}));
    EXPECT_EQ(background->touches, 0);
}

TEST_F(HostFixture, AClickOnTheStatusBarScrollsTheOneScrollViewThatScrollsToTop) {
    auto list = scrollView({0, 20, 320, 548}, {320, 2000});
    auto heard = std::make_shared<Heard>();
    list->setDelegate(heard);
    background->addSubview(list);
    auto hidden = scrollView({0, 20, 320, 100}, {320, 2000});
    hidden->setHidden(true);
    background->addSubview(hidden);
    auto pager = scrollView({0, 300, 320, 100}, {960, 100});
    pager->setScrollsToTop(false);
    background->addSubview(pager);

    list->setContentOffset({0, 500});
    click({160, 10});
    EXPECT_EQ(list->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(heard->calls.last(), "didScrollToTop");
    EXPECT_EQ(background->touches, 0) << "the status bar keeps the click";

    // Two candidates on screen: neither scrolls.
    pager->setScrollsToTop(true);
    list->setContentOffset({0, 500});
    click({160, 10});
    EXPECT_EQ(list->contentOffset(), (Point{0, 500}));

    // Without a status bar the click is an ordinary touch.
    window->setStatusBarHidden(true);
    click({160, 10});
    EXPECT_EQ(background->touches, 1);
    EXPECT_EQ(list->contentOffset(), (Point{0, 500}));
}
