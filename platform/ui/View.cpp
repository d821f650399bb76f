/*
 * Keeps a tree of views: each view owns its subviews through shared pointers and reaches its
 * superview through a raw pointer. A view's geometry is its bounds, centre and affine transform,
 * and its frame is worked out from them. Each animatable setter first calls noteAnimatable, which,
 * inside an animation, records where the property is coming from. The presentation getters then
 * blend that start with the model value by the clock. setNeedsRepaint marks every picture up the
 * tree as out of date and asks the window to repaint the area. render walks the tree, placing each
 * view on the device's pixels, drawing its shadow, then either a kept picture of the whole subtree
 * or renderLayers. renderLayers draws the background, the content picture from draw(), the
 * sublayers, the subviews and the border.
 */
#include "View.h"

#include "Animation.h"
#include "Gesture.h"
#include "PixelGrid.h"
#include "ViewController.h"
#include "Window.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/MainThread.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cxxabi.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace ui {

namespace {
// The count of views constructed and not yet destroyed, read by liveCount.
std::atomic<std::size_t> liveViews{0};

// Set by the default draw(), so that views without content of their own skip the content cache.
thread_local bool reachedDefaultDraw = false;

// Whether views of a class were seen to draw content of their own. A view of a class not known to draw
// first draws on a one-pixel picture, so that only views with content get a picture of their size:
// most views of a screen (containers, bars, cells' backgrounds) draw nothing themselves.
thread_local std::unordered_map<std::type_index, bool> classDraws;

// Not clamped: t = 0 gives a, t = 1 gives b, and values outside that range extrapolate.
template <class T>
T lerp(const T& a, const T& b, double t) {
    return a + (b - a) * t;
}
Rect lerpRect(const Rect& a, const Rect& b, double t) {
    return {lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
            lerp(a.height(), b.height(), t)};
}
AffineTransform lerpTransform(const AffineTransform& a, const AffineTransform& b, double t) {
    return {lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
            lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}
Color lerpColor(const Color& a, const Color& b, double t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// A radius of zero or less gives a plain rectangle.
QPainterPath roundedPath(const Rect& r, double radius) {
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r.toQt(), radius, radius);
    else
        path.addRect(r.toQt());
    return path;
}
}  // namespace

// What a shadow's picture was drawn for: the map from the view's points to the picture's pixels,
// the shape and the layer's look.
struct View::ShadowPicture {
    // Includes the shift to the picture's top left, so a view that slides by whole device pixels,
    // moving the device transform and the extent equally, keeps the same map and reuses the
    // picture.
    QTransform map;
    Rect shape;
    double radius = 0;
    double cornerRadius = 0;
    QRgb colour = 0;
    double opacity = 0;
    QImage pixels;

    // For the pixels only the size is compared; the rest must match exactly, so any change of look
    // or map draws the picture again.
    bool drawnFor(const ShadowPicture& other) const {
        return map == other.map && shape == other.shape && radius == other.radius &&
               cornerRadius == other.cornerRadius && colour == other.colour && opacity == other.opacity &&
               pixels.size() == other.pixels.size();
    }
};

// --- Layer ------------------------------------------------------------------------------------------

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    platform::assertMainThread();
    // The layer first leaves any superlayer it has, so it is never listed twice; adding it to its
    // own superlayer moves it to the end, on top.
    if (!layer) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(std::move(layer));
    changed();
}

void Layer::removeFromSuperlayer() {
    platform::assertMainThread();
    if (!superlayer_) return;
    // After the erase only the local parent is used, because dropping the entry may release the
    // last owner of this layer.
    Layer* parent = superlayer_;
    superlayer_ = nullptr;
    std::erase_if(parent->sublayers_, [this](const auto& l) { return l.get() == this; });
    parent->changed();
}

// The view is found through the topmost layer, so a change to a sublayer at any depth repaints the
// view at the root of that layer tree.
View* Layer::view() const {
    const Layer* l = this;
    while (l->superlayer_) l = l->superlayer_;
    return l->view_;
}

void Layer::changed() {
    platform::assertMainThread();
    if (View* v = view()) v->setNeedsRepaint();
}

// --- View -------------------------------------------------------------------------------------------

View::View(Rect frame) : layer_(std::make_unique<Layer>()) {
    // Only the centre and the bounds' size are kept. Example: the frame (10, 20, 100, 40) gives
    // bounds (0, 0, 100, 40) and the centre (60, 40).
    ++liveViews;
    layer_->view_ = this;
    bounds_ = {0, 0, frame.width(), frame.height()};
    center_ = {frame.midX(), frame.midY()};
}

View::~View() {
    --liveViews;
    // Subviews that other owners keep alive no longer point at this view. Recognisers let go of it
    // as well; no window or superview notifications are sent.
    for (auto& sub : subviews_) sub->superview_ = nullptr;
    for (auto& g : gestures_) g->setView(nullptr);
}

std::size_t View::liveCount() {
    return liveViews.load();
}

// Falls back to the mangled name when demangling fails, and keeps only what follows the last "::".
// Example: "ui::TextView" gives "TextView".
QString classNameOf(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

QString View::className() const {
    return classNameOf(typeid(*this));
}

Rect View::frameFor(Point center, const Rect& bounds) const {
    // With the identity the frame is the centre less half the size; otherwise it is the box around
    // the four corners, each transformed about the centre.
    if (transform_.isIdentity()) {
        return {center.x - bounds.width() / 2, center.y - bounds.height() / 2, bounds.width(),
                bounds.height()};
    }
    // The box around the transformed bounds.
    const double w = bounds.width() / 2, h = bounds.height() / 2;
    const Point corners[4] = {{-w, -h}, {w, -h}, {-w, h}, {w, h}};
    // Example: bounds of 100 × 40 turned by 90° have corners at x ±20 and y ±50, so the frame is
    // 40 wide and 100 tall about the same centre.
    double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
    for (Point c : corners) {
        const Point p = transform_.apply(c);
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    return {center.x + x1, center.y + y1, x2 - x1, y2 - y1};
}

Rect View::frame() const {
    return frameFor(center_, bounds_);
}

void View::setFrame(const Rect& frame) {
    platform::assertMainThread();
    Rect b = bounds_;
    Point c{frame.midX(), frame.midY()};
    // With a transform set, only the centre follows the new frame and the bounds keep their size.
    if (transform_.isIdentity()) b.size = frame.size;
    const bool sameSize = b.size == bounds_.size;
    // When nothing changes, no animation is recorded and nothing repaints.
    if (c == center_ && sameSize) return;
    // The starts are taken from the presentation values before the model changes. A centre's start
    // travels as the origin of a rectangle with no size, which presentationFrame reads back.
    PropertyAnimation from;
    from.fromRect = presentationBounds();
    noteAnimatable(Property::Bounds, from);
    from.fromRect = {presentationFrame().center(), Size{}};
    noteAnimatable(Property::Center, from);
    const Size oldSize = bounds_.size;
    center_ = c;
    bounds_ = b;
    if (!sameSize) {
        // Given the old size, so the subviews share the difference.
        resizeSubviews(oldSize);
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
    // The superview's whole bounds are invalidated, which covers the spot the view left as well as
    // the spot it now takes.
    if (superview_) superview_->setNeedsRepaint();
    setNeedsRepaint();
}

void View::setBounds(const Rect& bounds) {
    platform::assertMainThread();
    // A change of origin alone moves what the view's content and subviews show, as scrolling does;
    // only a change of size resizes subviews and asks for layout.
    if (bounds == bounds_) return;
    PropertyAnimation from;
    from.fromRect = presentationBounds();
    noteAnimatable(Property::Bounds, from);
    const Size oldSize = bounds_.size;
    if (superview_) superview_->setNeedsRepaint();
    bounds_ = bounds;
    if (oldSize != bounds.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
    }
    setNeedsRepaint();
}

void View::setCenter(Point center) {
    platform::assertMainThread();
    if (center == center_) return;
    PropertyAnimation from;
    from.fromRect = {presentationFrame().center(), Size{}};
    noteAnimatable(Property::Center, from);
    if (superview_) superview_->setNeedsRepaint();
    center_ = center;
    setNeedsRepaint();
}

void View::setTransform(const AffineTransform& t) {
    platform::assertMainThread();
    if (t == transform_) return;
    PropertyAnimation from;
    // When a transform animation is under way, its end value becomes the start instead of the
    // current model value.
    from.fromTransform = transform_;
    for (const auto& a : animations_)
        if (a.property == Property::Transform) from.fromTransform = a.toTransform;
    noteAnimatable(Property::Transform, from);
    if (superview_) superview_->setNeedsRepaint();
    transform_ = t;
    setNeedsRepaint();
}

void View::setBackgroundColor(Color color) {
    platform::assertMainThread();
    if (color == backgroundColor_) return;
    PropertyAnimation from;
    from.fromColor = backgroundColor_;
    noteAnimatable(Property::BackgroundColor, from);
    backgroundColor_ = color;
    setNeedsRepaint();
}

void View::setAlpha(double alpha) {
    platform::assertMainThread();
    // Clamped before the comparison, so setAlpha(2) on a view whose alpha is already 1 does
    // nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    PropertyAnimation from;
    from.fromValue = presentationAlpha();
    noteAnimatable(Property::Alpha, from);
    alpha_ = alpha;
    setNeedsRepaint();
}

void View::setHidden(bool hidden) {
    platform::assertMainThread();
    // Not animated, even inside an animation block.
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (superview_) superview_->setNeedsRepaint();
    setNeedsRepaint();
}

void View::setContentMode(ContentMode mode) {
    platform::assertMainThread();
    contentMode_ = mode;
    setNeedsDisplay();
}

Color View::tintColor() const {
    // The nearest view up the tree with a tint of its own decides; with none, the default tint is
    // used.
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::defaultTintColor();
}

void View::setTintColor(std::optional<Color> color) {
    platform::assertMainThread();
    tintColor_ = color;
    setNeedsDisplay();
}

// --- animation bookkeeping ---

void View::noteAnimatable(Property p, const PropertyAnimation& from) {
    // Outside an animation the presentation jumps to the model value, because the property's
    // record is dropped.
    AnimationRecord* record = Animation::current();
    if (!record) {
        // A change outside an animation ends any animation of that property at the new value.
        std::erase_if(animations_, [p](const PropertyAnimation& a) { return a.property == p; });
        return;
    }
    animationGeneration_ = record->generation;
    bool listed = false;
    // The view is listed in the animation's record only once, however many of its properties
    // change; the record holds it weakly.
    for (const auto& w : record->views)
        if (w.lock().get() == this) listed = true;
    if (!listed) record->views.push_back(weak_from_this());
    PropertyAnimation a = from;
    a.property = p;
    a.start = record->startedAt + record->options.delay;
    a.duration = record->duration;
    a.curve = record->options.curve;
    a.spring = record->options.spring;
    a.damping = record->options.damping;
    // A newer animation of a property replaces the older one; its timing is copied from the
    // record.
    std::erase_if(animations_, [p](const PropertyAnimation& x) { return x.property == p; });
    animations_.push_back(a);
}

double View::progressOf(const PropertyAnimation& a, double now) const {
    // The stored curve fields are put back into options, so that Animation::progressAt can give
    // the progress at `now`.
    AnimationOptions options;
    options.curve = a.curve;
    options.spring = a.spring;
    options.damping = a.damping;
    return Animation::progressAt(a.start, a.duration, options, now);
}

void View::pruneAnimations(double now) const {
    // Only finished animations are dropped; one still waiting out its delay stays. Once an
    // animation is gone, the presentation getters return the model values.
    std::erase_if(animations_, [now](const PropertyAnimation& a) { return now >= a.start + a.duration; });
}

Rect View::presentationBounds() const {
    const double now = platform::Clock::current().now();
    pruneAnimations(now);
    for (const auto& a : animations_)
        if (a.property == Property::Bounds) return lerpRect(a.fromRect, bounds_, progressOf(a, now));
    return bounds_;
}

Rect View::presentationFrame() const {
    const double now = platform::Clock::current().now();
    pruneAnimations(now);
    Point c = center_;
    for (const auto& a : animations_) {
        if (a.property == Property::Center) {
            const double t = progressOf(a, now);
            // The start is read from fromRect.origin, where the setters store a centre.
            c = {lerp(a.fromRect.origin.x, center_.x, t), lerp(a.fromRect.origin.y, center_.y, t)};
        }
    }
    return frameFor(c, presentationBounds());
}

double View::presentationAlpha() const {
    const double now = platform::Clock::current().now();
    pruneAnimations(now);
    for (const auto& a : animations_)
        if (a.property == Property::Alpha) return lerp(a.fromValue, alpha_, progressOf(a, now));
    return alpha_;
}

// --- hierarchy --------------------------------------------------------------------------------------

void View::setSuperview(View* superview) {
    // The window is compared before and after the change, so a move between two views of the same
    // window sends no window notifications.
    Window* oldWindow = window();
    superview_ = superview;
    Window* newWindow = window();
    if (oldWindow != newWindow) moveToWindow(oldWindow, newWindow);
}

void View::moveToWindow(Window* oldWindow, Window* newWindow) {
    // A controller's root view entering or leaving the window tells its controller, which may then
    // appear or disappear inside its container.
    auto controller = std::dynamic_pointer_cast<ViewController>(controller_.lock());
    if (controller) controller->viewWillMoveToWindow(oldWindow, newWindow);
    willMoveToWindow(newWindow);
    // Iterates over a copy, because the callbacks may add or remove subviews. The order is:
    // controller will, own will, the subtree, own did, controller did.
    for (auto& sub : std::vector<ViewPtr>(subviews_)) sub->moveToWindow(oldWindow, newWindow);
    didMoveToWindow();
    if (controller) controller->viewDidMoveToWindow(oldWindow, newWindow);
}

void View::addSubview(const ViewPtr& view) {
    platform::assertMainThread();
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const ViewPtr& view, std::size_t index) {
    platform::assertMainThread();
    // A null view, or this view itself, is ignored.
    if (!view || view.get() == this) return;
    ViewPtr keep = view;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const auto at = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Already a subview: it is only reordered, and the index counts as if the view were still
        // in place. Example: [A, B, C] moving A to 2 sets `at` to 0 and the index to 1, giving [B,
        // A, C].
        if (index > at) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        setNeedsRepaint();
        return;
    }
    // willMoveToSuperview runs while the old superview still holds the view; the window
    // notifications come from setSuperview, after the view is listed.
    view->willMoveToSuperview(this);
    if (view->superview_) view->removeFromSuperview();
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->setSuperview(this);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    view->setNeedsLayout();
    view->setNeedsRepaint();
}

void View::insertSubviews(const std::vector<ViewPtr>& views, std::size_t index) {
    platform::assertMainThread();
    std::vector<ViewPtr> entering;
    entering.reserve(views.size());
    for (const ViewPtr& view : views) {
        // Null views, this view and current subviews are skipped; the current subviews are not
        // reordered.
        if (!view || view.get() == this || view->superview_ == this) continue;
        view->willMoveToSuperview(this);
        if (view->superview_) view->removeFromSuperview();
        entering.push_back(view);
    }
    if (entering.empty()) return;
    // Inserted as one block in the given order, before any notification, so each callback sees the
    // full list.
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), entering.begin(),
                     entering.end());
    for (const ViewPtr& view : entering) {
        view->setSuperview(this);
        view->didMoveToSuperview();
        didAddSubview(view.get());
        view->setNeedsLayout();
        view->setNeedsRepaint();
    }
}

void View::insertSubviewBelow(const ViewPtr& view, const View* sibling) {
    platform::assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [sibling](const ViewPtr& v) { return v.get() == sibling; });
    // A sibling that is not a subview puts the view on top.
    insertSubview(view, it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(const ViewPtr& view, const View* sibling) {
    platform::assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [sibling](const ViewPtr& v) { return v.get() == sibling; });
    insertSubview(view, it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
    platform::assertMainThread();
    View* parent = superview_;
    if (!parent) return;
    // Holds this view, so that erasing it from the parent's list cannot destroy it partway
    // through.
    ViewPtr keep = shared_from_this();
    // A first responder in the leaving subtree gives up first, while it is still in the window.
    if (Responder* first = Responder::firstResponder()) {
        if (auto* v = dynamic_cast<View*>(first); v && (v == this || v->isDescendantOf(this)))
            first->resignFirstResponder();
    }
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    parent->setNeedsRepaint();
    std::erase(parent->subviews_, keep);
    setSuperview(nullptr);
    didMoveToSuperview();
}

void View::bringSubviewToFront(const View* view) {
    platform::assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [view](const ViewPtr& v) { return v.get() == view; });
    // A view that is not a subview is ignored; so are out-of-range indices in exchangeSubviews.
    if (it == subviews_.end()) return;
    ViewPtr v = *it;
    subviews_.erase(it);
    subviews_.push_back(v);
    setNeedsRepaint();
}

void View::sendSubviewToBack(const View* view) {
    platform::assertMainThread();
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [view](const ViewPtr& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    ViewPtr v = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), v);
    setNeedsRepaint();
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    setNeedsRepaint();
}

bool View::isDescendantOf(const View* view) const {
    // A view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

View* View::viewWithTag(int tag) {
    // Searches depth first, the view itself before its subviews, back to front; the first match
    // wins.
    if (tag_ == tag) return this;
    for (auto& sub : subviews_)
        if (View* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // Null when the root of the tree is not a Window.
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

// --- layout -----------------------------------------------------------------------------------------

void View::resizeSubviews(Size oldSize) {
    // Each flagged subview's share of the change goes to its flexible parts. Example: width 300 →
    // 400 (dw = 100), a subview at x = 50 and 100 wide (right margin 150), flexible width and
    // right margin. The total is 250, so the width grows by 40 and x stays 50; the right margin
    // takes the other 60 implicitly.
    if (!autoresizesSubviews_) return;
    const double dw = bounds_.width() - oldSize.width, dh = bounds_.height() - oldSize.height;
    for (auto& sub : subviews_) {
        const unsigned m = sub->autoresizingMask_;
        if (m == AutoresizingNone) continue;
        Rect f = sub->frame();
        auto distribute = [](double delta, bool flexA, bool flexB, bool flexC, double a, double b, double c,
                             double& outA, double& outB) {
            // Share the change among the flexible parts in proportion to their sizes (or equally).
            const double total = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
            const int count = int(flexA) + int(flexB) + int(flexC);
            auto share = [&](bool flex, double v) {
                // No flexible part means no change; flexible parts of zero total size share the
                // change equally.
                if (!flex || count == 0) return 0.0;
                return total > 0 ? delta * v / total : delta / count;
            };
            outA = share(flexA, a);
            outB = share(flexB, b);
        };
        double dLeft = 0, dWidth = 0;
        distribute(dw, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin, f.x(), f.width(),
                   oldSize.width - f.maxX(), dLeft, dWidth);
        double dTop = 0, dHeight = 0;
        distribute(dh, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin, f.y(), f.height(),
                   oldSize.height - f.maxY(), dTop, dHeight);
        // Sizes never go below zero.
        sub->setFrame({f.x() + dLeft, f.y() + dTop, std::max(0.0, f.width() + dWidth),
                       std::max(0.0, f.height() + dHeight)});
    }
}

void View::setNeedsLayout() {
    platform::assertMainThread();
    // Only sets the flag; layoutIfNeeded runs layoutSubviews later.
    needsLayout_ = true;
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before layoutSubviews, so that a layout which asks for layout again keeps the
        // flag for the next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    for (auto& sub : std::vector<ViewPtr>(subviews_)) sub->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const {
    // By default the current size, so sizeToFit changes nothing.
    return bounds_.size;
}

void View::sizeToFit() {
    const Size s = sizeThatFits(bounds_.size);
    const Rect f = frame();
    // Keeps the frame's origin.
    setFrame({f.x(), f.y(), s.width, s.height});
}

// --- drawing ----------------------------------------------------------------------------------------

void View::setNeedsDisplay() {
    platform::assertMainThread();
    needsDisplay_ = true;
    // Also sets drawsContent_, so a view once found to draw nothing is tried again.
    drawsContent_ = true;
    setNeedsRepaint();
}

void View::setNeedsRepaint() {
    platform::assertMainThread();
    // A picture of this view or of one around it shows it as it was: each is made again.
    for (View* v = this; v; v = v->superview_) v->rasterDirty_ = true;
    // Grown by 2 points on each side so that antialiased edges are repainted too. Nothing is
    // invalidated off a window.
    if (Window* w = window()) w->invalidate(convertRectTo(bounds_, nullptr).insetBy(-2, -2));
}

void View::draw(QPainter&, const Rect&) {
    // Reaching this default draw tells renderContent and drawsAnything that the class draws
    // nothing of its own.
    reachedDefaultDraw = true;
}

AffineTransform View::presentationTransform() const {
    AffineTransform t = transform_;
    for (const auto& a : animations_)
        if (a.property == Property::Transform)
            t = lerpTransform(a.fromTransform, transform_, progressOf(a, platform::Clock::current().now()));
    return t;
}

Color View::presentationBackgroundColor() const {
    Color background = backgroundColor_;
    for (const auto& a : animations_)
        if (a.property == Property::BackgroundColor)
            background =
                lerpColor(a.fromColor, backgroundColor_, progressOf(a, platform::Clock::current().now()));
    return background;
}

// True when the opaque background fills the bounds, or when a subview that covers itself spans
// them all; front-most subviews are checked first.
bool View::paintsOpaquely() const {
    // Rounded corners show what lies beneath them, masked or not.
    if (layer_->cornerRadius() > 0) return false;
    if (presentationBackgroundColor().a >= 1) return true;
    const Rect b = presentationBounds();
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const Rect f = (*it)->presentationFrame();
        const bool spans =
            f.minX() <= b.minX() && f.minY() <= b.minY() && f.maxX() >= b.maxX() && f.maxY() >= b.maxY();
        if (spans && (*it)->coversItself()) return true;
    }
    return false;
}

bool View::coversItself() const {
    // Recurses through paintsOpaquely, so a fully covered, opaque chain of subviews counts.
    return !hidden_ && presentationAlpha() >= 1 && presentationTransform().isIdentity() &&
           layer_->showsAsModel() && paintsOpaquely();
}

bool View::subtreeIsStill() const {
    // Finished animations are pruned before the check; hidden subviews do not count.
    if (!animations_.empty()) {
        pruneAnimations(platform::Clock::current().now());
        if (!animations_.empty()) return false;
    }
    for (const auto& sub : subviews_)
        if (!sub->hidden_ && !sub->subtreeIsStill()) return false;
    return true;
}

// A view's picture (its drawn content, or its whole subtree when rasterized) holds at most this many
// pixels. Drawn larger, magnified by a transform under way or on a window far larger than a screen,
// the view draws straight onto the painter, which keeps only what shows.
bool View::fitsAPicture(QSize pixels) {
    // 4096 × 4096 pixels: 4096 × 4096 fits, 4097 × 4096 does not.
    constexpr qint64 kMostPixels = 16 * 1024 * 1024;
    return qint64(pixels.width()) * pixels.height() <= kMostPixels;
}

bool View::drawUncached(QPainter& painter, const Rect& shown, const Rect& local, Color background) {
    if (!contentCache_ && !drawsAnything()) {
        drawsContent_ = false;
        needsDisplay_ = false;
        return false;
    }
    painter.save();
    // No further than where the view shows now: a view growing from a sliver squeezed onto a pixel
    // draws nothing beyond that pixel.
    painter.setClipRect(QRectF(0, 0, shown.width(), shown.height()), Qt::IntersectClip);
    // Offsets by the bounds' origin against the shown one, as the cached path does.
    painter.translate(bounds_.x() - shown.x(), bounds_.y() - shown.y());
    if (!background.isClear()) painter.fillRect(local.toQt(), background.toQt());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    draw(painter, local);
    painter.restore();
    return true;
}

bool View::renderContent(QPainter& painter, const Rect& shown, Color background) {
    // Returns false when nothing was drawn, so the caller may fill the background itself.
    if (!drawsContent_ || bounds_.isEmpty()) return false;
    const QTransform device = painter.deviceTransform();
    const bool aligned = isGridAligned(device);
    // Aligned devices use their own x and y scales; others use one pixels-per-point scale for
    // both. Example: bounds of 100 × 40 at scale 2 give a 200 × 80 picture.
    const double sx = aligned ? device.m11() : pixelsPerPoint(device);
    const double sy = aligned ? device.m22() : sx;
    const Rect local{0, 0, bounds_.width(), bounds_.height()};
    // The picture is as large as the pixels the view covers, so that it meets them one to one.
    QSize pixels = aligned ? devicePixelsOf(device, local).size()
                           : QSize(int(std::ceil(local.width() * sx)), int(std::ceil(local.height() * sy)));
    // At least one pixel, so that a sliver of a view still gets a valid image.
    pixels = pixels.expandedTo({1, 1});
    const bool opaque = background.a >= 1;
    if (!fitsAPicture(pixels))
        return drawUncached(painter, shown, local, opaque ? background : Color::clear());
    const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const bool fits = contentCache_ && contentCache_->size() == pixels && contentCache_->format() == format &&
                      contentCacheScale_ == QPointF(sx, sy);
    // The picture is drawn again on request, on a change of size, format or scale, or when the
    // opaque background baked into it changes.
    if (needsDisplay_ || !fits || (opaque && contentCacheBackground_ != background)) {
        if (!contentCache_ && !drawsAnything()) {
            drawsContent_ = false;
            needsDisplay_ = false;
            return false;
        }
        // A picture of the same size is painted over (a reused cell's labels keep theirs).
        std::unique_ptr<QImage> image =
            contentCache_ && contentCache_->size() == pixels && contentCache_->format() == format
                ? std::move(contentCache_)
                : std::make_unique<QImage>(newPicture(pixels, format));
        image->fill(opaque ? background.toQt() : QColor(Qt::transparent));
        reachedDefaultDraw = false;
        {
            QPainter p(image.get());
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
            p.scale(sx, sy);
            draw(p, local);
        }
        needsDisplay_ = false;
        // A view whose draw ended in the default one has its cache dropped and drawsContent_
        // cleared. Later renders then return at once until setNeedsDisplay.
        classDraws[std::type_index(typeid(*this))] = !reachedDefaultDraw;
        if (reachedDefaultDraw) {
            drawsContent_ = false;
            contentCache_.reset();
            return false;
        }
        // drawCount_ counts only real redraws of the content picture.
        ++drawCount_;
        contentCache_ = std::move(image);
        contentCacheBackground_ = opaque ? background : Color::clear();
        contentCacheScale_ = QPointF(sx, sy);
    }
    // The content belongs to the model bounds: an animated scroll moves it with them.
    const QPointF at(bounds_.x() - shown.x(), bounds_.y() - shown.y());
    if (aligned) {
        // Aligned: copied to its device pixel position as it is; otherwise drawn scaled back to
        // points.
        drawPixelsAt(painter, device.map(at).toPoint(), *contentCache_);
    } else {
        painter.drawImage(QRectF(at, QSizeF(pixels.width() / sx, pixels.height() / sy)), *contentCache_);
    }
    return true;
}

namespace {

// A shadow's blur: rounded rectangles growing out from its shape, each adding a share of its opacity.
void drawShadowSteps(QPainter& painter, const Layer& layer, const Rect& shape, double radius) {
    // Six rings, drawn from the widest to the narrowest, each at a sixth of the opacity. Points
    // that more rings reach come out darker, and all six overlap over the shape. Example: an
    // opacity of 0.6 draws each ring at 0.1.
    const int steps = 6;
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = steps; i >= 1; --i) {
        const double grow = radius * i / steps;
        QColor c = layer.shadowColor().toQt();
        c.setAlphaF(float(layer.shadowOpacity() / steps));
        painter.setBrush(c);
        painter.drawPath(roundedPath(shape.insetBy(-grow, -grow), layer.cornerRadius() + grow));
    }
}

// A shadow kept as a picture is at most this many pixels (a phone's screen at scale 2 is 0.7 M);
// a larger one, in a window zoomed far beyond a screen, is drawn as it is each time.
constexpr qint64 kMostShadowPixels = 4 * 1024 * 1024;

}  // namespace

const QImage* View::shadowPicture(const QTransform& device, const Rect& shape, const QRect& extent) const {
    // A shadow too large to keep drops the old picture and returns none, so the caller draws the
    // steps straight away.
    if (qint64(extent.width()) * extent.height() > kMostShadowPixels) {
        shadowCache_.reset();
        return nullptr;
    }
    const Layer& L = *layer_;
    ShadowPicture wanted{device * QTransform::fromTranslate(-extent.x(), -extent.y()),
                         shape,
                         std::max(1.0, L.shadowRadius()),
                         L.cornerRadius(),
                         L.shadowColor().toQt().rgba(),
                         L.shadowOpacity(),
                         QImage()};
    // Only a picture of the same size can match; copying its pixels into `wanted` lets drawnFor
    // compare the rest.
    if (shadowCache_ && shadowCache_->pixels.size() == extent.size()) {
        wanted.pixels = shadowCache_->pixels;
        if (shadowCache_->drawnFor(wanted)) return &shadowCache_->pixels;
    }
    wanted.pixels = newPicture(extent.size(), QImage::Format_ARGB32_Premultiplied);
    wanted.pixels.fill(Qt::transparent);
    {
        QPainter p(&wanted.pixels);
        p.setTransform(wanted.map);
        drawShadowSteps(p, L, shape, wanted.radius);
    }
    shadowCache_ = std::make_unique<ShadowPicture>(std::move(wanted));
    return &shadowCache_->pixels;
}

void View::renderShadow(QPainter& painter, const Rect& local) const {
    const Layer& L = *layer_;
    // Nothing is drawn at zero opacity or in a clear colour.
    if (L.shadowOpacity() <= 0 || L.shadowColor().isClear()) return;
    // The shadow path, or else the bounds, is moved by the shadow's offset.
    const Rect shape =
        L.shadowPath().value_or(local).offsetBy(L.shadowOffset().width, L.shadowOffset().height);
    const double radius = std::max(1.0, L.shadowRadius());
    const QTransform device = painter.deviceTransform();
    painter.save();
    if (isGridAligned(device)) {
        // Only where it can show: around the view when the view hides what lies under it, and
        // inside the area being painted. A drawer's centre, closed, casts its shadow off screen.
        // The pixels a blurred edge reaches, one beyond its rounding.
        const QRect extent = devicePixelsOf(device, shape.insetBy(-radius, -radius)).adjusted(-1, -1, 1, 1);
        QRegion area(extent);
        // Drops the view's own pixels when it paints opaquely, and whatever lies outside the
        // painter's clip.
        if (paintsOpaquely()) area -= QRegion(devicePixelsOf(device, local));
        if (painter.hasClipping()) area &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
        if (area.isEmpty()) {
            painter.restore();
            return;
        }
        // The same shadow frame after frame (a drawer's centre sliding by whole pixels) is copied
        // from its picture, a rectangle of the area at a time: Qt blends a picture into a rectangle
        // directly, where the steps' edges go through its general fill, on worker threads that a
        // frame waits for.
        if (const QImage* picture = shadowPicture(device, shape, extent)) {
            for (const QRect& part : area) {
                painter.save();
                clipToDevicePixels(painter, part);
                drawPixelsAt(painter, extent.topLeft(), *picture);
                painter.restore();
            }
            painter.restore();
            return;
        }
        // No picture: the steps are drawn live, clipped to the same area. Off the pixel grid they
        // are drawn unclipped.
        clipToDevicePixels(painter, area);
    }
    drawShadowSteps(painter, L, shape, radius);
    painter.restore();
}

void View::renderBorder(QPainter& painter, const Rect& local) const {
    const Layer& L = *layer_;
    if (L.borderWidth() <= 0 || L.borderColor().isClear()) return;
    const QTransform device = painter.deviceTransform();
    // Never thinner than one device pixel; a hairline is one.
    const double width = std::max(L.borderWidth(), 1 / pixelsPerPoint(device));
    if (isGridAligned(device) && L.cornerRadius() <= 0) {
        const QRect outer = devicePixelsOf(device, local);
        // The square, aligned case fills a ring of whole device pixels. Example: a border 1 point
        // wide at scale 2 is 2 pixels thick; the hairline width is always 1 pixel.
        const int thickness =
            L.borderWidth() <= kHairline ? 1 : std::max(1, int(std::lround(width * device.m11())));
        const QRect inner = outer.adjusted(thickness, thickness, -thickness, -thickness);
        fillDevicePixels(painter, QRegion(outer) - QRegion(inner), L.borderColor().toQt());
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(L.borderColor().toQt(), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke is inset by half its width so it lies inside the bounds, and the corner radius
    // shrinks by the same amount so the curve stays concentric.
    const double inset = width / 2;
    painter.drawPath(roundedPath(local.insetBy(inset, inset), std::max(0.0, L.cornerRadius() - inset)));
    painter.restore();
}

void View::renderLayers(QPainter& painter, const Rect& shown) {
    const Layer& L = *layer_;
    const Rect local{0, 0, shown.width(), shown.height()};
    const QTransform device = painter.deviceTransform();
    const bool aligned = isGridAligned(device);
    const bool square = L.cornerRadius() <= 0;
    const Color background = presentationBackgroundColor();
    const QRect own = aligned ? devicePixelsOf(device, local) : QRect();

    // What opaque subviews cover is not painted under them (backgrounds filled once, not five times).
    QRegion covered;
    // The subviews' placement in device pixels, with the move rounded to whole pixels, as they are
    // snapped when drawn.
    QTransform inBounds = QTransform::fromTranslate(-shown.x(), -shown.y()) * device;
    if (aligned)
        inBounds.setMatrix(inBounds.m11(), 0, 0, 0, inBounds.m22(), 0, std::round(inBounds.dx()),
                           std::round(inBounds.dy()), 1);
    // Skipped when the painter is translucent, because covered parts would show through.
    if (aligned && painter.opacity() >= 1)
        for (const auto& sub : subviews_)
            if (sub->coversItself()) covered += devicePixelsOf(inBounds, sub->presentationFrame());
    const QRegion uncovered = aligned ? QRegion(own) - covered : QRegion();
    const bool allCovered = aligned && uncovered.isEmpty();

    painter.save();
    // Aligned square masks clip to whole device pixels; rounded or unaligned ones clip to the
    // path.
    if (L.masksToBounds()) {
        if (aligned && square)
            clipToDevicePixels(painter, own);
        else
            painter.setClipPath(roundedPath(local, L.cornerRadius()), Qt::IntersectClip);
    }
    // When opaque subviews hide every pixel, the background, content and sublayers are not drawn
    // at all.
    if (!allCovered) {
        if (aligned && square && background.a >= 1) {
            // An opaque square background goes into the content's picture, copied without blending.
            if (!renderContent(painter, shown, background))
                fillDevicePixels(painter, uncovered, background.toQt());
        } else {
            if (aligned && square) {
                fillDevicePixels(painter, uncovered, background.toQt());
            } else if (!background.isClear()) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing, !square);
                painter.fillPath(roundedPath(local, L.cornerRadius()), background.toQt());
                painter.restore();
            }
            renderContent(painter, shown, Color::clear());
        }
        for (const auto& sub : L.sublayers()) {
            if (sub->isHidden() || sub->opacity() <= 0) continue;
            // A sublayer whose pixels opaque subviews hide entirely is skipped.
            if (aligned && (QRegion(devicePixelsOf(device, sub->frame())) - covered).isEmpty()) continue;
            if (sub->drawsMoreThanFill()) {
                sub->renderInSuperlayer(painter);
                continue;
            }
            painter.save();
            painter.setOpacity(painter.opacity() * sub->opacity());
            if (sub->cornerRadius() > 0) {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(roundedPath(sub->frame(), sub->cornerRadius()),
                                 sub->backgroundColor().toQt());
            } else {
                fillPixelAligned(painter, sub->frame(), sub->backgroundColor());
            }
            painter.restore();
        }
    }
    // Subviews are placed in bounds coordinates, so the bounds' origin scrolls them; the origin is
    // then snapped to the pixel grid.
    painter.translate(-shown.x(), -shown.y());
    snapOriginToPixels(painter);
    for (const auto& sub : std::vector<ViewPtr>(subviews_)) sub->render(painter);
    // Off with the view's own mask: its border is clipped only where the view itself is.
    painter.restore();
    renderBorder(painter, local);
}

bool View::renderRasterized(QPainter& painter, const Rect& shown) {
    const QTransform device = painter.deviceTransform();
    // Only a still subtree on an aligned device is kept as a picture; otherwise the picture is
    // dropped and false makes the caller draw live through renderLayers.
    if (!isGridAligned(device) || !subtreeIsStill()) {
        rasterCache_.reset();
        return false;
    }
    const QRect pixels = devicePixelsOf(device, {0, 0, shown.width(), shown.height()});
    // Covering no pixels counts as drawn, so nothing else draws it.
    if (pixels.isEmpty()) return true;
    if (!fitsAPicture(pixels.size())) {
        rasterCache_.reset();
        return false;
    }
    const QPointF scale(device.m11(), device.m22());
    const QImage::Format format =
        paintsOpaquely() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    // The picture is drawn again when a repaint marked it dirty, or when its size, format or scale
    // no longer matches.
    if (rasterDirty_ || !rasterCache_ || rasterCache_->size() != pixels.size() ||
        rasterCache_->format() != format || rasterCacheScale_ != scale) {
        if (!rasterCache_ || rasterCache_->size() != pixels.size() || rasterCache_->format() != format)
            rasterCache_ = std::make_unique<QImage>(newPicture(pixels.size(), format));
        rasterCache_->fill(Qt::transparent);
        QPainter p(rasterCache_.get());
        p.setRenderHints(painter.renderHints());
        p.scale(scale.x(), scale.y());
        // The whole subtree goes into the picture at the device's scale, so it copies one to one.
        renderLayers(p, shown);
        p.end();
        rasterDirty_ = false;
        rasterCacheScale_ = scale;
    }
    drawPixelsAt(painter, pixels.topLeft(), *rasterCache_);
    return true;
}

bool View::drawsAnything() {
    // Only a class already seen drawing is trusted without a probe. Other views draw onto one
    // pixel, and that draw reaching the default one means the view draws nothing.
    if (const auto known = classDraws.find(std::type_index(typeid(*this)));
        known != classDraws.end() && known->second)
        return true;
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&probe);
    reachedDefaultDraw = false;
    draw(p, {0, 0, bounds_.width(), bounds_.height()});
    return !reachedDefaultDraw;
}

void View::render(QPainter& painter) {
    if (hidden_) return;
    const double alpha = presentationAlpha();
    // Views at an alpha of 0.01 or less are skipped, the same threshold hitTest uses.
    if (alpha <= 0.01) return;
    const Rect b = presentationBounds();
    const Rect f = presentationFrame();
    painter.save();
    painter.setOpacity(painter.opacity() * alpha);
    // Into this view's own coordinates: the centre, the transform, then the bounds' top left. Its
    // rectangle is then laid exactly on the device pixels it covers (each edge rounded, as its
    // superview reckons it), so that its pictures and lines meet the pixel grid.
    painter.translate(f.midX(), f.midY());
    const AffineTransform t = presentationTransform();
    // Applied about the centre: the painter sits at the centre when the transform is added, then
    // moves back by half the bounds.
    if (!t.isIdentity()) painter.setTransform(t.toQt(), true);
    layer_->applyPresentation(painter, b.size);
    painter.translate(-b.width() / 2, -b.height() / 2);
    const Rect local{0, 0, b.width(), b.height()};
    if (const QTransform device = painter.deviceTransform(); isGridAligned(device)) {
        const QRect pixels = devicePixelsOf(device, local);
        // An empty view only has its origin snapped; any other view's rectangle is mapped onto the
        // device pixels it covers.
        if (pixels.isEmpty() || local.isEmpty())
            snapOriginToPixels(painter);
        else
            mapOntoPixels(painter, local, pixels);
    }
    // The shadow comes before the layers, so it lies beneath the background and content.
    renderShadow(painter, local);
    if (!layer_->shouldRasterize() || !renderRasterized(painter, b)) renderLayers(painter, b);
    painter.restore();
}

// --- coordinates ------------------------------------------------------------------------------------

// "Window" coordinates are the bounds coordinates of the root of the tree: the window when the view
// is on screen, else the top view of a detached tree (snapshots, tests).
Point View::convertPointToWindow(Point p) const {
    // The root's own centre and transform are never applied. Example: a view centred at (60, 40)
    // with bounds (0, 0, 100, 40) maps (0, 0) to (-50, -20) about its centre, then to (10, 20).
    for (const View* v = this; v->superview_; v = v->superview_) {
        // bounds → superview: relative to the bounds' centre, transformed, placed at the centre.
        const Point rel{p.x - v->bounds_.x() - v->bounds_.width() / 2,
                        p.y - v->bounds_.y() - v->bounds_.height() / 2};
        const Point t = v->transform_.apply(rel);
        p = {t.x + v->center_.x, t.y + v->center_.y};
    }
    return p;
}

Point View::convertPointFromWindow(Point p) const {
    std::vector<const View*> chain;
    // The chain is walked from the root down, undoing each view's centre and transform in turn.
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        const Point rel{p.x - v->center_.x, p.y - v->center_.y};
        const Point t = v->transform_.inverted().apply(rel);
        p = {t.x + v->bounds_.width() / 2 + v->bounds_.x(), t.y + v->bounds_.height() / 2 + v->bounds_.y()};
    }
    return p;
}

Point View::convertPointTo(Point p, const View* view) const {
    const Point w = convertPointToWindow(p);
    // A null view means the root's coordinates.
    return view ? view->convertPointFromWindow(w) : w;
}

Point View::convertPointFrom(Point p, const View* view) const {
    const Point w = view ? view->convertPointToWindow(p) : p;
    return convertPointFromWindow(w);
}

Rect View::convertRectTo(const Rect& r, const View* view) const {
    const Point a = convertPointTo(r.origin, view);
    const Point b = convertPointTo({r.maxX(), r.maxY()}, view);
    // Made from the images of the top-left and bottom-right corners; min and fabs keep the size
    // positive under a flip.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Rect View::convertRectFrom(const Rect& r, const View* view) const {
    const Point a = convertPointFrom(r.origin, view);
    const Point b = convertPointFrom({r.maxX(), r.maxY()}, view);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// --- touches ----------------------------------------------------------------------------------------

bool View::pointInside(Point p) const {
    // In bounds coordinates, so a moved bounds origin (a scroll) moves the area that counts.
    return bounds_.contains(p);
}

View* View::hitTest(Point p) {
    // Uses the model alpha, not the presentation one; a hidden, disabled or nearly transparent
    // view takes no touches, nor does any view inside it.
    if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01) return nullptr;
    // A point outside this view's bounds never reaches its subviews, even where they stick out.
    if (!pointInside(p)) return nullptr;
    // Front-most first; each point is converted as convertPointFromWindow does for one step.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* sub = it->get();
        const Point rel{p.x - sub->center_.x, p.y - sub->center_.y};
        const Point t = sub->transform_.inverted().apply(rel);
        const Point local{t.x + sub->bounds_.width() / 2 + sub->bounds_.x(),
                          t.y + sub->bounds_.height() / 2 + sub->bounds_.y()};
        if (View* hit = sub->hitTest(local)) return hit;
    }
    return this;
}

Responder* View::owningController() const {
    auto c = controller_.lock();
    return c.get();
}

Responder* View::nextResponder() const {
    // The owning controller comes before the superview.
    if (auto c = controller_.lock()) return c.get();
    return superview_;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    platform::assertMainThread();
    if (!recognizer) return;
    // A recogniser on another view is moved here; one already on this view is not listed twice.
    if (View* old = recognizer->view(); old && old != this) old->removeGestureRecognizer(recognizer.get());
    if (std::find(gestures_.begin(), gestures_.end(), recognizer) == gestures_.end())
        gestures_.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    platform::assertMainThread();
    auto it = std::find_if(gestures_.begin(), gestures_.end(),
                           [recognizer](const auto& g) { return g.get() == recognizer; });
    // A recogniser not on this view is ignored.
    if (it == gestures_.end()) return;
    (*it)->setView(nullptr);
    gestures_.erase(it);
}

bool View::endEditing(bool force) {
    Responder* first = Responder::firstResponder();
    auto* v = dynamic_cast<View*>(first);
    // True when no first responder lies in this subtree.
    if (!v || !(v == this || v->isDescendantOf(this))) return true;
    if (force) {
        // Forced: the refusal is ignored, and the result says whether the first responder really
        // gave up.
        v->resignFirstResponder();
        return !v->isFirstResponder();
    }
    return v->resignFirstResponder();
}

}  // namespace ui
