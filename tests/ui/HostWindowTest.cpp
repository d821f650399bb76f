// The desktop window under a mouse: drags that one gesture wins, nested scroll views that hand a drag
// on at the inner one's edge, the wheel that scrolls the innermost view that can still move, and the
// phone screen that opens at the screen's density and zooms as a whole when the window is resized.
#include "platform/ui/Gesture.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

using namespace ui;
using testing_support::advance;

namespace {

// A view that notes where touches reach it.
struct Touched : View {
    using View::View;
    std::vector<Point> touches;
    void touchesBegan(const Touches& t) override { touches.push_back(t.front()->locationIn(this)); }
    void touchesEnded(const Touches&) override {}
};

std::shared_ptr<ScrollView> scrollView(Rect frame, Size content) {
    auto s = std::make_shared<ScrollView>(frame);
    s->setContentSize(content);
    return s;
}

struct HostWindow : ::testing::Test {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Touched> background = std::make_shared<Touched>(Rect{0, 0, 320, 568});
    std::unique_ptr<HostWidget> host;

    void SetUp() override {
        background->setBackgroundColor(Color::whiteColor());
        window->addSubview(background);
        window->makeKeyAndVisible();
        host = std::make_unique<HostWidget>(window);
    }

    // The mouse at a point of the phone screen, wherever the window shows it.
    void mouse(QEvent::Type type, Point at) {
        const QPointF p = host->widgetPointFromPoint(at.toQt());
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, p, p, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(host.get(), &e);
    }
    // A press, moves of `step` each frame, and a release after a rest (no fling).
    void drag(Point from, Point step, int steps) {
        mouse(QEvent::MouseButtonPress, from);
        Point at = from;
        for (int i = 0; i < steps; ++i) {
            advance(platform::Seconds(1.0 / 60));
            at = at + step;
            mouse(QEvent::MouseMove, at);
        }
        advance(platform::Seconds(0.2));
        mouse(QEvent::MouseButtonRelease, at);
        advance(platform::Seconds(1));
    }
    // One notch is 120 eighths of a degree; turning towards the user is negative.
    void wheel(Point at, QPoint angle) {
        const QPointF p = host->widgetPointFromPoint(at.toQt());
        QWheelEvent e(p, p, QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host.get(), &e);
    }
};

}  // namespace

TEST_F(HostWindow, OneGestureWinsADragNeverTheListAndTheDrawerDragBoth) {
    // A list on a screen whose own pan opens a drawer, as the board's does.
    auto list = scrollView({0, 64, 320, 504}, {320, 3000});
    background->addSubview(list);
    int drawerDrags = 0;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Began) ++drawerDrags;
    });
    background->addGestureRecognizer(pan);

    struct Case {
        const char* name;
        Point step;
        bool listMoves, drawerMoves;
    };
    for (const Case& c : {Case{"mostly down the list", {6, -9}, true, false},
                          Case{"mostly across it", {9, -3}, false, true}}) {
        SCOPED_TRACE(c.name);
        list->setContentOffset({0, 0});
        drawerDrags = 0;
        drag({60, 400}, c.step, 12);
        EXPECT_EQ(list->contentOffset().y != 0, c.listMoves);
        EXPECT_EQ(drawerDrags, c.drawerMoves ? 1 : 0);
    }
}

TEST_F(HostWindow, NestedScrollViewsHandTheDragOnAtTheInnerOnesEdgeAndTheContentKeepsToThePointer) {
    auto outer = scrollView({0, 20, 320, 548}, {320, 2000});
    auto inner = scrollView({0, 100, 320, 200}, {320, 400});
    outer->addSubview(inner);
    background->addSubview(outer);

    // 35 moves of 10 points: the drag begins past the first 10 and the content follows the rest.
    drag({160, 280}, {0, -10}, 35);
    EXPECT_EQ(inner->contentOffset().y, 200) << "the inner one went to its end and stayed there";
    EXPECT_EQ(outer->contentOffset().y, 330 - 200) << "the outer one took the rest, point for point";

    // Back down from inside the inner one: it goes back to its start, then the outer one follows.
    drag({160, 100}, {0, 10}, 31);
    EXPECT_EQ(inner->contentOffset().y, 0);
    EXPECT_EQ(outer->contentOffset().y, 130 - (290 - 200));

    // An inner view that cannot move that way at all hands over at once.
    inner->setContentOffset({0, 200});
    outer->setContentOffset({0, 0});
    drag({160, 280}, {0, -10}, 6);
    EXPECT_EQ(inner->contentOffset().y, 200);
    EXPECT_EQ(outer->contentOffset().y, 40);
}

TEST_F(HostWindow, TheWheelScrollsTheInnermostViewThatCanStillMoveThatWayThenTheOnesAroundIt) {
    auto outer = scrollView({0, 20, 320, 548}, {320, 2000});
    auto inner = scrollView({0, 100, 320, 200}, {320, 300});  // 100 points to go
    outer->addSubview(inner);
    background->addSubview(outer);

    struct Case {
        int notches;  // positive: away from the user, down the content
        double inner, outer;
    };
    for (const Case& c : {Case{1, 40, 0}, Case{1, 80, 0}, Case{1, 100, 20}, Case{2, 100, 100},
                          Case{-1, 60, 100}, Case{-2, 0, 80}, Case{-3, 0, 0}, Case{-1, 0, 0}}) {
        wheel({160, 200}, {0, -120 * c.notches});
        EXPECT_EQ(inner->contentOffset().y, c.inner) << c.notches;
        EXPECT_EQ(outer->contentOffset().y, c.outer) << c.notches;
    }
    EXPECT_TRUE(background->touches.empty());
}

TEST(HostWidgetZoom, APhoneOpensLargerOnDenseAndLargeScreensAndNeverTallerThanTheScreen) {
    const QSizeF phone(320, 568);
    struct Case {
        QSize available;
        double pixelsPerInch;
        double zoom;
    };
    for (const Case& c :
         {Case{{1280, 1000}, 96, 1},                                // an ordinary screen
          Case{{3840, 2100}, 96, 2},                                // a 4K screen, counted in its pixels
          Case{{2560, 1400}, 96, 1.5},                              // in half steps
          Case{{1920, 1050}, 96, 1}, Case{{1920, 1050}, 192, 1.5},  // dense, but the phone must fit
          Case{{3840, 2100}, 288, 3},                               // dense and large
          Case{{800, 600}, 96, 1},                                  // fits at 1: never below it
          Case{{800, 500}, 96, 0.75},                               // too low: zoomed down to fit
          Case{{640, 512}, 96, 0.8},                                // 1280 x 1024 scaled by 2
          Case{{300, 1000}, 96, 0.8}}) {                            // too narrow
        EXPECT_EQ(HostWidget::openingZoom({c.available, c.pixelsPerInch}, phone), c.zoom)
            << c.available.width() << "x" << c.available.height() << " at " << c.pixelsPerInch;
    }
}

TEST(HostWidgetZoom, TheWindowOpensInsideTheScreensFreeAreaInThePhonesShape) {
    const QSizeF phone(320, 568);
    struct Case {
        QRect available;
        double pixelsPerInch;
    };
    for (const Case& c : {Case{{0, 0, 1280, 1000}, 96}, Case{{0, 0, 640, 512}, 96},  // scaled by 2
                          Case{{0, 0, 427, 341}, 96},                                // scaled by 3
                          Case{{100, 30, 1820, 1020}, 96},  // a panel above and one on the left
                          Case{{0, 24, 1920, 1176}, 192}, Case{{0, 0, 240, 320}, 96}}) {
        const QRect opened =
            HostWidget::openingGeometry({c.available.size(), c.pixelsPerInch, c.available.topLeft()}, phone);
        EXPECT_TRUE(c.available.contains(opened)) << c.available.width() << "x" << c.available.height();
        EXPECT_NEAR(double(opened.width()) / opened.height(), 320.0 / 568, 0.01) << "the phone's shape";
        EXPECT_LE(std::abs(opened.center().y() - c.available.center().y()), 1) << "in the middle";
        EXPECT_LE(std::abs(opened.center().x() - c.available.center().x()), 1);
    }
}

TEST_F(HostWindow, AResizedWindowZoomsThePhoneAsAWholeCentredAndTouchesLandOnItsPoints) {
    host->resize(900, 1000);
    const double zoom = 1000.0 / 568;
    EXPECT_DOUBLE_EQ(host->zoom(), zoom) << "the largest phone that keeps its shape";
    const QRectF phone = host->phoneRect();
    EXPECT_NEAR(phone.center().x(), 450, 0.5) << "centred, not in a corner";
    EXPECT_NEAR(phone.top(), 0, 0.5);
    EXPECT_NEAR(phone.width() / phone.height(), 320.0 / 568, 1e-9);

    // What the window shows: black beside the phone, the phone's own colours on it.
    const QImage shown = host->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20, 500)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(450, 500)), QColor(Qt::white));

    // A click lands on the point under the pointer; a click beside the phone touches nothing.
    mouse(QEvent::MouseButtonPress, {100, 300});
    mouse(QEvent::MouseButtonRelease, {100, 300});
    ASSERT_EQ(background->touches.size(), 1u);
    EXPECT_NEAR(background->touches[0].x, 100, 0.01);
    EXPECT_NEAR(background->touches[0].y, 300, 0.01);
    QMouseEvent beside(QEvent::MouseButtonPress, QPointF(20, 500), QPointF(20, 500), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.get(), &beside);
    EXPECT_EQ(background->touches.size(), 1u);
}
