#include "ThousandRowsScreen.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Snapshot.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace ui;
using testing_support::advance;
using testing_support::ThousandRowsScreen;

namespace {

struct ScreenFixture : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ThousandRowsScreen> screen = std::make_shared<ThousandRowsScreen>();
    std::shared_ptr<TableView> table;

    void SetUp() override {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        table = screen->table;
    }
    // A finger from `from` to `to` in equal steps of one frame each, then (after `rest` seconds of
    // holding still) lifted.
    void drag(Point from, Point to, int steps, double rest = 0) {
        window->sendTouch(Touch::Phase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            advance(platform::Seconds(kFrameInterval));
            window->sendTouch(Touch::Phase::Moved,
                              {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        if (rest > 0) advance(platform::Seconds(rest));
        window->sendTouch(Touch::Phase::Ended, to);
    }
    void settle() {
        for (int i = 0; i < 600 && table->isDecelerating(); ++i) advance(platform::Seconds(kFrameInterval));
    }
    std::size_t cellsInTree() const {
        std::size_t n = 0;
        for (const auto& v : table->subviews())
            if (dynamic_cast<TableViewCell*>(v.get())) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ScreenFixture, DraggingScrollsTheTableAndOnlyTheVisibleRowsHaveCells) {
    EXPECT_EQ(table->frame(), (Rect{0, 20, 320, 548}));
    EXPECT_EQ(table->contentSize().height, 1000 * 60);
    EXPECT_EQ(table->visibleCells().size(), 10u) << "548 points of 60-point rows";
    EXPECT_EQ(cellsInTree(), 10u);

    // Up by 300 points: the first 12 are the slop, after which the content follows the finger.
    drag({160, 500}, {160, 188}, 26, 0.5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 300);
    EXPECT_EQ(screen->eventNames(), (std::vector<QString>{"willBeginDragging", "didEndDragging"}));
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 5}));
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(cellsInTree(), 10u);
    EXPECT_LE(screen->cellsMade, 11);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 5})->textLabel()->text(), ThousandRowsScreen::title(5));
}

TEST_F(ScreenFixture, AFlingDeceleratesAndStopsAtTheEndWithARubberBand) {
    const double end = 1000 * 60 - 548;
    table->setContentOffset({0, end - 1500});
    screen->scrolls.clear();
    drag({160, 500}, {160, 200}, 6);  // 50 points a frame: 3000 points a second
    ASSERT_TRUE(table->isDecelerating());
    settle();
    double furthest = 0;
    for (const auto& s : screen->scrolls) furthest = std::max(furthest, s.offset);
    EXPECT_GT(furthest, end + 5) << "past the end on the rubber band";
    EXPECT_DOUBLE_EQ(table->contentOffset().y, end) << "and back to the end";
    EXPECT_EQ(screen->eventNames(), (std::vector<QString>{"willBeginDragging", "didEndDragging(decelerate)",
                                                          "willBeginDecelerating", "didEndDecelerating"}));
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 999}));
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_LE(screen->cellsMade, 12) << "the whole fling ran on reused cells";
}

TEST_F(ScreenFixture, PullingTheTopPast80AndLettingGoIsSeenAsTheListFrameworkNeedsIt) {
    std::vector<ThousandRowsScreen::Event> observed;
    table->addContentOffsetObserver(this, [&](ScrollView& s, Point p) {
        observed.push_back({"offset", p.y, s.isDragging(), s.isDecelerating()});
    });
    drag({160, 100}, {160, 360}, 20, 0.5);  // held still, then let go

    ASSERT_EQ(screen->eventNames(), (std::vector<QString>{"willBeginDragging", "didEndDragging(decelerate)",
                                                          "willBeginDecelerating"}));
    const auto& ended = screen->events[1];
    EXPECT_LT(ended.offset, -80) << "the pull still shows when dragging ends";
    EXPECT_GT(ended.offset, -248) << "the rubber band held it back";
    EXPECT_FALSE(ended.dragging);
    EXPECT_FALSE(ended.decelerating);
    for (const auto& o : observed) EXPECT_TRUE(o.dragging && !o.decelerating) << o.offset;
    EXPECT_EQ(observed.back().offset, ended.offset);

    // Back into place without the finger: every change is seen as decelerating, not dragging.
    observed.clear();
    settle();
    ASSERT_FALSE(observed.empty());
    for (std::size_t i = 0; i < observed.size(); ++i) {
        EXPECT_FALSE(observed[i].dragging);
        EXPECT_TRUE(observed[i].decelerating);
        if (i > 0) {
            EXPECT_GT(observed[i].offset, observed[i - 1].offset) << "straight back, no swing";
        }
    }
    EXPECT_EQ(observed.back().offset, 0);
    EXPECT_EQ(screen->eventNames().back(), "didEndDecelerating");
    EXPECT_EQ(screen->events.back().offset, 0);
}

TEST_F(ScreenFixture, ASnapshotShowsTheRowsText) {
    const QImage image = snapshot(*window);
    EXPECT_EQ(image.size(), QSize(640, 1136));
    auto cell = table->cellForRowAtIndexPath({0, 0});
    EXPECT_GT(cell->textLabel()->frame().width(), 200);
    EXPECT_GT(cell->textLabel()->frame().height(), 16);
    // Dark text pixels within the first row's title.
    const Rect title = cell->textLabel()->convertRectTo(cell->textLabel()->bounds(), nullptr);
    int dark = 0;
    for (int y = int(title.minY() * 2); y < int(title.maxY() * 2); ++y)
        for (int x = int(title.minX() * 2); x < int(title.maxX() * 2); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 200);
}

TEST(TableScreen, TheScreenAndItsViewsAreReleasedEvenWhileAFlingRuns) {
    const auto views = View::liveCount();
    const auto controllers = ViewController::liveCount();
    {
        auto window = std::make_shared<Window>();
        auto screen = std::make_shared<ThousandRowsScreen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        screen->table->beginDrag();
        screen->table->dragTo({0, 300});
        screen->table->endDrag({0, 2500});
        screen->table->setContentOffset({0, 900}, true);
        advance(platform::Seconds(0.1));
        ASSERT_TRUE(screen->table->isScrollAnimating());
    }
    EXPECT_EQ(View::liveCount(), views);
    EXPECT_EQ(ViewController::liveCount(), controllers);
    advance(platform::Seconds(2));  // the timers and completions left behind find nothing to touch
}

TEST(TableScreen, InANavigationStackItScrollsUnderTheBarAndGoesWhenPopped) {
    const auto views = View::liveCount();
    const auto controllers = ViewController::liveCount();
    auto window = std::make_shared<Window>();
    auto stack = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    {
        auto screen = std::make_shared<ThousandRowsScreen>();
        screen->tableTop = 0;
        screen->setEdgesForExtendedLayout(RectEdgeNone);
        stack->pushViewController(screen, true);
        advance(platform::Seconds(1));
        window->layoutIfNeeded();
        EXPECT_EQ(screen->table->convertRectTo(screen->table->bounds(), nullptr), (Rect{0, 64, 320, 504}));

        // A finger on the table, not the bar, drags it: the slop first, then the content follows.
        window->sendTouch(Touch::Phase::Began, {160, 500});
        for (int i = 1; i <= 18; ++i) {
            advance(platform::Seconds(kFrameInterval));
            window->sendTouch(Touch::Phase::Moved, {160, 500 - 12.0 * i});
        }
        advance(platform::Seconds(0.5));
        window->sendTouch(Touch::Phase::Ended, {160, 284});
        EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, 204);
        EXPECT_EQ(screen->eventNames(), (std::vector<QString>{"willBeginDragging", "didEndDragging"}));
        EXPECT_LE(screen->cellsMade, 10);

        stack->popViewController(true);
    }
    advance(platform::Seconds(1));
    window->layoutIfNeeded();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    window.reset();
    stack.reset();
    EXPECT_EQ(View::liveCount(), views);
    EXPECT_EQ(ViewController::liveCount(), controllers);
}
