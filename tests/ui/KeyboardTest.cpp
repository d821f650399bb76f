/*
 * Tests of the shared on-screen keyboard. `Listener` records every keyboard notification with its
 * begin and end frames, duration and curve, and tests compare whole sequences built with `note()`.
 * Becoming first responder posts the "will" notifications at once. Advancing the test clock by the
 * 0.25 s animation then brings the "did" notifications. `KeysUp` gives the later tests a window
 * whose text view is already editing with the keys fully up. Beyond notifications, the tests check
 * how the keys are drawn, that touches on them type, that typing on the desk collapses the keys to
 * a bar, and what each key page holds.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "support/Desk.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::advance;

namespace {

// One recorded notification. The defaulted equality compares every field, duration and curve
// included, so an expected value must carry the same 0.25 and 7 that `note()` puts in.
struct Posted {
    QString name;
    QRectF begin, end;
    double duration = 0;
    int curve = 0;
    bool operator==(const Posted&) const = default;
};

// Lets gtest print a `Posted` in failure messages. Only the y and height of each frame are
// printed; x and width are left out.
std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << p.name.toStdString() << " (" << p.begin.y() << "," << p.begin.height() << ")->(" << p.end.y()
              << "," << p.end.height() << ")";
}

// Every keyboard notification, in order.
class Listener {
  public:
    Listener() {
        for (const QString& name :
             {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
              kKeyboardDidHideNotification, kKeyboardWillChangeFrameNotification,
              kKeyboardDidChangeFrameNotification}) {
            // Each observer is registered under `this`, so the one `removeObserver(this)` in the
            // destructor drops all six.
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const platform::Notification& n) {
                    // A key missing from `userInfo` yields an invalid `QVariant`, which converts
                    // to a null rect or 0, so a notification without frames still records and then
                    // fails the comparison.
                    posted.push_back({n.name, n.userInfo.value(kKeyboardFrameBeginUserInfoKey).toRectF(),
                                      n.userInfo.value(kKeyboardFrameEndUserInfoKey).toRectF(),
                                      n.userInfo.value(kKeyboardAnimationDurationUserInfoKey).toDouble(),
                                      n.userInfo.value(kKeyboardAnimationCurveUserInfoKey).toInt()});
                });
        }
    }
    // Unregisters so that the default center, which outlives the test, never calls a closure
    // holding a dangling `this`.
    ~Listener() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    // Hands back what was recorded and empties the list, so each expectation sees only the
    // notifications posted since the previous `take()`.
    std::vector<Posted> take() { return std::exchange(posted, {}); }
    std::vector<Posted> posted;
};

// Builds an expected notification; every keyboard notification in these tests is expected to carry
// a 0.25 s duration and curve 7.
Posted note(const QString& name, QRectF begin, QRectF end) {
    return {name, begin, end, 0.25, 7};
}

// Keyboard frames on a 320×568 screen with 216-high keys: `kBelow` sits just under the screen at y
// 568, and `kUp` at y 568 − 216 = 352.
const QRectF kBelow(0, 568, 320, 216), kUp(0, 352, 320, 216);

// A key window with a text view being edited and the keyboard up.
struct KeysUp {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{0, 100, 320, 40});
    // Waiting the 0.25 s show animation out means tests start with the keys at rest and no
    // notification still due.
    KeysUp() {
        window->makeKeyAndVisible();
        window->addSubview(view);
        EXPECT_TRUE(view->becomeFirstResponder());
        advance(platform::Seconds(0.25));
    }
};

}  // namespace

// Covers the full cycle: first input shows the keys, a second input keeps them up, and resigning
// hides them.
TEST(Keyboard, RisesWithTheFirstInputAndGoesWhenEditingEnds) {
    Listener listener;
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto first = std::make_shared<TextView>(Rect{0, 100, 320, 40});
    auto second = std::make_shared<TextView>(Rect{0, 200, 320, 40});
    window->addSubview(first);
    window->addSubview(second);

    ASSERT_TRUE(first->becomeFirstResponder());
    // The frame change is announced before the show, and both carry the same begin and end frames.
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardWillChangeFrameNotification, kBelow, kUp),
                                                    note(kKeyboardWillShowNotification, kBelow, kUp)}));
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().input(), first.get());
    ASSERT_NE(Keyboard::shared().view(), nullptr);
    // The keyboard's view goes in as the window's topmost subview.
    EXPECT_EQ(window->subviews().back().get(), Keyboard::shared().view());
    advance(platform::Seconds(0.25));
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardDidChangeFrameNotification, kBelow, kUp),
                                                    note(kKeyboardDidShowNotification, kBelow, kUp)}));
    // After the animation, the presentation frame has reached `kUp`.
    EXPECT_EQ(Keyboard::shared().view()->presentationFrame(), Rect::fromQt(kUp));

    // Moving to another input keeps the keyboard up; the platform tells again that it shows.
    ASSERT_TRUE(second->becomeFirstResponder());
    // The frame does not move, so no frame-change notification is posted; the will-show carries
    // `kUp` as both begin and end.
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardWillShowNotification, kUp, kUp)}));
    EXPECT_EQ(Keyboard::shared().input(), second.get());
    // What the window gains later stays under the keyboard.
    window->addSubview(std::make_shared<View>(Rect{0, 0, 320, 568}));
    // A subview added after the keyboard is inserted beneath it, so the keys stay on top.
    EXPECT_EQ(window->subviews().back().get(), Keyboard::shared().view());
    advance(platform::Seconds(0.25));
    // Drops the "did" notifications of the second show, which this test does not check.
    listener.take();

    ASSERT_TRUE(second->resignFirstResponder());
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardWillChangeFrameNotification, kUp, kBelow),
                                                    note(kKeyboardWillHideNotification, kUp, kBelow)}));
    // Right after resigning, `isVisible()` and `frame()` already report the target state, while
    // the view stays on screen until the 0.25 s animation ends.
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().frame(), Rect::fromQt(kBelow));
    advance(platform::Seconds(0.25));
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardDidChangeFrameNotification, kUp, kBelow),
                                                    note(kKeyboardDidHideNotification, kUp, kBelow)}));
    EXPECT_EQ(Keyboard::shared().view(), nullptr);
}

// Checks that a height change and an input accessory panel change the keyboard's frame.
TEST(Keyboard, AnotherInputModeAndAnAccessoryChangeItsFrame) {
    Listener listener;
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto view = std::make_shared<TextView>(Rect{0, 100, 320, 40});
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    advance(platform::Seconds(0.25));
    listener.take();

    // A taller keyboard moves up to y 568 − 252 = 316. It is announced as a frame change and again
    // as a show.
    Keyboard::shared().setHeight(252);
    const QRectF taller(0, 316, 320, 252);
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardWillChangeFrameNotification, kUp, taller),
                                                    note(kKeyboardWillShowNotification, kUp, taller)}));
    advance(platform::Seconds(0.25));
    listener.take();
    // Restores the 216 height and lets the hide finish, so the accessory part starts with the
    // keyboard down.
    Keyboard::shared().setHeight(216);
    view->resignFirstResponder();
    advance(platform::Seconds(0.25));
    listener.take();

    // An input with an accessory panel raises the panel with the keys, in one frame; an input inside
    // the panel keeps the panel up.
    auto hidden = std::make_shared<TextView>(Rect{});
    auto panel = std::make_shared<View>(Rect{0, 0, 320, 120});
    auto inPanel = std::make_shared<TextView>(Rect{10, 30, 300, 70});
    panel->addSubview(inPanel);
    hidden->setInputAccessoryView(panel);
    window->addSubview(hidden);
    ASSERT_TRUE(hidden->becomeFirstResponder());
    // Panel and keys are raised together: 120 + 216 = 336 high, at y 568 − 336 = 232.
    const QRectF withPanel(0, 568 - 336, 320, 336);
    // The combined 336-high frame starts just below the screen at y 568, so the panel rises with
    // the keys in one frame.
    EXPECT_EQ(listener.take().back(),
              note(kKeyboardWillShowNotification, QRectF(0, 568, 320, 336), withPanel));
    EXPECT_EQ(panel->superview(), Keyboard::shared().view());
    // The panel becomes a subview of the keyboard's view at its top, keeping its own 320×120 size.
    EXPECT_EQ(panel->frame(), (Rect{0, 0, 320, 120}));
    // A text view inside the panel is itself an input. Making it first responder keeps the same
    // frame, and only a will-show is posted.
    ASSERT_TRUE(inPanel->becomeFirstResponder());
    EXPECT_EQ(listener.take(),
              (std::vector<Posted>{note(kKeyboardWillShowNotification, withPanel, withPanel)}));
    EXPECT_EQ(panel->superview(), Keyboard::shared().view());

    inPanel->resignFirstResponder();
    advance(platform::Seconds(0.25));
    EXPECT_EQ(panel->superview(), nullptr) << "the panel leaves with the keyboard";
    EXPECT_EQ(listener.take().back(),
              note(kKeyboardDidHideNotification, withPanel, QRectF(0, 568, 320, 336)));
}

// Snapshot at scale 1 so that pixel coordinates equal points. Row 360 lies inside the keys, which
// start at 352; row 300 lies above them.
TEST(Keyboard, TheWindowDrawsTheKeysAndTheyType) {
    KeysUp up;
    auto& [window, view] = up;

    const QImage shot = snapshot(*window, 1.0);
    EXPECT_EQ(shot.pixelColor(2, 360), QColor(209, 213, 219)) << "the keyboard's background at the left edge";
    EXPECT_EQ(shot.pixelColor(2, 300), QColor(Qt::black)) << "the window above it";

    // The first key of the top row is "q"; the last key of the bottom row is Return.
    const Point q{3 + 14, 352 + 27};
    window->sendTouch(Touch::Phase::Began, q);
    window->sendTouch(Touch::Phase::Ended, q);
    // A point 189 into the 216-high keys, near the right edge, lands on Return.
    const Point returnKey{310, 352 + 189};
    window->sendTouch(Touch::Phase::Began, returnKey);
    window->sendTouch(Touch::Phase::Ended, returnKey);
    EXPECT_EQ(view->text(), QStringLiteral("q\n"));
    EXPECT_TRUE(view->isFirstResponder()) << "touches on the keys leave the input editing";
}

// Without a window the keyboard still shows. Dropping the only `shared_ptr` to the editing view
// hides the keys at once and clears the first responder.
TEST(Keyboard, AnInputThatGoesWhileEditingTakesTheKeyboardWithIt) {
    Listener listener;
    auto view = std::make_shared<TextView>(Rect{0, 100, 320, 40});
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible()) << "notifications go out without a window too";
    listener.take();
    view.reset();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_EQ(listener.take().back().name, kKeyboardWillHideNotification);
}

// Return key type and appearance are set while the keys are up. The snapshot taken then must match
// one taken 0.1 s into the 0.25 s hide, so the keys keep their look while going down.
TEST(Keyboard, GoesDownLookingAsItDidWhileUp) {
    KeysUp up;
    up.view->setReturnKeyType(ReturnKeyType::Send);
    up.view->setKeyboardAppearance(KeyboardAppearance::Dark);
    ASSERT_TRUE(Keyboard::shared().view());
    const QImage shown = snapshot(*Keyboard::shared().view());
    ASSERT_TRUE(up.view->resignFirstResponder());
    advance(platform::Seconds(0.1));
    ASSERT_TRUE(Keyboard::shared().view()) << "on its way down";
    EXPECT_TRUE(snapshot(*Keyboard::shared().view()) == shown) << "the same keys, \"发送\" among them";
}

TEST(Keyboard, TypingOnTheDesktopsKeyboardSendsTheDrawnKeysDownUntilTheBarsKeyBringsThemBack) {
    Listener listener;
    desk::Desk d;
    auto first = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    auto second = std::make_shared<TextField>(Rect{10, 200, 300, 40});
    d.window->addSubview(first);
    d.window->addSubview(second);
    ASSERT_TRUE(first->becomeFirstResponder());
    // 0.3 s is longer than the 0.25 s animation, so the keys are fully up before the typing
    // starts.
    advance(platform::Seconds(0.3));
    listener.take();

    // A thin bar stays in the keys' place, and screens hear of it as of any change of the keyboard.
    const QRectF bar(0, 568 - 30, 320, 30);
    d.type(QStringLiteral("a"));
    EXPECT_EQ(first->text(), QStringLiteral("a"));
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardWillChangeFrameNotification, kUp, bar),
                                                    note(kKeyboardWillShowNotification, kUp, bar)}));
    advance(platform::Seconds(0.3));
    EXPECT_EQ(Keyboard::shared().frame(), Rect::fromQt(bar));
    // `keyFrame` returns an empty rect for a key that is not shown. With only the bar up, "q" is
    // absent and the bar's "⌨" key is present.
    EXPECT_TRUE(Keyboard::shared().keyFrame("q").isEmpty());
    EXPECT_FALSE(Keyboard::shared().keyFrame("⌨").isEmpty());

    // Another field keeps them down.
    d.key(Qt::Key_Tab);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_EQ(Keyboard::shared().frame(), Rect::fromQt(bar));
    listener.take();

    // The bar's key brings them back up, and the next key typed sends them down again.
    const Rect show = Keyboard::shared().keyFrame("⌨");
    // A touch at the centre of the bar's key brings the full keys back up from the bar's frame to
    // `kUp`.
    d.window->sendTouch(Touch::Phase::Began, show.center());
    d.window->sendTouch(Touch::Phase::Ended, show.center());
    EXPECT_EQ(listener.take(), (std::vector<Posted>{note(kKeyboardWillChangeFrameNotification, bar, kUp),
                                                    note(kKeyboardWillShowNotification, bar, kUp)}));
    advance(platform::Seconds(0.3));
    EXPECT_FALSE(Keyboard::shared().keyFrame("q").isEmpty());
    d.type(QStringLiteral("b"));
    EXPECT_EQ(second->text(), QStringLiteral("b"));
    // `frame()` reports the bar again straight after the keystroke, before any time passes.
    EXPECT_EQ(Keyboard::shared().frame(), Rect::fromQt(bar));
}

namespace {
// Taps the key that shows `name`, as a finger does; time moves on so that taps do not run together.
void tapKey(Window& window, const QString& name) {
    // Because `ASSERT_FALSE` only leaves this helper, a missing key fails the test but the caller
    // carries on with its next tap.
    const Rect key = Keyboard::shared().keyFrame(name);
    ASSERT_FALSE(key.isEmpty()) << "no key shows \"" << name.toStdString() << "\"";
    window.sendTouch(Touch::Phase::Began, key.center());
    window.sendTouch(Touch::Phase::Ended, key.center());
    // Half a second between taps keeps two taps of the same key from counting as a double tap; the
    // Shift lock below relies on this by tapping twice without advancing.
    advance(platform::Seconds(0.5));
}
void tapKeys(Window& window, const QStringList& names) {
    for (const QString& name : names) tapKey(window, name);
}
}  // namespace

// Walks the letter, digit, symbol and Chinese punctuation pages, Shift in single-tap and locked
// modes, the number pad, and which characters each keyboard type accepts.
TEST(Keyboard, EveryKeyDoesWhatItShows) {
    KeysUp up;
    auto& [window, view] = up;

    // A mouse alone types a password with digits in it.
    tapKeys(*window, {"s", "t", "a", "m", "p", "123"});
    // After "123" the letter page is replaced, so "q" has no frame until "ABC" brings the letters
    // back.
    EXPECT_TRUE(Keyboard::shared().keyFrame("q").isEmpty()) << "the letters gave way to digits";
    tapKeys(*window, {"2", "0", "2", "6", "@", "ABC", "x"});
    EXPECT_EQ(view->text(), QStringLiteral("stamp2026@x"));

    // Shift gives one capital; a double tap locks them until Shift is tapped again.
    tapKeys(*window, {"⇧", "A", "b"});
    const Rect shift = Keyboard::shared().keyFrame("⇧");
    window->sendTouch(Touch::Phase::Began, shift.center());
    window->sendTouch(Touch::Phase::Ended, shift.center());
    // The second tap comes without advancing time, so both taps count as one double tap and Shift
    // locks.
    window->sendTouch(Touch::Phase::Began, shift.center());
    window->sendTouch(Touch::Phase::Ended, shift.center());
    advance(platform::Seconds(0.5));
    // With Shift locked, "C" and "D" stay capital; the next "⇧" unlocks it, so "e" is lowercase.
    tapKeys(*window, {"C", "D", "⇧", "e"});
    EXPECT_EQ(view->text(), QStringLiteral("stamp2026@xAbCDe"));

    // "中" shows the Chinese punctuation; "#+=" more symbols; space, Delete and Return as named.
    view->setText(QString());
    // "空格" adds a space and "⌫" takes it back, so the space never reaches the expected text.
    tapKeys(*window, {"中", "，", "。", "“", "123", "#+=", "[", "ABC", "空格", "⌫", "z", "换行"});
    EXPECT_EQ(view->text(), QStringLiteral("，。“[z\n"));

    // Another input begins on its own first page; a number pad has only its digits and Delete.
    tapKey(*window, "123");
    auto pad = std::make_shared<TextView>(Rect{0, 200, 320, 40});
    pad->setKeyboardType(KeyboardType::NumberPad);
    window->addSubview(pad);
    ASSERT_TRUE(pad->becomeFirstResponder());
    // None of these keys exist on a number pad, so each must have an empty frame.
    for (const char* absent : {"a", "ABC", "123", "中", "空格", "换行", "."})
        EXPECT_TRUE(Keyboard::shared().keyFrame(absent).isEmpty()) << absent;
    // Delete removes the "8": 1, 3, 8, ⌫, 9 leaves "139".
    tapKeys(*window, {"1", "3", "8", "⌫", "9"});
    EXPECT_EQ(pad->text(), QStringLiteral("139"));
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_FALSE(Keyboard::shared().keyFrame("q").isEmpty()) << "back on the letters";

    // `typeableText` keeps only what the keyboard type can enter: the decimal pad drops "元", while
    // the default keyboard keeps all of it.
    EXPECT_EQ(Keyboard::typeableText(KeyboardType::DecimalPad, QStringLiteral("12.5元")),
              QStringLiteral("12.5"));
    EXPECT_EQ(Keyboard::typeableText(KeyboardType::Default, QStringLiteral("12.5元")),
              QStringLiteral("12.5元"));
}
