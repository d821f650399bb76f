/*
 * Drives a left-menu drawer through a shared Frame (drawer, menu, centre stack, board page, hook
 * journal and UI driver) and checks its states Closed, Opening, Open and Closing against taps,
 * drags, direct open and close calls and centre replacement. Each test builds a fresh Frame, acts
 * through the window or the drawer, and then reads positions, the recorded animations, the journal
 * of will and did hooks, and where touches go. Slides only end when the shared clock moves,
 * through advance or Frame::settle, so a test can stop and look at a slide while it is still
 * running.
 */
#include "DrawerFixture.h"

#include "platform/foundation/Device.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Snapshot.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

using drawer_fixture::Frame;
using State = PellDrawerState;
using testing_support::advance;

namespace {

// The full hook run of one completed opening: both will-hooks, menu first, then both did-hooks.
// Tests join it with kClosed to spell out a sequence of phases, each pair finishing before the
// next one starts.
const QStringList kOpened{"menu.willOpen", "centre.willOpen", "menu.didOpen", "centre.didOpen"};
// The same order for one completed closing.
const QStringList kClosed{"menu.willClose", "centre.willClose", "menu.didClose", "centre.didClose"};

// The last recorded animation, which must be the drawer's own.
const ui::AnimationRecord& lastAnimation() {
    // The animation log is process-wide and keeps growing during a test, so its last entry is the
    // newest animation started.
    const auto& records = ui::Animation::records();
    // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions that return
    // void.
    EXPECT_FALSE(records.empty());
    return *records.back();
}

// Checks the spring slide: half a second, linear curve, no delay, with the given damping and
// starting velocity (0.7 and 0.1 for a button opening, 1.0 and 0.5 for a closing).
void expectSpring(const ui::AnimationRecord& r, double damping, double velocity) {
    EXPECT_DOUBLE_EQ(r.duration, 0.5);
    EXPECT_TRUE(r.options.spring);
    EXPECT_DOUBLE_EQ(r.options.damping, damping);
    EXPECT_DOUBLE_EQ(r.options.velocity, velocity);
    EXPECT_EQ(r.options.curve, ui::CurveLinear);
    EXPECT_DOUBLE_EQ(r.options.delay, 0);
}

}  // namespace

TEST(Drawer, OpensByTheBarButtonAndATapOnTheUncoveredStripClosesIt) {
    // A fresh Frame starts closed, with the menu off screen, no closing tap recogniser on the
    // centre and the light status-bar style.
    Frame f;
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    EXPECT_FALSE(f.menuShown());
    EXPECT_FALSE(f.tapAttached());
    EXPECT_EQ(f.window().statusBarStyle(), ui::StatusBarStyle::LightContent);

    f.tapMenuButton();
    EXPECT_EQ(f.drawer->drawerState(), State::Opening);
    expectSpring(lastAnimation(), 0.7, 0.1);
    EXPECT_TRUE(f.menuShown());
    EXPECT_TRUE(f.drawer->centerView()->isAnimating());
    // The centre already reads its open x of 240 while the slide is still running, which leaves an
    // 80-point strip of it on the 320-point screen.
    EXPECT_EQ(f.centreX(), 240);
    EXPECT_EQ(f.menuX(), 0);
    // While opening, the menu decides the status-bar style. Once the drawer is open (below), the
    // centre decides it again.
    EXPECT_EQ(f.drawer->childViewControllerForStatusBarStyle(), f.menu.get());
    EXPECT_EQ(f.window().statusBarStyle(), ui::StatusBarStyle::Default) << "the menu's style while opening";
    EXPECT_EQ(*f.journal, (QStringList{"menu.willOpen", "centre.willOpen"}));

    // The screen still takes touches while the drawer slides open.
    EXPECT_TRUE(f.driver.tapShown("沪深藏品"));
    // The page counted the tap, so touches still reach the centre during Opening. Only the settled
    // Open state turns them away.
    EXPECT_EQ(f.board->pageTaps, 1);

    // settle runs the clock past the end of the slide. After it the did-hooks have fired and the
    // tap recogniser is attached.
    f.settle();
    EXPECT_EQ(f.drawer->drawerState(), State::Open);
    EXPECT_EQ(*f.journal, kOpened);
    EXPECT_TRUE(f.tapAttached());
    // Once open, the centre's own view takes no touches, so the tap on the strip below goes to the
    // drawer and not to the page.
    EXPECT_FALSE(f.centre->view()->isUserInteractionEnabled());
    EXPECT_EQ(f.drawer->childViewControllerForStatusBarStyle(), f.centre.get());
    EXPECT_EQ(f.menu->parentViewController(), f.drawer.get());
    EXPECT_TRUE(f.driver.viewWithText("登录或注册")) << "the menu is uncovered";

    // The strip of the centre left on screen is inert: a tap there closes instead of reaching the page.
    f.journal->clear();
    // (300, 280) lies on the part of the centre still on screen, x 240 to 320.
    f.driver.tapAt({300, 280});
    // The page count stays at 1: the tap went to the drawer's recogniser, which starts a closing
    // slide.
    EXPECT_EQ(f.board->pageTaps, 1);
    EXPECT_EQ(f.drawer->drawerState(), State::Closing);
    expectSpring(lastAnimation(), 1.0, 0.5);
    EXPECT_EQ(f.centreX(), 0);
    // The menu's closed resting place is 80 points left of the screen edge.
    EXPECT_EQ(f.menuX(), -80);
    f.settle();
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    EXPECT_EQ(*f.journal, kClosed);
    EXPECT_FALSE(f.menuShown());
    EXPECT_FALSE(f.tapAttached());
    // Closing detaches the menu controller from the drawer, not just its view.
    EXPECT_EQ(f.menu->parentViewController(), nullptr);
    EXPECT_TRUE(f.centre->view()->isUserInteractionEnabled());
    EXPECT_EQ(f.driver.viewWithText("登录或注册"), nullptr);
    EXPECT_TRUE(f.driver.tapShown("沪深藏品"));
    EXPECT_EQ(f.board->pageTaps, 2) << "the page takes touches again";
}

TEST(Drawer, WhileClosedATapReachesThePageAndTheCentresOwnDragCannotOpen) {
    // With forwardsDrags false the screen does not pass its drags on to the drawer, so only the
    // centre's own pan is left to react.
    Frame f(/*forwardsDrags=*/false);
    EXPECT_TRUE(f.driver.tapShown("沪深藏品"));
    EXPECT_EQ(f.board->pageTaps, 1);
    // This drag goes from near the left edge to well past the 110-point mark, yet the drawer stays
    // closed and no hook runs.
    f.driver.drag({40, 300}, {250, 300});
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    EXPECT_EQ(f.centreX(), 0);
    EXPECT_FALSE(f.menuShown());
    EXPECT_TRUE(f.journal->isEmpty());
}

// Releases on a 320-point-wide screen: an opening drag forwarded by the screen, and a closing drag
// on the drawer's own recogniser over the inert centre. A pan starts where the finger is when it is
// recognised (the first move, 12 points on), so the centre's offset counts from there. A release
// speed is measured over the last tenth of a second of moves.
TEST(Drawer, ADragSettlesByWhereAndHowFastItIsReleased) {
    // One release scenario: the touch path (the first point is the touch-down and the rest are
    // moves), the seconds held still before lifting, and the state the drawer should end in. A
    // rest of 0.15 is longer than the tenth of a second over which speed is measured, so that
    // release has zero speed.
    struct Case {
        const char* name;
        bool opening;  // else closing, from open
        std::initializer_list<ui::Point> points;
        double rest;
        State settled;
    };
    // Opening: the centre's x is the finger's x less 32. Closing: the finger's x less 48.
    const Case cases[] = {
        {"opening at 110 moving right", true, {{20, 300}, {32, 300}, {132, 300}, {142, 300}}, 0, State::Open},
        {"opening at 100 moving right",
         true,
         {{20, 300}, {32, 300}, {122, 300}, {132, 300}},
         0,
         State::Closed},
        {"opening at 110 moving left",
         true,
         {{20, 300},
          {32, 300},
          {172, 300},
          {167, 300},
          {162, 300},
          {157, 300},
          {152, 300},
          {147, 300},
          {142, 300}},
         0,
         State::Closed},
        {"opening at 110 at rest", true, {{20, 300}, {32, 300}, {142, 300}}, 0.15, State::Closed},
        {"closing at 200 moving left",
         false,
         {{300, 300}, {288, 300}, {258, 300}, {248, 300}},
         0,
         State::Closed},
        {"closing at 220 moving left",
         false,
         {{300, 300}, {288, 300}, {278, 300}, {268, 300}},
         0,
         State::Open},
        {"closing at 200 moving right",
         false,
         {{300, 300},
          {288, 300},
          {218, 300},
          {223, 300},
          {228, 300},
          {233, 300},
          {238, 300},
          {243, 300},
          {248, 300}},
         0,
         State::Open},
        {"closing at 200 at rest", false, {{300, 300}, {288, 300}, {248, 300}}, 0.15, State::Open},
    };
    // Worked case "closing at 220 moving left": from open, the pan is recognised at 288 with the
    // centre at 240, so the last point 268 gives 268 − 48 = 220, and a leftward release there
    // still reopens. The same motion ending at 248 (which gives 200) closes. Among openings, a
    // rightward release at 110 opens, but one at 100 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh Frame, so the journal and drawer state of one case never carry
        // into the next.
        Frame f;
        if (!c.opening) {
            // Closing cases start from a settled open drawer. The journal is then cleared so that
            // only the stroke's hooks are counted.
            f.drawer->open();
            f.settle();
        }
        f.journal->clear();
        f.stroke(c.points, c.rest);
        // Right after the release the centre already reads its target, 240 or 0, while the state
        // still shows the slide under way.
        EXPECT_EQ(f.centreX(), c.settled == State::Open ? 240 : 0) << "animating to its end";
        EXPECT_NE(f.drawer->drawerState(), c.settled) << "still on its way, by animation";
        f.settle();
        EXPECT_EQ(f.drawer->drawerState(), c.settled);
        // Every hook pair completes before the opposite pair starts.
        const QStringList expected = c.opening ? (c.settled == State::Open ? kOpened : kOpened + kClosed)
                                               : (c.settled == State::Open ? kClosed + kOpened : kClosed);
        EXPECT_EQ(*f.journal, expected);
        EXPECT_EQ(f.menuShown(), c.settled == State::Open);
        // The centre takes touches only when the drawer ends closed.
        EXPECT_EQ(f.centre->view()->isUserInteractionEnabled(), c.settled == State::Closed);
    }
}

TEST(Drawer, ADragMovesTheMenuAtAThirdOfTheCentresPaceWithinItsBounds) {
    Frame f;
    ui::Window& w = f.window();
    // Touch-down at 20 and a 12-point move get the pan recognised at x 32. Every offset below
    // counts from that start location.
    w.sendTouch(ui::Touch::Phase::Began, {20, 300});
    w.sendTouch(ui::Touch::Phase::Moved, {32, 300});  // recognised here
    EXPECT_EQ(f.drawer->drawerState(), State::Opening);
    EXPECT_EQ(f.drawer->panGestureStartLocation().x, 32);
    // Each step gives the finger x and the expected centre and menu x. The centre is finger − 32,
    // clamped to 0…240: 152 gives 120, 312 gives 280 clamped to 240, and 20 gives −12 clamped to
    // 0. The menu is −80 plus a third of the centre: 120 gives −40 and 45 gives −65.
    struct Step {
        double fingerX, centre, menu;
    } steps[] = {{152, 120, -40}, {272, 240, 0}, {312, 240, 0}, {20, 0, -80}, {77, 45, -65}};
    for (const Step& s : steps) {
        w.sendTouch(ui::Touch::Phase::Moved, {s.fingerX, 300});
        EXPECT_DOUBLE_EQ(f.centreX(), s.centre) << s.fingerX;
        EXPECT_DOUBLE_EQ(f.menuX(), s.menu) << s.fingerX;
        EXPECT_FALSE(f.drawer->centerView()->isAnimating()) << "the centre follows the finger at once";
    }
    // 292 − 32 = 260, clamped to the fully open 240.
    w.sendTouch(ui::Touch::Phase::Moved, {292, 300});
    // The animation count before the release, to show that the release starts no animation.
    const std::size_t animations = ui::Animation::records().size();
    // Holding for 0.2 seconds, longer than the speed window, makes the release speed zero.
    advance(platform::Seconds(0.2));
    w.sendTouch(ui::Touch::Phase::Ended, {292, 300});
    EXPECT_EQ(f.drawer->drawerState(), State::Open) << "released right at 240: open at once";
    EXPECT_EQ(ui::Animation::records().size(), animations) << "no animation";
    EXPECT_EQ(*f.journal, kOpened);

    // Closing on the centre's own recogniser, pulled past the left edge: closed at once.
    f.journal->clear();
    // From open, the pan is recognised at 288 with the centre at 240. The point 150 gives 102, and
    // 10 gives −38, clamped to 0. Released at rest at the closed end, the drawer closes with no
    // slide.
    f.stroke({{300, 300}, {288, 300}, {150, 300}, {10, 300}}, 0.2);
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    EXPECT_EQ(f.centreX(), 0);
    EXPECT_EQ(ui::Animation::records().size(), animations);
    EXPECT_EQ(*f.journal, kClosed);
}

TEST(Drawer, ADragThatCatchesTheOpeningAnimationLeavesNoStaleCompletionBehind) {
    Frame f;
    f.tapMenuButton();
    // 0.1 seconds into a 0.5-second spring, the opening is still running.
    advance(platform::Seconds(0.1));
    ASSERT_EQ(f.drawer->drawerState(), State::Opening);

    // Caught mid-slide and pulled all the way back: the opening counts as done, then the drag closes.
    f.driver.drag({280, 300}, {0, 300});
    // The drag catches the slide: the opening pair completes at once and the closing pair follows,
    // without waiting for the old animation.
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    EXPECT_EQ(f.centreX(), 0);
    EXPECT_EQ(*f.journal, kOpened + kClosed);

    // Runs the clock past the point where the caught opening spring would have ended. Its
    // completion must not change the state or fire any hook again.
    f.settle();  // past the end of the opening slide
    EXPECT_EQ(f.drawer->drawerState(), State::Closed) << "the old slide's end does not reopen the drawer";
    EXPECT_EQ(*f.journal, kOpened + kClosed);
    EXPECT_FALSE(f.menuShown());
    EXPECT_FALSE(f.tapAttached());
    EXPECT_TRUE(f.centre->view()->isUserInteractionEnabled());
    EXPECT_TRUE(f.driver.tapShown("沪深藏品"));
    EXPECT_EQ(f.board->pageTaps, 1);

    // Caught mid-slide and let go at rest in the middle: it opens again, once.
    f.journal->clear();
    f.tapMenuButton();
    advance(platform::Seconds(0.1));
    // A short drag from the right-hand strip, let go away from both ends, settles back open. The
    // journal then shows the opening done, a closing begun and reversed, and a second opening.
    f.driver.drag({300, 300}, {250, 300});
    f.settle();
    EXPECT_EQ(f.drawer->drawerState(), State::Open);
    EXPECT_EQ(f.centreX(), 240);
    EXPECT_EQ(*f.journal, kOpened + kClosed + kOpened);
    EXPECT_TRUE(f.tapAttached());
}

TEST(Drawer, CommandsDuringASlideFinishItsPhaseFirst) {
    Frame f;
    f.drawer->open();
    advance(platform::Seconds(0.2));
    // This close comes 0.2 seconds into the 0.5-second opening slide.
    f.drawer->close();
    f.settle();
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    // A close issued mid-slide does not cut the opening's hooks short: the opening pair completes
    // first, then the closing pair runs.
    EXPECT_EQ(*f.journal, kOpened + kClosed);

    // Opening again while open puts the menu back at its resting place and slides it in again.
    f.drawer->open();
    f.settle();
    f.journal->clear();
    // A second open on a drawer that is already open is not ignored. It goes back to Opening and
    // runs one full hook pair again.
    f.drawer->open();
    EXPECT_EQ(f.drawer->drawerState(), State::Opening);
    EXPECT_TRUE(f.menuShown());
    f.settle();
    EXPECT_EQ(f.drawer->drawerState(), State::Open);
    EXPECT_EQ(*f.journal,
              (QStringList{"menu.willOpen", "centre.willOpen", "menu.didOpen", "centre.didOpen"}));
}

TEST(Drawer, ReplacingTheCentreSlidesTheOldOneOutAndSpringsTheNewOneBack) {
    Frame f;
    f.drawer->open();
    f.settle();
    f.journal->clear();
    // Weak pointers show whether the old centre stack and board are freed once the Frame drops its
    // own strong references.
    std::weak_ptr<drawer_fixture::CentreStack> oldCentre = f.centre;
    std::weak_ptr<drawer_fixture::BoardScreen> oldBoard = f.board;

    auto feed = std::make_shared<drawer_fixture::BoardScreen>("圈子动态");
    // The new stack tags its hooks "next" and writes to the same journal, so hook order across
    // both centres shows in one list.
    auto next = std::make_shared<drawer_fixture::CentreStack>(feed, "next", f.journal);
    f.delegate->setRootNavigationController(next);
    // Replacing while open first slides the old centre out over 0.25 seconds without a spring, to
    // x 320, the full screen width.
    f.drawer->replaceCenterViewControllerWithViewController(next);
    EXPECT_EQ(f.drawer->drawerState(), State::Closing);
    EXPECT_DOUBLE_EQ(lastAnimation().duration, 0.25);
    EXPECT_FALSE(lastAnimation().options.spring);
    EXPECT_EQ(f.centreX(), 320) << "off to the right edge";

    // Once the slide-out ends, the drawer swaps centres: the old one loses its drawer and its
    // parent, the new one gets them, and a closing spring brings the new centre in to 0.
    advance(platform::Seconds(0.25));
    EXPECT_EQ(f.drawer->centerViewController(), next);
    EXPECT_EQ(f.centre->drawer(), nullptr) << "the old centre lets go of the drawer";
    EXPECT_EQ(next->drawer(), f.drawer);
    EXPECT_EQ(f.centre->parentViewController(), nullptr);
    expectSpring(lastAnimation(), 1.0, 0.5);
    EXPECT_EQ(f.centreX(), 0);
    f.settle();
    EXPECT_EQ(f.drawer->drawerState(), State::Closed);
    // The will-hooks went to the old centre before the swap, and the did-hook went to the new one
    // after it.
    EXPECT_EQ(*f.journal,
              (QStringList{"menu.willClose", "centre.willClose", "menu.didClose", "next.didClose"}))
        << "the new centre hears the end of closing, the old one does not";
    EXPECT_TRUE(f.driver.viewWithText("圈子动态"));
    EXPECT_EQ(f.driver.viewWithText("行情中心"), nullptr);

    // Dropping the Frame's references is enough to free the old stack and its board, so nothing
    // else holds them.
    f.centre.reset();
    f.board.reset();
    EXPECT_TRUE(oldCentre.expired()) << "the old stack and its screens go away";
    EXPECT_TRUE(oldBoard.expired());
}

TEST(Drawer, ShadowOnTheCentreAndDepthOnOtherScreenSizes) {
    // Set before the Frame is built, so the drawer lays itself out for a 320 × 480 screen.
    platform::Device::setScreenSize({320, 480});
    Frame f;
    const ui::Layer& layer = f.drawer->centerView()->layer();
    EXPECT_DOUBLE_EQ(layer.shadowOpacity(), 0.7);
    EXPECT_EQ(layer.shadowOffset(), (ui::Size{0, 0}));
    // The shadow path covers the centre's whole bounds and has no offset, so the shadow spreads
    // evenly around it.
    ASSERT_TRUE(layer.shadowPath());
    EXPECT_EQ(*layer.shadowPath(), (ui::Rect{0, 0, 320, 480}));
    f.drawer->open();
    f.settle();
    // Open still puts the centre at x 240 on this shorter screen. Only the height follows the
    // screen.
    EXPECT_EQ(f.drawer->centerView()->frame(), (ui::Rect{240, 0, 320, 480}));
    EXPECT_EQ(f.drawer->leftView()->frame(), (ui::Rect{0, 0, 320, 480}));
}

TEST(Drawer, BelowVersionSevenItSlidesWithoutASpring) {
    // Set before the Frame is built, so the drawer picks the older slide: 0.2 seconds, linear, no
    // spring.
    platform::Device::setSystemVersion("6.1");
    Frame f;
    f.drawer->open();
    EXPECT_DOUBLE_EQ(lastAnimation().duration, 0.2);
    EXPECT_FALSE(lastAnimation().options.spring);
    EXPECT_EQ(lastAnimation().options.curve, ui::CurveLinear);
    advance(platform::Seconds(0.2));
    EXPECT_EQ(f.drawer->drawerState(), State::Open);
}

// The pictures people look at, checked where they must differ: the menu beside the sliding centre, the
// shadow on the centre's edge, and the bar's own images drawn as shapes, not blocks.
TEST(Drawer, HalfAndFullyOpenOverABaseScreen) {
    Frame f;
    // Gives the board a share button in its bar so that its image can be measured. step lets
    // layout run before the snapshot.
    f.board->configureBarbuttonItemStyle(BarButtonItemStyle::Share, [] {});
    f.driver.step();
    // The exact solid colours of the menu, the page and the bar, compared pixel for pixel below.
    const QColor menu(60, 52, 48), page(246, 242, 233), bar(202, 0, 11);
    // Snapshots hold two pixels per point, so a point (x, y) is read at pixel (2x, 2y).
    auto colourAt = [](const QImage& shot, double x, double y) {
        return shot.pixelColor(int(x * 2), int(y * 2));
    };
    // Share of the pixels of a rectangle (points) that differ from the colour.
    auto inkIn = [](const QImage& shot, ui::Rect r, const QColor& ground) {
        int ink = 0, all = 0;
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x, ++all)
                if (shot.pixelColor(x, y) != ground) ++ink;
        // Taking the max with 1 keeps an empty rectangle from dividing by zero. Such a rectangle
        // reports 0.
        return double(ink) / std::max(all, 1);
    };

    const QImage closed = ui::snapshot(f.window());
    ui::View* indicator = f.driver.viewWithClass("BarItemView");
    ASSERT_TRUE(indicator);
    // The rectangle is converted to window coordinates, since the snapshot is of the whole window.
    const double indicatorInk = inkIn(closed, indicator->convertRectTo(indicator->bounds(), nullptr), bar);
    EXPECT_GT(indicatorInk, 0.15);
    EXPECT_LT(indicatorInk, 0.6) << "a chevron, not a filled block";
    // Only part of the share button is measured: 22 × 24 points starting 10 points down, against
    // the bar's colour.
    const double shareInk =
        inkIn(closed, f.board->rightBarButton()->convertRectTo({0, 10, 22, 24}, nullptr), bar);
    EXPECT_GT(shareInk, 0.1);
    EXPECT_LT(shareInk, 0.7);

    ui::Window& w = f.window();
    w.sendTouch(ui::Touch::Phase::Began, {20, 300});
    w.sendTouch(ui::Touch::Phase::Moved, {32, 300});
    w.sendTouch(ui::Touch::Phase::Moved, {152, 300});  // the centre at 120, held there
    // The snapshot is taken while the finger is still down, so the centre holds at 120 with no
    // slide running.
    const QImage half = ui::snapshot(w);
    EXPECT_EQ(colourAt(half, 20, 400), menu);
    EXPECT_EQ(colourAt(half, 200, 400), page);
    EXPECT_EQ(colourAt(half, 200, 30), bar);
    // 118.5 is 1.5 points left of the centre's edge at 120, on the menu, where the shadow falls.
    const QColor shadow = colourAt(half, 118.5, 400);
    EXPECT_LT(shadow.lightness(), menu.lightness()) << "the centre's shadow falls on the menu";
    w.sendTouch(ui::Touch::Phase::Ended, {152, 300});

    // open() from a held position goes on to the full 240. After settle the menu shows at x 200
    // and the page from 240 onward.
    f.drawer->open();
    f.settle();
    const QImage open = ui::snapshot(w);
    EXPECT_EQ(colourAt(open, 200, 400), menu);
    EXPECT_EQ(colourAt(open, 300, 400), page);
    EXPECT_EQ(colourAt(open, 300, 30), bar);
}
