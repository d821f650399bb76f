#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace ui;
using testing_support::advance;
using Phase = Touch::Phase;

namespace {

// Records, by name, every control event a control sends.
struct EventLog {
    std::vector<QString> names;
    void watch(Control& control) {
        const std::pair<unsigned, const char*> events[] = {
            {ControlEventTouchDown, "down"},
            {ControlEventTouchDragInside, "drag-inside"},
            {ControlEventTouchDragOutside, "drag-outside"},
            {ControlEventTouchDragEnter, "enter"},
            {ControlEventTouchDragExit, "exit"},
            {ControlEventTouchUpInside, "up-inside"},
            {ControlEventTouchUpOutside, "up-outside"},
            {ControlEventTouchCancel, "cancel"},
            {ControlEventValueChanged, "value"},
        };
        for (auto [event, name] : events)
            control.addTarget([this, name = QString::fromLatin1(name)](Control&) { names.push_back(name); },
                              event);
    }
};

struct Screen {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    ViewPtr content = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect{20, 100, 120, 44});
    Screen() {
        window->addSubview(content);
        content->addSubview(button);
    }
    void touch(Phase phase, Point p) { window->sendTouch(phase, p); }
};

Image solid(QColor color, int w, int h) {
    QImage pixels(w, h, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    return Image::fromQImage(pixels);
}

}  // namespace

TEST(Control, FollowsTheFingerHighlightingWhileInsideAndFiresOnLiftInside) {
    Screen s;
    EventLog log;
    log.watch(*s.button);
    std::vector<bool> highlighted;

    s.touch(Phase::Began, {30, 110});
    highlighted.push_back(s.button->isHighlighted());
    s.touch(Phase::Moved, {35, 112});
    s.touch(Phase::Ended, {35, 112});
    highlighted.push_back(s.button->isHighlighted());
    EXPECT_EQ(log.names, (std::vector<QString>{"down", "drag-inside", "up-inside"}));
    EXPECT_EQ(highlighted, (std::vector<bool>{true, false}));

    // Out and back in, then out again and lift: the highlight follows, the lift is outside.
    log.names.clear();
    advance(platform::Seconds(1));
    s.touch(Phase::Began, {30, 110});
    s.touch(Phase::Moved, {30, 300});
    highlighted.push_back(s.button->isHighlighted());
    s.touch(Phase::Moved, {40, 120});
    highlighted.push_back(s.button->isHighlighted());
    s.touch(Phase::Moved, {200, 120});
    s.touch(Phase::Ended, {200, 120});
    EXPECT_EQ(log.names, (std::vector<QString>{"down", "drag-outside", "exit", "drag-inside", "enter",
                                               "drag-outside", "exit", "up-outside"}));
    EXPECT_EQ(highlighted, (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(s.button->isHighlighted());
    EXPECT_FALSE(s.button->isTracking());
}

TEST(Control, ATouchTakenByAScrollingPanEndsInCancelAndFiresNothingElse) {
    Screen s;
    EventLog log;
    log.watch(*s.button);
    s.content->addGestureRecognizer(std::make_shared<PanGestureRecognizer>());

    s.touch(Phase::Began, {30, 110});
    s.touch(Phase::Moved, {30, 112});
    s.touch(Phase::Moved, {30, 130});  // past the pan's slop: the pan takes the touch
    s.touch(Phase::Moved, {30, 115});
    s.touch(Phase::Ended, {30, 115});
    EXPECT_EQ(log.names, (std::vector<QString>{"down", "drag-inside", "cancel"}));
    EXPECT_FALSE(s.button->isHighlighted());
}

TEST(Control, KeepsItsTapsFromATapRecogniserAroundItUnlessDisabled) {
    Screen s;
    int tapsAround = 0, presses = 0;
    s.content->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++tapsAround; }));
    s.button->addTarget([&](Control&) { ++presses; }, ControlEventTouchUpInside);

    s.touch(Phase::Began, {30, 110});
    s.touch(Phase::Ended, {30, 110});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(tapsAround, 0) << "the button's own tap";

    advance(platform::Seconds(1));
    s.touch(Phase::Began, {200, 300});
    s.touch(Phase::Ended, {200, 300});
    EXPECT_EQ(tapsAround, 1) << "a tap beside the button is the page's";

    advance(platform::Seconds(1));
    s.button->setEnabled(false);
    EXPECT_EQ(s.window->hitTest({30, 110}), s.content.get());
    s.touch(Phase::Began, {30, 110});
    s.touch(Phase::Ended, {30, 110});
    EXPECT_EQ(presses, 1) << "a disabled button takes no touches";
    EXPECT_EQ(tapsAround, 2);
}

TEST(Control, AKeyedRegistrationIsMadeOnceAndActionsMayReleaseTheControl) {
    auto button = std::make_shared<Button>();
    int applied = 0, other = 0;
    // A screen that wires its button on every refresh.
    for (int refresh = 0; refresh < 3; ++refresh)
        button->addTarget([&](Control&) { ++applied; }, ControlEventTouchUpInside, "applyVerify");
    button->addTarget([&](Control&) { ++other; }, ControlEventTouchUpInside);
    button->addTarget([&](Control&) { ++other; }, ControlEventTouchUpInside);
    EXPECT_EQ(button->actionCount(ControlEventTouchUpInside), 3u);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(other, 2) << "registrations without a key are never merged";

    // The same key may still add an event it did not have; removal takes only what it names.
    button->addTarget([&](Control&) { ++applied; }, ControlEventTouchUpInside | ControlEventTouchDown,
                      "applyVerify");
    button->sendActionsForControlEvents(ControlEventTouchDown);
    EXPECT_EQ(applied, 2);
    button->removeTarget("applyVerify", ControlEventTouchUpInside);
    EXPECT_EQ(button->allControlEvents(), unsigned(ControlEventTouchUpInside | ControlEventTouchDown));
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(applied, 2);

    // An action that drops the last owner of the control, with more actions after it.
    const auto views = View::liveCount();
    std::shared_ptr<Button> held = std::make_shared<Button>();
    int after = 0;
    held->addTarget(
        [&](Control& sender) {
            held.reset();
            sender.setHighlighted(false);
        },
        ControlEventTouchUpInside);
    held->addTarget([&](Control&) { ++after; }, ControlEventTouchUpInside);
    held->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(View::liveCount(), views);
}

TEST(Button, ShowsEachStatesValuesFallingBackToNormal) {
    auto b = std::make_shared<Button>(Rect{0, 0, 100, 40});
    const Image star = solid(Qt::yellow, 10, 10), pressedStar = solid(Qt::red, 10, 10);
    b->setTitle("关注");
    b->setTitle("已关注", ControlStateSelected);
    b->setTitleColor(Color::rgb(208, 188, 145));
    b->setTitleColor(Color::redColor(), ControlStateHighlighted);
    b->setImage(star);
    b->setImage(pressedStar, ControlStateHighlighted);

    struct Case {
        bool selected, highlighted, enabled;
        QString title;
        Color color;
        Image image;
    };
    const Case cases[] = {
        {false, false, true, "关注", Color::rgb(208, 188, 145), star},
        {true, false, true, "已关注", Color::rgb(208, 188, 145), star},
        {false, true, true, "关注", Color::redColor(), pressedStar},
        // selected and highlighted together has no values of its own: normal's, not selected's
        {true, true, true, "关注", Color::rgb(208, 188, 145), star},
        {false, false, false, "关注", Color::rgb(208, 188, 145), star},
    };
    for (const Case& c : cases) {
        b->setEnabled(c.enabled);
        b->setSelected(c.selected);
        b->setHighlighted(c.highlighted);
        SCOPED_TRACE(
            (c.title + (c.highlighted ? " highlighted" : "") + (c.enabled ? "" : " disabled")).toStdString());
        EXPECT_EQ(b->currentTitle(), c.title);
        EXPECT_EQ(b->shownText(), c.title);
        EXPECT_EQ(b->titleLabel()->text(), c.title);
        EXPECT_EQ(b->titleLabel()->textColor(), c.color);
        EXPECT_EQ(b->currentImage(), c.image);
    }

    b->setEnabled(true);
    b->setSelected(false);
    b->setHighlighted(false);
    EXPECT_EQ(b->imageView()->image(), star);
    b->setTitle(QString(), ControlStateSelected);
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "关注") << "removing a state's title falls back to normal";
    EXPECT_EQ(Button().currentTitleColor(), Color::whiteColor()) << "a custom button's titles are white";
}

TEST(Button, DarkensItsImageWhenHighlightedUnlessToldNotTo) {
    auto b = std::make_shared<Button>(Rect{0, 0, 40, 40});
    const Image white = solid(Qt::white, 20, 20);
    b->setImage(white);
    b->setHighlighted(true);
    const QColor pressed = b->imageView()->image().pixels().pixelColor(5, 5);
    EXPECT_LT(pressed.red(), 255) << "darkened";
    EXPECT_EQ(b->currentImage(), white) << "the state's image is still the one set";

    b->setAdjustsImageWhenHighlighted(false);
    EXPECT_EQ(b->imageView()->image(), white);
    b->setAdjustsImageWhenHighlighted(true);
    b->setHighlighted(false);
    b->setEnabled(false);
    EXPECT_LT(b->imageView()->image().pixels().pixelColor(5, 5).alpha(), 255) << "faded when disabled";
}

TEST(Button, PlacesImageAndTitleByAlignmentAndInsets) {
    auto b = std::make_shared<Button>(Rect{0, 0, 200, 40});
    b->setImage(solid(Qt::blue, 20, 20));
    b->setTitle("按住说话");
    b->titleLabel()->setFont(Font::systemFont(15));
    b->layoutIfNeeded();
    const Size title = b->titleLabel()->sizeThatFits({});
    const double both = 20 + title.width;
    EXPECT_DOUBLE_EQ(b->imageView()->frame().x(), (200 - both) / 2);
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().x(), (200 - both) / 2 + 20);
    EXPECT_DOUBLE_EQ(b->imageView()->frame().y(), 10);
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().width(), title.width);

    b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    b->setContentEdgeInsets({0, 8, 0, 0});
    b->setTitleEdgeInsets({0, 5, 3, 0});
    b->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(b->imageView()->frame().x(), 8);
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().x(), 8 + 5 + 20);
    EXPECT_DOUBLE_EQ(b->titleLabel()->frame().midY(), (40 - 3) / 2.0) << "moved up by its bottom inset";

    // An image larger than its room shrinks to fit, keeping its proportions (the face keyboard's
    // buttons with insets of 5).
    auto face = std::make_shared<Button>(Rect{0, 0, 40, 40});
    face->setImage(solid(Qt::green, 60, 60));
    face->setImageEdgeInsets({5, 5, 5, 5});
    face->layoutIfNeeded();
    EXPECT_EQ(face->imageView()->frame(), (Rect{5, 5, 30, 30}));

    // Size to fit: the image beside the title plus the content insets; an image alone is its size.
    b->setContentEdgeInsets({2, 4, 2, 4});
    b->sizeToFit();
    EXPECT_DOUBLE_EQ(b->frame().width(), 20 + title.width + 8);
    EXPECT_DOUBLE_EQ(b->frame().height(), std::max(20.0, title.height) + 4);
    auto icon = std::make_shared<Button>(Rect{10, 10, 0, 0});
    icon->setImage(solid(Qt::red, 24, 18));
    icon->sizeToFit();
    EXPECT_EQ(icon->frame(), (Rect{10, 10, 24, 18}));
}

TEST(Button, DrawsAResizableBackgroundStretchedOverItsBounds) {
    // A 20-point image: a 10-point red left cap, then blue; stretched to 120 points.
    QImage pixels(20, 20, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) pixels.setPixelColor(x, y, Qt::red);
    auto b = std::make_shared<Button>(Rect{0, 0, 120, 20});
    b->setBackgroundImage(Image::fromQImage(pixels).resizable({0, 10, 0, 9}));
    const QImage shot = snapshot(*b, 1.0);
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(15, 10), QColor(Qt::blue)) << "the cap keeps its width";
    EXPECT_EQ(shot.pixelColor(100, 10), QColor(Qt::blue)) << "the middle stretches";
}

TEST(Button, SnapshotOfChineseTitlesHasInkWhereTheTitlesAre) {
    auto panel = std::make_shared<View>(Rect{0, 0, 320, 120});
    panel->setBackgroundColor(Color::rgb(246, 242, 233));
    auto follow = std::make_shared<Button>(Rect{20, 20, 133, 23});
    follow->setBackgroundColor(Color::rgb(196, 35, 45));
    follow->layer().setCornerRadius(12);
    follow->setTitle("一键关注所有推荐用户");
    follow->setTitleColor(Color::rgb(208, 188, 145));
    follow->titleLabel()->setFont(Font::systemFont(10));
    auto apply = std::make_shared<Button>(Rect{170, 20, 80, 30});
    apply->setBackgroundColor(Color::redColor());
    apply->layer().setCornerRadius(5);
    apply->setTitle("申请认证");
    apply->setHighlighted(true);
    panel->addSubview(follow);
    panel->addSubview(apply);

    const QImage shot = snapshot(*panel);
    ASSERT_TRUE(ui::writeSnapshot(*panel, testing_support::home() + "/controls.png"));
    // Title ink is lighter than the red behind it, in the middle of each button.
    auto hasTitleInk = [&](const Rect& r) {
        for (int y = int(r.y() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.x() * 2); x < int(r.maxX() * 2); ++x)
                if (shot.pixelColor(x, y).green() > 120) return true;
        return false;
    };
    EXPECT_TRUE(hasTitleInk(follow->convertRectTo(follow->titleLabel()->frame(), panel.get())));
    EXPECT_TRUE(hasTitleInk(apply->convertRectTo(apply->titleLabel()->frame(), panel.get())));
    EXPECT_FALSE(hasTitleInk(Rect{24, 29, 5, 4})) << "left of the follow button's title is plain red";
}
