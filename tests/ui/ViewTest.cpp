/*
 * Checks the view layer: point conversion and hit testing through frames, bounds and transforms,
 * autoresizing, animations, drawing, touch delivery against gesture recognizers, and the lifetime
 * of view controllers. Animations set the model value at once while the presentation value follows
 * the test clock, which only `advance` moves, so each timing check is exact. `snapshot` renders a
 * view tree to an image, and each render draws again only the views whose content is marked dirty.
 * Touches go through `Window::sendTouch`, which lets recognizers see them before the views do.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace ui;
using testing_support::advance;

TEST(View, CoordinatesFollowFramesBoundsAndTransforms) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    auto scroller = std::make_shared<View>(Rect{10, 100, 300, 400});
    // A bounds origin of y 250 shifts every subview up by 250 in the scroller's frame, as a
    // scrolled list does.
    scroller->setBounds({0, 250, 300, 400});  // scrolled down by 250
    auto cell = std::make_shared<View>(Rect{0, 300, 300, 44});
    root->addSubview(scroller);
    scroller->addSubview(cell);
    // Traced: (5, 5) in the cell is (5, 305) in the scroller's bounds, minus the origin gives (5,
    // 55), plus the frame origin gives (15, 155) in root.
    EXPECT_EQ(cell->convertPointTo({5, 5}, root.get()), (Point{15, 155}));
    EXPECT_EQ(root->convertPointTo({15, 155}, cell.get()), (Point{5, 5}));
    EXPECT_EQ(root->hitTest({15, 155}), cell.get());
    // (15, 105) is (5, 255) in the scroller's bounds, above the cell's rows 300 to 344, so the
    // scroller itself is hit.
    EXPECT_EQ(root->hitTest({15, 105}), scroller.get());

    auto turned = std::make_shared<View>(Rect{100, 100, 100, 50});
    root->addSubview(turned);
    turned->setTransform(AffineTransform::scale(2, 2));
    // The transform scales about the centre (150, 125), and the frame reports the scaled box: 200
    // by 100 around that centre starts at (50, 75).
    EXPECT_EQ(turned->frame(), (Rect{50, 75, 200, 100}));
    EXPECT_EQ(turned->convertPointTo({0, 0}, root.get()), (Point{50, 75}));

    cell->setHidden(true);
    // A hidden view is passed over, so the hit falls to its superview.
    EXPECT_EQ(root->hitTest({15, 155}), scroller.get());
    scroller->setUserInteractionEnabled(false);
    // With interaction off, the scroller and the whole tree under it are left out of hit testing,
    // so the root answers.
    EXPECT_EQ(root->hitTest({15, 155}), root.get());
}

TEST(View, AutoresizingFollowsTheSuperviewsSize) {
    auto parent = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto fill = std::make_shared<View>(Rect{0, 0, 320, 480});
    fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto bottomBar = std::make_shared<View>(Rect{0, 436, 320, 44});
    bottomBar->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    auto fixed = std::make_shared<View>(Rect{10, 10, 50, 50});
    parent->addSubview(fill);
    parent->addSubview(bottomBar);
    parent->addSubview(fixed);
    parent->setFrame({0, 0, 375, 568});
    EXPECT_EQ(fill->frame(), (Rect{0, 0, 375, 568}));
    // The height grows by 88 (480 to 568), and all of it goes to the flexible top margin: 436 + 88
    // = 524.
    EXPECT_EQ(bottomBar->frame(), (Rect{0, 524, 375, 44}));
    EXPECT_EQ(fixed->frame(), (Rect{10, 10, 50, 50}));
}

TEST(Animation, EndStateAtOnceCompletionOnTheClockAndStaleCompletionsKnowIt) {
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::vector<bool> done;
    Animation::animate(
        0.3,
        [&] {
            v->setFrame({100, 0, 100, 100});
        },
        [&](bool finished) { done.push_back(finished); });
    EXPECT_EQ(v->frame().x(), 100) << "the model value is final at once";
    advance(platform::Seconds(0.15));
    // The tolerance of 30 leaves room for a timing curve that is not linear.
    EXPECT_NEAR(v->presentationFrame().x(), 50, 30) << "the screen shows it on its way";
    Animation::animate(
        0.25,
        [&] {
            v->setFrame({0, 0, 100, 100});
        },
        [&](bool finished) { done.push_back(finished); });
    advance(platform::Seconds(0.15));
    // At 0.3 s the first animation reports, with false because the second took over the frame at
    // 0.15 s. The second runs until 0.4 s.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0]) << "a newer animation took the view over";
    advance(platform::Seconds(0.1));
    ASSERT_EQ(done.size(), 2u);
    EXPECT_TRUE(done[1]);
    EXPECT_EQ(v->presentationFrame().x(), 0);

    // The records keep the animations in the order they began, so the last two are the ones made
    // here.
    const auto& records = Animation::records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records[records.size() - 2]->duration, 0.3);
    EXPECT_DOUBLE_EQ(records.back()->duration, 0.25);
}

namespace {
struct CountingView : View {
    using View::View;
    void draw(QPainter& p, const Rect& r) override { p.fillRect(r.toQt(), Qt::red); }
};
}  // namespace

TEST(View, DrawRunsOnlyWhenTheContentIsDirty) {
    auto v = std::make_shared<CountingView>(Rect{0, 0, 40, 40});
    // The second snapshot reuses the content drawn by the first, so `drawCount` stays at 1.
    snapshot(*v);
    snapshot(*v);
    EXPECT_EQ(v->drawCount(), 1);
    v->setAlpha(0.5);
    snapshot(*v);
    EXPECT_EQ(v->drawCount(), 1) << "alpha changes no content";
    v->setNeedsDisplay();
    snapshot(*v);
    EXPECT_EQ(v->drawCount(), 2);
    EXPECT_EQ(snapshot(*v).pixelColor(10, 10).red(), 255);
}

// A view whose picture would be too large draws straight onto the painter: nothing is drawn on a
// picture that could not be made, and nothing beyond the view's own place. One such view is a view
// growing from a sliver of a point: at the animation's start its whole content is squeezed onto the
// one pixel the sliver covers. Another is a view larger than any screen.
TEST(View, AViewTooLargeForAPictureDrawsStraightAndStaysInItsPlace) {
    struct Case {
        const char* title;
        Rect frame;
        bool rasterized;
    };
    // Across the edge between two pixels at scale 2, so that the sliver covers one.
    const Rect sliver{10.249975, 10.249975, 0.0001, 0.0001};
    const Case cases[] = {
        {"growing from a sliver", sliver, false},
        {"growing from a sliver, rasterized", sliver, true},
        {"larger than any picture", {0, 0, 3000, 3000}, false},
        {"larger than any picture, rasterized", {0, 0, 3000, 3000}, true},
    };
    // The handler is a lambda with no captures so that it converts to the function pointer
    // `qInstallMessageHandler` takes, and it can reach the counter only because the counter is
    // static.
    static int painterWarnings = 0;
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (message.startsWith("QPainter::")) ++painterWarnings;
        });
    for (const Case& c : cases) {
        painterWarnings = 0;
        View root(Rect{0, 0, 40, 40});
        root.setBackgroundColor(Color::whiteColor());
        auto v = std::make_shared<CountingView>(c.frame);
        v->layer().setShouldRasterize(c.rasterized);
        root.addSubview(v);
        const bool large = c.frame.width() > 40;
        // Only the slivers are animated: their model frame becomes 40 by 40 at once, while the
        // snapshot, taken before the clock moves, draws the presentation at its starting size.
        if (!large) Animation::animate(1, [&] { v->setFrame({0, 0, 40, 40}); });
        const QImage shot = snapshot(root);
        EXPECT_EQ(painterWarnings, 0) << c.title;
        // The pixel lies outside the sliver but inside the large view, so only the large cases
        // paint it red.
        EXPECT_EQ(shot.pixelColor(60, 60), large ? QColor(Qt::red) : QColor(Qt::white)) << c.title;
    }
    // The handler in place before this test is put back so that later tests log as usual.
    qInstallMessageHandler(before);
}

namespace {
struct TouchRecorder : View {
    using View::View;
    std::vector<QString> seen;
    void touchesBegan(const Touches&) override { seen.push_back("began"); }
    void touchesMoved(const Touches&) override { seen.push_back("moved"); }
    void touchesEnded(const Touches&) override { seen.push_back("ended"); }
    void touchesCancelled(const Touches&) override { seen.push_back("cancelled"); }
};
}  // namespace

TEST(Window, APanThatRecognisesCancelsTheTouchesOfTheViewUnderTheFinger) {
    auto window = std::make_shared<Window>();
    auto content = std::make_shared<View>(Rect{0, 0, 320, 568});
    auto button = std::make_shared<TouchRecorder>(Rect{10, 10, 100, 44});
    window->addSubview(content);
    content->addSubview(button);
    int pans = 0, taps = 0;
    Point lastTranslation;
    // The action runs once for each state change of the pan, and it reads the translation each
    // time.
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        ++pans;
        lastTranslation = static_cast<PanGestureRecognizer&>(g).translationInView();
    });
    content->addGestureRecognizer(pan);
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
    content->addGestureRecognizer(tap);

    // A tap: the view hears began and cancelled (the tap recognised), the tap fires.
    window->sendTouch(Touch::Phase::Began, {20, 20});
    window->sendTouch(Touch::Phase::Ended, {21, 21});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(pans, 0);
    // The tap cancels touches in its view by default, so the button sees its touch end as
    // cancelled rather than ended.
    EXPECT_EQ(button->seen, (std::vector<QString>{"began", "cancelled"}));

    button->seen.clear();
    tap->setCancelsTouchesInView(false);
    advance(platform::Seconds(1));
    window->sendTouch(Touch::Phase::Began, {20, 20});
    window->sendTouch(Touch::Phase::Moved, {22, 20});
    window->sendTouch(Touch::Phase::Moved, {60, 20});  // past the slop: the pan begins
    window->sendTouch(Touch::Phase::Moved, {80, 30});
    window->sendTouch(Touch::Phase::Ended, {80, 30});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(pans, 3) << "began, changed, ended";
    // The translation is measured from (60, 20), where the pan began, to the last point (80, 30).
    EXPECT_EQ(lastTranslation, (Point{20, 10})) << "measured from where the pan began";
    // Once the tap no longer cancels, the cancel comes from the pan recognising.
    EXPECT_EQ(button->seen, (std::vector<QString>{"began", "moved", "cancelled"}));
}

TEST(ViewController, LoadsItsViewOnceAndIsReleasedWithItsTree) {
    // Counts are taken before the block so that the checks after it show that everything made
    // inside was destroyed when its last owner went.
    const auto views = View::liveCount();
    const auto controllers = ViewController::liveCount();
    {
        struct Screen : ViewController {
            int loads = 0;
            void viewDidLoad() override {
                ++loads;
                view()->addSubview(std::make_shared<View>(Rect{0, 0, 10, 10}));
            }
        };
        auto window = std::make_shared<Window>();
        auto screen = std::make_shared<Screen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(screen->view()->nextResponder(), screen.get());
        // A second call to `view()` returns the loaded view and does not load it again.
        screen->view();
        EXPECT_EQ(screen->loads, 1);
        EXPECT_EQ(screen->className(), "Screen");
    }
    EXPECT_EQ(View::liveCount(), views);
    EXPECT_EQ(ViewController::liveCount(), controllers);
}
