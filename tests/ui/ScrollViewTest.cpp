#include "platform/ui/Animation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;
using testing_support::advance;

namespace {

// What the scroll view told its delegate and its observers, with the flags it showed at each call.
struct Recorder : ScrollViewDelegate {
    struct Call {
        QString what;
        double y = 0;
        bool dragging = false;
        bool decelerating = false;
    };
    std::vector<Call> calls;
    void note(ScrollView& s, const QString& what) {
        calls.push_back({what, s.contentOffset().y, s.isDragging(), s.isDecelerating()});
    }
    void scrollViewDidScroll(ScrollView& s) override { note(s, "scroll"); }
    void scrollViewWillBeginDragging(ScrollView& s) override { note(s, "willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        note(s, decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
        trackingAtEndOfDrag = s.isTracking();
    }
    bool trackingAtEndOfDrag = false;
    void scrollViewWillBeginDecelerating(ScrollView& s) override { note(s, "willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView& s) override { note(s, "didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override { note(s, "didEndScrollingAnimation"); }

    // The calls other than did-scroll, in order.
    std::vector<QString> events() const {
        std::vector<QString> out;
        for (const auto& c : calls)
            if (c.what != "scroll") out.push_back(c.what);
        return out;
    }
    const Call* find(const QString& what) const {
        for (const auto& c : calls)
            if (c.what == what) return &c;
        return nullptr;
    }
};

struct ScrollFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        window->addSubview(scroll);
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
    }
    // Runs the clock until the deceleration is over (or a limit passes).
    void settle(double limit = 10) {
        for (double t = 0; t < limit && (scroll->isDecelerating() || scroll->isScrollAnimating());
             t += kFrameInterval)
            advance(platform::Seconds(kFrameInterval));
    }
    // A finger moving through `points`, one frame apart.
    void swipe(const std::vector<Point>& points) {
        window->sendTouch(Touch::Phase::Began, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            advance(platform::Seconds(kFrameInterval));
            window->sendTouch(Touch::Phase::Moved, points[i]);
        }
        window->sendTouch(Touch::Phase::Ended, points.back());
    }
};

}  // namespace

TEST_F(ScrollFixture, AFingerDragsTheContentAndAFlingDeceleratesPastTheEndAndSpringsBack) {
    // A slow drag up by 200 points after the slop: the content follows the finger exactly.
    std::vector<Point> slow{{160, 500}, {160, 485}};
    for (int i = 1; i <= 20; ++i) slow.push_back({160, 485 - 10.0 * i});
    window->sendTouch(Touch::Phase::Began, slow.front());
    for (std::size_t i = 1; i < slow.size(); ++i) {
        advance(platform::Seconds(0.2));  // a finger that moves slowly leaves no speed behind
        window->sendTouch(Touch::Phase::Moved, slow[i]);
    }
    EXPECT_TRUE(scroll->isTracking());
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 200);
    EXPECT_TRUE(scroll->areScrollIndicatorsShown());
    advance(platform::Seconds(0.5));
    window->sendTouch(Touch::Phase::Ended, slow.back());
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->areScrollIndicatorsShown());
    EXPECT_EQ(recorder->events(), (std::vector<QString>{"willBeginDragging", "didEndDragging"}));

    // A fling from 1300 towards the end (1432) at 3000 points a second: it runs past the end on the
    // rubber band, comes back and rests exactly at the end.
    recorder->calls.clear();
    scroll->beginDrag();
    scroll->dragTo({0, 1300});
    scroll->endDrag({0, 3000});
    EXPECT_TRUE(scroll->isDecelerating());
    double furthest = 0;
    int steps = 0;
    while (scroll->isDecelerating() && steps < 600) {
        advance(platform::Seconds(kFrameInterval));
        furthest = std::max(furthest, scroll->contentOffset().y);
        ++steps;
    }
    const double end = 2000 - 568;
    EXPECT_GT(furthest, end + 10) << "the fling overshoots the end";
    EXPECT_LT(furthest, end + 120);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, end);
    EXPECT_LT(steps, 120) << "about two seconds at most";
    EXPECT_EQ(recorder->events(), (std::vector<QString>{"willBeginDragging", "didEndDragging(decelerate)",
                                                        "willBeginDecelerating", "didEndDecelerating"}));
    for (const auto& c : recorder->calls)
        if (c.what == "scroll" && c.y != 1300) {
            EXPECT_TRUE(c.decelerating && !c.dragging);
        }

    // A real fling by touches: speed comes from the last movements of the finger.
    recorder->calls.clear();
    scroll->setContentOffset({0, 0});
    swipe({{160, 500}, {160, 480}, {160, 440}, {160, 400}, {160, 360}});
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(recorder->events().at(1), "didEndDragging(decelerate)");
    const double released = scroll->contentOffset().y;
    settle();
    EXPECT_GT(scroll->contentOffset().y, released + 500) << "40 points a frame is 2400 points a second";
}

TEST_F(ScrollFixture, PullingTheTopPast80AndLettingGoIsSeenInThePlatformsOrder) {
    // Observers of the offset hear every change, with the flags of the moment.
    std::vector<Recorder::Call> seen;
    int refreshes = 0;
    const int owner = 0;
    scroll->addContentOffsetObserver(&owner, [&](ScrollView& s, Point offset) {
        seen.push_back({"offset", offset.y, s.isDragging(), s.isDecelerating()});
        // A pull-down header: let go past 80 points and it holds the list open at -80.
        if (!s.isDragging() && offset.y <= -80 && s.contentInset().top == 0) {
            ++refreshes;
            Animation::animate(0.3, [&] {
                s.setContentInset({80, 0, 0, 0});
                s.setContentOffset({0, -80});
            });
        }
    });

    scroll->beginDrag();
    scroll->dragBy({0, 100});
    EXPECT_GT(scroll->contentOffset().y, -100) << "the rubber band resists";
    EXPECT_LT(scroll->contentOffset().y, -50);
    scroll->dragTo({0, -79.9});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -79.9);
    scroll->dragTo({0, -100});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -100);
    EXPECT_TRUE(seen.back().dragging);
    EXPECT_EQ(refreshes, 0) << "nothing happens while the finger is down";

    scroll->endDrag();
    const auto* ended = recorder->find("didEndDragging(decelerate)");
    ASSERT_NE(ended, nullptr) << "letting go past the edge springs back: a deceleration";
    EXPECT_DOUBLE_EQ(ended->y, -100) << "the offset still shows the pull when dragging ends";
    EXPECT_FALSE(ended->dragging);
    EXPECT_FALSE(ended->decelerating);
    EXPECT_TRUE(recorder->trackingAtEndOfDrag) << "the finger is only now lifting";
    EXPECT_FALSE(scroll->isTracking());
    EXPECT_EQ(refreshes, 0) << "the deceleration starts after did-end-dragging";

    advance(platform::Seconds(kFrameInterval));
    EXPECT_EQ(refreshes, 1) << "the first step back is an offset change without dragging";
    EXPECT_FALSE(scroll->isDecelerating()) << "setting the offset stopped the spring";
    settle();
    advance(platform::Seconds(1));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -80);
    EXPECT_EQ(refreshes, 1);

    // Giving the inset back scrolls the content back with it (the offset was at rest).
    Animation::animate(0.25, [&] { scroll->setContentInset({}); });
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(seen.back().y, 0);
    scroll->removeObservers(&owner);
    const auto before = seen.size();
    scroll->setContentOffset({0, 10});
    EXPECT_EQ(seen.size(), before);
}

TEST_F(ScrollFixture, WithoutBounceTheOffsetStopsAtTheEdges) {
    scroll->setBounces(false);
    scroll->beginDrag();
    scroll->dragBy({0, 150});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->dragBy({0, -5000});
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 568);
    scroll->endDrag({0, 4000});
    settle();
    EXPECT_EQ(scroll->contentOffset().y, 2000 - 568);

    // Short content does not scroll unless it always bounces.
    scroll->setBounces(true);
    scroll->setContentOffset({0, 0});
    scroll->setContentSize({320, 300});
    window->sendTouch(Touch::Phase::Began, {160, 100});
    window->sendTouch(Touch::Phase::Moved, {160, 200});
    window->sendTouch(Touch::Phase::Ended, {160, 200});
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_FALSE(scroll->isTracking());
    scroll->setAlwaysBounceVertical(true);
    window->sendTouch(Touch::Phase::Began, {160, 100});
    window->sendTouch(Touch::Phase::Moved, {160, 150});
    window->sendTouch(Touch::Phase::Moved, {160, 250});
    EXPECT_LT(scroll->contentOffset().y, -20);
    window->sendTouch(Touch::Phase::Ended, {160, 250});
    settle();
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollFixture, PagingSnapsToTheNextPageOnAFlickAndBackOnAShortDrag) {
    scroll->setContentSize({320 * 3, 568});
    scroll->setPagingEnabled(true);
    struct Case {
        double drag;
        double velocity;
        double page;
    } cases[] = {{100, 0, 0}, {100, 800, 320}, {200, 0, 320}, {-60, -800, 0}};
    for (const auto& c : cases) {
        scroll->setContentOffset({0, 0});
        scroll->beginDrag();
        scroll->dragTo({c.drag, 0});
        scroll->endDrag({c.velocity, 0});
        settle();
        EXPECT_EQ(scroll->contentOffset().x, c.page) << "drag " << c.drag << " at " << c.velocity;
        EXPECT_FALSE(scroll->isDecelerating());
    }
    EXPECT_EQ(recorder->events().back(), "didEndDecelerating");
}

TEST_F(ScrollFixture, AnimatedOffsetIsFinalAtOnceAndATouchStopsItWhereItIsSeen) {
    std::vector<double> seen;
    scroll->addContentOffsetObserver(this, [&](ScrollView&, Point p) { seen.push_back(p.y); });
    scroll->setContentOffset({0, 600}, true);
    EXPECT_EQ(scroll->contentOffset().y, 600);
    EXPECT_EQ(seen, (std::vector<double>{600}));
    EXPECT_TRUE(scroll->isScrollAnimating());
    advance(platform::Seconds(0.1));
    EXPECT_GT(scroll->presentationBounds().y(), 0);
    EXPECT_LT(scroll->presentationBounds().y(), 600);
    advance(platform::Seconds(0.2));
    EXPECT_FALSE(scroll->isScrollAnimating());
    EXPECT_EQ(recorder->events(), (std::vector<QString>{"didEndScrollingAnimation"}));

    recorder->calls.clear();
    scroll->setContentOffset({0, 0}, true);
    advance(platform::Seconds(0.1));
    const double shown = scroll->presentationBounds().y();
    window->sendTouch(Touch::Phase::Began, {160, 300});
    EXPECT_EQ(scroll->contentOffset().y, shown);
    EXPECT_FALSE(scroll->isScrollAnimating());
    window->sendTouch(Touch::Phase::Ended, {160, 300});
    advance(platform::Seconds(1));
    EXPECT_TRUE(recorder->events().empty()) << "an interrupted animation does not report its end";

    // An inset change while the finger drags leaves the offset alone; the release springs back.
    scroll->setContentOffset({0, 0});
    scroll->beginDrag();
    scroll->dragTo({0, -40});
    scroll->setContentInset({20, 0, 0, 0});
    EXPECT_EQ(scroll->contentOffset().y, -40);
    scroll->endDrag();
    settle();
    EXPECT_EQ(scroll->contentOffset().y, -20);
}

TEST(ScrollView, AVerticalListInsideAHorizontalPagerTakesOnlyVerticalDrags) {
    auto window = std::make_shared<Window>();
    auto pager = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    pager->setContentSize({640, 568});
    pager->setPagingEnabled(true);
    auto list = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    list->setContentSize({320, 3000});
    auto secondList = std::make_shared<ScrollView>(Rect{320, 0, 320, 568});
    secondList->setContentSize({320, 3000});
    window->addSubview(pager);
    pager->addSubview(list);
    pager->addSubview(secondList);

    window->sendTouch(Touch::Phase::Began, {200, 300});
    advance(platform::Seconds(kFrameInterval));
    window->sendTouch(Touch::Phase::Moved, {180, 302});
    advance(platform::Seconds(kFrameInterval));
    window->sendTouch(Touch::Phase::Moved, {40, 305});
    window->sendTouch(Touch::Phase::Ended, {40, 305});
    EXPECT_EQ(list->contentOffset().y, 0);
    advance(platform::Seconds(1));
    EXPECT_EQ(pager->contentOffset().x, 320);

    window->sendTouch(Touch::Phase::Began, {200, 400});
    advance(platform::Seconds(0.3));
    window->sendTouch(Touch::Phase::Moved, {202, 380});
    advance(platform::Seconds(0.3));
    window->sendTouch(Touch::Phase::Moved, {205, 250});
    advance(platform::Seconds(0.3));
    window->sendTouch(Touch::Phase::Ended, {205, 250});
    EXPECT_EQ(pager->contentOffset().x, 320);
    EXPECT_EQ(secondList->contentOffset().y, 130);
}
