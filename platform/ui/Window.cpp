/*
 * Runs a window's side of the interface: it keeps a process-wide list of windows and the key
 * window, routes one touch at a time from touch-down through gesture recognisers to the view it
 * hit, routes text and keys to the first responder, and gathers the area that needs repainting. A
 * touch is tracked in `Tracking` from Began until Ended or Cancelled. In that span `deliver` feeds
 * each recogniser, `resolveRecognizers` picks a winner, and the hit view hears the phase unless a
 * winner cancelled it. An alert on top of this window takes the keys away from whatever it covers.
 * The status bar is painted last and cached as a pixel image per activity state.
 */
#include "Window.h"

#include "Alert.h"
#include "Application.h"
#include "EditableText.h"
#include "Font.h"
#include "Gesture.h"
#include "Keyboard.h"
#include "PixelGrid.h"
#include "ViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Reset.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Windows are listed in the order they were constructed; `key` is the one most recently made key.
// A function-local static exists before the first window registers.
struct Registry {
    std::vector<Window*> windows;
    Window* key = nullptr;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

Rect screenBounds() {
    const QSizeF s = platform::Device::screenSize();
    return {0, 0, s.width(), s.height()};
}

// The touch sequence in progress: the view hit at touch-down and the recognisers that hear it.
struct Window::Tracking {
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool viewCancelled = false;
};

// What the status bar showed last, and the picture of it.
struct Window::StatusBarPicture {
    StatusBarStyle style = StatusBarStyle::Default;
    bool activity = false;
    qint64 minute = -1;
    double width = 0;
    QPointF scale;
    QImage pixels;
};

// Every window joins the registry as it is built, so `windows()` lists it even before it is made
// key.
Window::Window(Rect frame) : View(frame) {
    setBackgroundColor(Color::blackColor());
    registry().windows.push_back(this);
}

// When the key window goes, the most recently registered window left takes over, or null when none
// is left.
Window::~Window() {
    auto& r = registry();
    std::erase(r.windows, this);
    if (r.key == this) r.key = r.windows.empty() ? nullptr : r.windows.back();
}

Window* Window::keyWindow() {
    return registry().key;
}
// Returns the list by value, so a caller iterating it is not affected by windows created or
// destroyed meanwhile.
std::vector<Window*> Window::windows() {
    return registry().windows;
}

// The root hears the appearance calls only if it is not yet visible, so making a window key twice
// does not repeat them.
void Window::makeKeyAndVisible() {
    registry().key = this;
    setHidden(false);
    if (root_ && !root_->isVisible()) {
        root_->beginAppearance(true, false);
        root_->endAppearance(false);
    }
    updateStatusBarAppearance();
}

// The order matters. The new root's view is loaded before the old root is told it will disappear.
// The view is sized to the window and inserted at index 0, behind anything already shown. The old
// view is removed before either `endAppearance`. The appearance calls to the roots are made only
// while this window is key and shown.
void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) return;
    auto old = root_;
    root_ = std::move(controller);
    const bool visible = isKeyWindow() && !isHidden();
    ViewPtr v = root_ ? root_->view() : nullptr;  // loaded before the old root hears anything
    if (old && visible) old->beginAppearance(false, false);
    if (root_) {
        v->setFrame(bounds());
        v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        if (visible) root_->beginAppearance(true, false);
        insertSubview(v, 0);
    }
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (old) old->endAppearance(false);
    if (root_ && visible) root_->endAppearance(false);
    updateStatusBarAppearance();
    setNeedsRepaint();
}

// The style follows the topmost presented controller, then its chain of status-bar-style children;
// hidden follows its own chain. Only a change reaches the setters, which repaint the bar.
void Window::updateStatusBarAppearance() {
    if (!root_) return;
    ViewController* top = root_.get();
    while (auto presented = top->presentedViewController()) top = presented.get();
    const ViewController* styleSource = top;
    while (const ViewController* child = styleSource->childViewControllerForStatusBarStyle())
        styleSource = child;
    const ViewController* hiddenSource = top;
    while (const ViewController* child = hiddenSource->childViewControllerForStatusBarHidden())
        hiddenSource = child;
    const StatusBarStyle style = styleSource->preferredStatusBarStyle();
    const bool hidden = hiddenSource->prefersStatusBarHidden();
    if (style != statusBarStyle_) setStatusBarStyle(style);
    if (hidden != statusBarHidden_) setStatusBarHidden(hidden);
}

// --- touches ----------------------------------------------------------------------------------------

void Window::sendTouch(Touch::Phase phase, Point point) {
    // A Began while a touch is still tracked first cancels that touch through this same method, so
    // recognisers and views never see two touches at once.
    const double now = platform::Clock::current().now();
    if (phase == Touch::Phase::Began) {
        if (touch_) sendTouch(Touch::Phase::Cancelled, touch_->windowLocation);
        touch_ = std::make_shared<Touch>();
        touch_->window = this;
        touch_->type = touchType_;
        // Taps close together in time and place count up, for double taps.
        const bool again = lastTapTime_ >= 0 && now - lastTapTime_ < 0.35 &&
                           std::hypot(point.x - lastTapPoint_.x, point.y - lastTapPoint_.y) < 30;
        // A tap counts up when it lands within 0.35 s and 30 points of the last ended touch. For
        // example, an end at t=10.0 at (100,100) with count 1 and a touch-down at t=10.2 at
        // (110,105), about 11 points away, gives tapCount 2. A negative `lastTapTime_` means no
        // earlier tap.
        touch_->tapCount = again ? lastTapCount_ + 1 : 1;
        touch_->windowLocation = touch_->previousWindowLocation = point;
        touch_->timestamp = now;
        tracking_ = std::make_unique<Tracking>();
        // Layout runs first so the hit test uses current frames.
        layoutIfNeeded();
        if (View* hit = hitTest(point)) {
            tracking_->view = hit->sharedFromThis();
            touch_->view = tracking_->view;
            // Recognisers are gathered from the hit view outward through its superviews, so the
            // innermost come first; `resolveRecognizers` relies on that order.
            for (View* v = hit; v; v = v->superview()) {
                for (const auto& g : v->gestureRecognizers()) {
                    if (!g->isEnabled()) continue;
                    if (auto d = g->delegate(); d && !d->shouldReceiveTouch(*g, *touch_)) continue;
                    // The arbiter keeps only a weak reference, so a recogniser outliving its
                    // window is allowed to recognise.
                    std::weak_ptr<View> weakWindow = weak_from_this();
                    g->setArbiter([weakWindow](GestureRecognizer& r) {
                        auto w = std::static_pointer_cast<Window>(weakWindow.lock());
                        return !w || w->allowsRecognition(r);
                    });
                    tracking_->recognizers.push_back(g);
                }
            }
        }
    }
    // A Moved, Ended or Cancelled with no touch in progress is dropped.
    if (!touch_) return;
    touch_->phase = phase;
    touch_->previousWindowLocation = touch_->windowLocation;
    touch_->windowLocation = point;
    touch_->timestamp = now;
    deliver(phase);
    // Only Ended records the tap, so a cancelled touch never counts toward a double tap. Both
    // ways, the recognisers are reset and the tracking is cleared.
    if (phase == Touch::Phase::Ended || phase == Touch::Phase::Cancelled) {
        if (phase == Touch::Phase::Ended) {
            lastTapTime_ = now;
            lastTapPoint_ = point;
            lastTapCount_ = touch_->tapCount;
        }
        if (tracking_)
            for (auto& g : tracking_->recognizers) g->reset();
        tracking_.reset();
        touch_.reset();
    }
}

// A recogniser hearing this touch may recognise only when each other one that has already
// recognised is allowed alongside it by either one's delegate; a single refusal decides.
bool Window::allowsRecognition(GestureRecognizer& recognizer) const {
    if (!tracking_) return true;
    const auto& heard = tracking_->recognizers;
    const bool ours =
        std::any_of(heard.begin(), heard.end(), [&](const auto& g) { return g.get() == &recognizer; });
    if (!ours) return true;  // driven by a test, not by this touch
    for (const auto& other : heard) {
        if (other.get() == &recognizer || !other->hasRecognized()) continue;
        bool together = false;
        if (auto d = recognizer.delegate()) together = d->shouldRecognizeSimultaneously(recognizer, *other);
        if (auto d = other->delegate())
            together = together || d->shouldRecognizeSimultaneously(*other, recognizer);
        if (!together) return false;
    }
    return true;
}

void Window::deliver(Touch::Phase phase) {
    // A handler can end the touch or begin another one, which replaces `tracking_`. Comparing
    // against this pointer after each call stops delivery to a touch that is over.
    auto keepTracking = tracking_.get();
    const Touches touches{touch_};
    auto recognizers = tracking_->recognizers;  // a handler may change the tree
    for (auto& g : recognizers) {
        // Recognisers that are finished or detached from their view are skipped.
        if (g->isFinished() || !g->view()) continue;
        switch (phase) {
            case Touch::Phase::Began:
                g->touchesBegan(touches);
                break;
            case Touch::Phase::Moved:
                g->touchesMoved(touches);
                break;
            case Touch::Phase::Ended:
                g->touchesEnded(touches);
                break;
            case Touch::Phase::Cancelled:
                g->touchesCancelled(touches);
                break;
            default:
                break;
        }
        if (tracking_.get() != keepTracking) return;
    }
    // Recognisers are resolved after all of them have heard the phase, then the hit view hears it
    // too unless a winner cancelled its touches.
    resolveRecognizers();
    if (tracking_.get() != keepTracking || !tracking_->view) return;
    auto view = tracking_->view;
    if (tracking_->viewCancelled) return;
    switch (phase) {
        case Touch::Phase::Began:
            view->touchesBegan(touches);
            break;
        case Touch::Phase::Moved:
            view->touchesMoved(touches);
            break;
        case Touch::Phase::Ended:
            view->touchesEnded(touches);
            break;
        case Touch::Phase::Cancelled:
            view->touchesCancelled(touches);
            break;
        default:
            break;
    }
}

// Suppose an inner tap and an outer pan both hear a touch and only the pan has recognised. The pan
// wins, and the tap is sent touchesCancelled unless a delegate allows both. Recognisers that have
// already recognised or finished are left alone.
void Window::resolveRecognizers() {
    auto& recognizers = tracking_->recognizers;
    // The first (innermost) recogniser that recognised wins; others fail unless allowed alongside.
    std::shared_ptr<GestureRecognizer> winner;
    for (auto& g : recognizers)
        if (g->hasRecognized()) {
            winner = g;
            break;
        }
    if (winner) {
        for (auto& g : recognizers) {
            if (g == winner || g->hasRecognized() || g->isFinished()) continue;
            bool together = false;
            if (auto d = g->delegate()) together = d->shouldRecognizeSimultaneously(*g, *winner);
            if (auto d = winner->delegate())
                together = together || d->shouldRecognizeSimultaneously(*winner, *g);
            if (!together) g->touchesCancelled({touch_});
        }
        // The view receives a single touchesCancelled. The flag then keeps it from hearing any
        // later phase of this touch.
        if (winner->cancelsTouchesInView() && !tracking_->viewCancelled && tracking_->view) {
            tracking_->viewCancelled = true;
            tracking_->view->touchesCancelled({touch_});
        }
    }
    // Recognisers waiting on others are told only after the winner and the cancellations are
    // settled.
    for (auto& g : recognizers)
        if (g->isWaitingForOthers()) g->othersResolved();
}

// --- keys -------------------------------------------------------------------------------------------

namespace {

// This is null when there is no first responder or it does not take keys.
KeyInput* keyInput() {
    return dynamic_cast<KeyInput*>(Responder::firstResponder());
}

// The topmost view at a window point, looking past the keyboard (which may cover inputs that Tab
// still reaches: the screen moves them into view as they are edited).
View* hitPastKeyboard(Window& window, Point point) {
    // Subviews are searched frontmost first, skipping the keyboard's view. The window point is
    // converted into each subview's coordinates.
    const View* keys = Keyboard::shared().view();
    for (auto it = window.subviews().rbegin(); it != window.subviews().rend(); ++it) {
        View* sub = it->get();
        if (sub == keys) continue;
        if (View* hit = sub->hitTest(sub->convertPointFrom(point, nullptr))) return hit;
    }
    return nullptr;
}

void collectInputs(View& view, std::vector<View*>& out) {
    // Subtrees that are hidden, at 0.01 alpha or below, or not interactive are left out whole. The
    // rest are collected depth-first.
    if (view.isHidden() || view.alpha() <= 0.01 || !view.isUserInteractionEnabled()) return;
    if (dynamic_cast<KeyInput*>(&view) && view.canBecomeFirstResponder()) out.push_back(&view);
    for (const auto& sub : view.subviews()) collectInputs(*sub, out);
}

}  // namespace

// Only the topmost alert counts, and only when it belongs to this window.
std::shared_ptr<Alert> Window::alertOnTop() const {
    auto top = Alert::topmost();
    return top && top->window() == this ? top : nullptr;
}

// An alert takes the keys from whatever it covers; a field of its own still takes them.
bool Window::alertTakesKeys() const {
    const auto alert = alertOnTop();
    const auto* editing = dynamic_cast<View*>(Responder::firstResponder());
    // For example, with an alert showing and its own text field focused, this is false and the
    // typing reaches that field.
    return alert && !(editing && editing->isDescendantOf(alert.get()));
}

void Window::sendText(const QString& text) {
    if (alertTakesKeys()) return;
    if (auto* input = keyInput()) input->insertText(text);
}

void Window::sendBackspace() {
    if (alertTakesKeys()) return;
    if (auto* input = keyInput()) input->deleteBackward();
}

void Window::sendCut() {
    if (alertTakesKeys()) return;
    if (auto* input = keyInput()) input->cut();
}

void Window::sendKeyboardText(const QString& text) {
    // Text is first filtered by the input's keyboard type. If nothing typeable is left, nothing is
    // inserted.
    auto* input = dynamic_cast<TextInput*>(Responder::firstResponder());
    if (!input || alertTakesKeys()) return;
    const QString typed = Keyboard::typeableText(input->keyboardType(), text);
    if (!typed.isEmpty()) input->insertText(typed);
}

bool Window::sendEditingKey(QKeySequence::StandardKey key) {
    auto* input = keyInput();
    // False means nothing handled the key, leaving the caller free to act on it.
    return input && !alertTakesKeys() && input->performEditingKey(key);
}

bool Window::sendKey(WindowKey key) {
    // With an alert on top, Return clicks its default button and Escape its cancel button. A
    // negative index means there is no such button, and the key is reported unhandled.
    if (const auto alert = alertOnTop(); alert && (key == WindowKey::Return || key == WindowKey::Escape)) {
        const int index = key == WindowKey::Return ? alert->defaultButtonIndex() : alert->cancelButtonIndex();
        if (index < 0) return false;
        alert->click(index);
        return true;
    }
    if (alertTakesKeys()) return false;
    switch (key) {
        case WindowKey::Return:
            if (!keyInput()) return false;
            // Return goes through the keyboard path, so the input's keyboard type decides whether
            // the newline is typed; it is reported handled either way.
            sendKeyboardText(QStringLiteral("\n"));
            return true;
        case WindowKey::Tab:
        case WindowKey::Backtab:
            return moveEditingFocus(key == WindowKey::Backtab);
        case WindowKey::Escape:
            return escape();
    }
    return false;
}

namespace {
// Offers Escape to the views under `view` and then to it, the frontmost first.
bool offerEscape(View& view) {
    if (view.isHidden() || view.alpha() <= 0.01 || !view.isUserInteractionEnabled()) return false;
    // The subviews are copied because a handler may change the tree while it is being walked.
    const std::vector<ViewPtr> subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (offerEscape(**it)) return true;
    return view.escapeKeyPressed();
}
}  // namespace

bool Window::escape() {
    Responder* first = Responder::firstResponder();
    auto* edited = dynamic_cast<View*>(first);
    // With no first responder in this window, Escape is offered to the whole view tree instead.
    if (!edited || edited->window() != this) return offerEscape(*this);
    // Holds the edited view alive while responders handle the key.
    auto keep = edited->sharedFromThis();
    for (Responder* r = first; r; r = r->nextResponder())
        if (r->escapeKeyPressed()) return true;
    // When no responder in the chain handles Escape, editing ends instead.
    return edited->resignFirstResponder();
}

bool Window::moveEditingFocus(bool backward) {
    layoutIfNeeded();
    auto* current = dynamic_cast<View*>(Responder::firstResponder());
    if (current && current->window() != this) current = nullptr;
    // The screen of the input being edited: the root view of the innermost controller around it.
    View* scope = this;
    for (View* v = current; v; v = v->superview())
        if (v->owningController()) {
            scope = v;
            break;
        }
    // The inputs a person can reach there: not covered by anything but the keyboard.
    std::vector<View*> inputs;
    collectInputs(*scope, inputs);
    // An input stays if a hit test at its centre, looking past the keyboard, lands on it or inside
    // it. The current input is kept even when covered, so its position can be found.
    std::erase_if(inputs, [&](View* v) {
        if (v == current) return false;
        View* hit = hitPastKeyboard(*this, v->convertRectTo(v->bounds(), nullptr).center());
        return !(hit && (hit == v || hit->isDescendantOf(v)));
    });
    // In reading order: row by row, each from the left.
    std::stable_sort(inputs.begin(), inputs.end(), [](View* a, View* b) {
        const Point pa = a->convertPointToWindow({}), pb = b->convertPointToWindow({});
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    const auto at = std::find(inputs.begin(), inputs.end(), current);
    // There is nothing to move to with no inputs, or when the only input is the current one.
    if (inputs.empty() || (at != inputs.end() && inputs.size() == 1)) return false;
    const auto n = std::ptrdiff_t(inputs.size());
    std::ptrdiff_t next = backward ? n - 1 : 0;
    // The index wraps around. With 4 inputs and the current at index 3, moving forward gives
    // (3+1)%4=0; moving backward from 0 gives (0+3)%4=3. Without a current input, forward picks
    // the first and backward the last.
    if (at != inputs.end()) next = ((at - inputs.begin()) + (backward ? n - 1 : 1)) % n;
    View* target = inputs[std::size_t(next)];
    // Holds the target alive while it becomes first responder.
    auto keep = target->weak_from_this().lock();
    return target->becomeFirstResponder();
}

void Window::sendMarkedText(const QString& text, int cursor) {
    if (alertTakesKeys()) return;
    // Only an editable text view takes marked text.
    if (auto* input = dynamic_cast<EditableText*>(Responder::firstResponder()))
        input->setMarkedText(text, cursor);
}

bool Window::pasteSelectionAt(Point point) {
    if (alertTakesKeys()) return false;
    layoutIfNeeded();
    // The search walks from the hit view outward to the first editable text. If that one cannot
    // become first responder, the search stops there instead of looking further out.
    for (View* v = hitTest(point); v; v = v->superview()) {
        auto* input = dynamic_cast<EditableText*>(v);
        if (!input) continue;
        if (!v->canBecomeFirstResponder()) return false;
        auto keep = v->weak_from_this().lock();
        // The point is converted into the input's own coordinates.
        input->pasteSelectionAt(v->convertPointFromWindow(point));
        return true;
    }
    return false;
}

// The keyboard stays above everything the window shows.
void Window::didAddSubview(View* subview) {
    Keyboard::shared().windowDidAddSubview(*this, subview);
}

// --- painting ---------------------------------------------------------------------------------------

void Window::invalidate(const Rect& rect) {
    // The dirty area is clipped to the window and grows as a union until taken; the repaint
    // handler is told on each change.
    dirty_ = dirty_.united(rect.intersected(bounds()));
    if (repaintHandler_) repaintHandler_();
}

Rect Window::takeDirtyRect() {
    // Hands over the area gathered so far and starts a fresh one.
    const Rect r = dirty_;
    dirty_ = {};
    return r;
}

void Window::setStatusBarStyle(StatusBarStyle style) {
    statusBarStyle_ = style;
    // The bar strip is repainted even when the value is unchanged; `updateStatusBarAppearance` is
    // what skips unchanged values.
    invalidate({0, 0, bounds().width(), kStatusBarHeight});
}

void Window::setStatusBarHidden(bool hidden) {
    statusBarHidden_ = hidden;
    invalidate({0, 0, bounds().width(), kStatusBarHeight});
}

void Window::drawStatusBar(QPainter& painter) const {
    if (statusBarHidden_) return;
    const double now = platform::Clock::current().now();
    // The time is cut to the minute, so the cached picture is rebuilt at most once a minute for
    // the clock.
    const auto minute = qint64(std::floor(now / 60));
    const QString time = QDateTime::fromMSecsSinceEpoch(minute * 60'000).toString(QStringLiteral("HH:mm"));
    const QTransform device = painter.deviceTransform();
    // When `isGridAligned` rejects the device transform, the bar is painted directly and the cache
    // is not used.
    if (!isGridAligned(device)) {
        paintStatusBar(painter, time);
        return;
    }
    const bool activity = Application::shared().isNetworkActivityIndicatorVisible();
    const double w = bounds().width();
    const QPointF scale(device.m11(), device.m22());
    // Two slots, one per spinner state, so toggling network activity does not throw the other
    // picture away.
    auto& kept = statusBarPictures_[activity ? 1 : 0];
    // The picture is rebuilt when any of style, activity, minute, width or scale differs from the
    // cached one.
    if (!kept || kept->style != statusBarStyle_ || kept->activity != activity || kept->minute != minute ||
        kept->width != w || kept->scale != scale) {
        if (!kept) kept = std::make_unique<StatusBarPicture>();
        const QRect pixels =
            devicePixelsOf(QTransform::fromScale(scale.x(), scale.y()), {0, 0, w, kStatusBarHeight});
        // The image is sized to the bar's pixel rectangle at this scale. It starts transparent and
        // is painted with the same scale, so drawing it at a device pixel position needs no
        // resampling.
        kept->pixels = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        kept->pixels.fill(Qt::transparent);
        QPainter p(&kept->pixels);
        p.scale(scale.x(), scale.y());
        paintStatusBar(p, time);
        p.end();
        kept->style = statusBarStyle_;
        kept->activity = activity;
        kept->minute = minute;
        kept->width = w;
        kept->scale = scale;
    }
    drawPixelsAt(painter, devicePixelsOf(device, {0, 0, w, kStatusBarHeight}).topLeft(), kept->pixels);
}

void Window::paintStatusBar(QPainter& painter, const QString& time) const {
    // The ink is white for LightContent and black for any other style.
    const QColor ink = statusBarStyle_ == StatusBarStyle::LightContent ? Qt::white : Qt::black;
    const double w = bounds().width();
    // The painter's state is saved and restored, so the caller's pen, brush and font are
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(Font::systemFamily());
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    // Signal dots and carrier on the left.
    painter.setBrush(ink);
    // There are five dots, 5.5 wide every 6.5 from x=6. The last spans 32 to 37.5, clear of the
    // text that starts at 40.
    for (int i = 0; i < 5; ++i) painter.drawEllipse(QRectF(6 + i * 6.5, 7.5, 5.5, 5.5));
    painter.drawText(QRectF(40, 0, 80, kStatusBarHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("中国移动"));
    if (Application::shared().isNetworkActivityIndicatorVisible()) {
        // The network activity spinner: spokes fading round a circle.
        painter.save();
        painter.translate(102, kStatusBarHeight / 2);
        for (int i = 0; i < 8; ++i) {
            QColor spoke = ink;
            // Eight spokes 45° apart fade in. Spoke 0 has alpha 0.25 and spoke 7 has 1.0, each
            // step adding about 0.107.
            spoke.setAlphaF(0.25f + 0.75f * float(i) / 7.0f);
            painter.setPen(QPen(spoke, 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -3), QPointF(0, -5.5));
            painter.rotate(45);
        }
        painter.restore();
    }
    painter.drawText(QRectF(0, 0, w, kStatusBarHeight), Qt::AlignCenter, time);
    // Battery on the right.
    painter.setBrush(Qt::NoBrush);
    // The battery outline runs from w-30 to w-8, the nub from w-8 to w-6, and the fill from w-28.5
    // to w-9.5.
    painter.drawRoundedRect(QRectF(w - 30, 6, 22, 9), 2, 2);
    painter.setBrush(ink);
    painter.drawRect(QRectF(w - 8, 8.5, 2, 4));
    painter.drawRect(QRectF(w - 28.5, 7.5, 19, 6));
    painter.restore();
}

void Window::renderAll(QPainter& painter) {
    // Layout runs before rendering so the frames drawn are current.
    layoutIfNeeded();
    painter.save();
    // The window's own frame origin is undone, so its content draws from the painter's origin.
    painter.translate(-frame().x(), -frame().y());
    render(painter);
    painter.restore();
    // The status bar is drawn after the content and outside the translation, so it lies on top in
    // the painter's own coordinates.
    drawStatusBar(painter);
}

}  // namespace ui
