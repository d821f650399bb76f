#include "ScrollView.h"

#include "Animation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {
// How far the content follows the finger past an edge: the platform's rubber band.
constexpr double kRubberBand = 0.55;
// The offset's speed keeps this share of itself each millisecond of a fling.
constexpr double kDecelerationRate = 0.998;
// Below this speed (points per second) a fling has ended.
constexpr double kStopVelocity = 10;
// Angular frequency of the critically damped spring that brings the offset back into range or onto a
// page: back from 100 points past the edge in about half a second.
constexpr double kSpring = 15;
// A flick faster than this turns the page even when less than half of it was dragged.
constexpr double kPagingFlickVelocity = 300;
// A turn of the wheel this share of a page towards a neighbour goes on to it.
constexpr double kWheelPagingShare = 0.2;
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinimumLength = 7;

double now() {
    return platform::Clock::current().now();
}

// The lists that lay out only what the scroll views around them show, to be told when those move.
std::vector<ScrollView*>& listsShowingOnlyWhatShows() {
    static std::vector<ScrollView*> lists;
    return lists;
}

// `rect` of `from`'s coordinates as it stands in `to`'s: the box around its four corners, which holds
// all of it under any transform between the two.
Rect boundingRectFrom(const View& to, const Rect& rect, const View& from) {
    const Point corners[] = {{rect.minX(), rect.minY()},
                             {rect.maxX(), rect.minY()},
                             {rect.minX(), rect.maxY()},
                             {rect.maxX(), rect.maxY()}};
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const Point corner : corners) {
        const Point p = to.convertPointFrom(corner, &from);
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

void springStep(double& x, double& v, double dt) {
    const double decay = std::exp(-kSpring * dt);
    const double c = v + kSpring * x;
    const double nx = (x + c * dt) * decay;
    const double nv = (v - kSpring * c * dt) * decay;
    x = nx;
    v = nv;
}
}  // namespace

struct ScrollView::Observer {
    const void* owner = nullptr;
    OffsetObserver onOffset;
    SizeObserver onSize;
    bool removed = false;
};

// The scroll view's own pan: it begins only in a direction the content can scroll (so an enclosing
// scroll view gets the other direction), and tells the scroll view of touch-down and lift-off.
class ScrollView::Pan : public PanGestureRecognizer {
  public:
    Pan() : PanGestureRecognizer([](GestureRecognizer& g) { static_cast<Pan&>(g).changed(); }) {}

    void touchesBegan(const Touches& touches) override {
        const bool first = numberOfTouches() == 0;
        PanGestureRecognizer::touchesBegan(touches);
        if (!touches.empty()) start_ = touches.front()->windowLocation;
        if (first)
            if (ScrollView* s = scrollView()) s->touchDown();
    }

    void touchesMoved(const Touches& touches) override {
        if (state() == State::Possible && !touches.empty()) {
            const Point d = touches.front()->windowLocation - start_;
            if (std::hypot(d.x, d.y) > kTouchSlop) {
                ScrollView* s = scrollView();
                const bool horizontal = std::fabs(d.x) > std::fabs(d.y);
                if (!s || (horizontal ? !s->canScrollHorizontally() : !s->canScrollVertically())) {
                    setState(State::Failed);
                    return;
                }
            }
        }
        PanGestureRecognizer::touchesMoved(touches);
    }

    void reset() override {
        PanGestureRecognizer::reset();
        if (ScrollView* s = scrollView()) s->touchUp();
    }

  private:
    ScrollView* scrollView() const { return dynamic_cast<ScrollView*>(view()); }

    void changed() {
        ScrollView* s = scrollView();
        if (!s) return;
        switch (state()) {
            case State::Began:
                s->panBegan();
                break;
            case State::Changed:
                s->panMoved(translationInView(s));
                break;
            case State::Ended: {
                s->panMoved(translationInView(s));
                const Point finger = velocityInView(s);
                s->panEnded({-finger.x, -finger.y});
                break;
            }
            case State::Cancelled:
                s->panEnded({});
                break;
            default:
                break;
        }
    }

    Point start_;
};

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<Pan>();
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
    if (onlyWhatShows_) std::erase(listsShowingOnlyWhatShows(), this);
}

void ScrollView::layOutOnlyWhatShows() {
    if (std::exchange(onlyWhatShows_, true)) return;
    listsShowingOnlyWhatShows().push_back(this);
    shownAreaChanged();
}

void ScrollView::shownAreaChanged() {
    visibleAreaDidChange(areaToShow());
    // The lists inside that follow what this view shows; kept alive while each lays out, in case one
    // lets another go.
    std::vector<ViewPtr> inside;
    for (ScrollView* list : listsShowingOnlyWhatShows())
        if (list != this && list->isDescendantOf(this))
            if (auto keep = list->weak_from_this().lock()) inside.push_back(std::move(keep));
    for (const ViewPtr& view : inside) {
        auto& list = static_cast<ScrollView&>(*view);
        list.visibleAreaDidChange(list.areaToShow());
    }
}

// --- content ----------------------------------------------------------------------------------------

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    shownAreaChanged();
    updateIndicators();
    notifySize();
}

void ScrollView::setContentOffset(Point offset) {
    stopMotion();
    if (dragging_) {
        // The finger keeps dragging from the new place.
        const Point raw = rawFromShown(offset);
        dragStartRaw_ = raw + dragTranslation_;
    }
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    stopMotion();
    if (offset == contentOffset()) return;
    const std::uint64_t generation = ++nextAnimation_;
    animatingGeneration_ = generation;
    std::weak_ptr<View> weak = weak_from_this();
    Animation::animate(
        kScrollAnimationDuration, [&] { applyOffset(offset); },
        [weak, generation](bool) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self || self->animatingGeneration_ != generation) return;
            self->animatingGeneration_ = 0;
            self->shownAreaChanged();
            self->updateIndicators();
            const bool toTop = self->scrollingToTop_;
            self->scrollingToTop_ = false;
            if (auto d = self->delegate()) {
                d->scrollViewDidEndScrollingAnimation(*self);
                if (toTop) d->scrollViewDidScrollToTop(*self);
            }
        });
    updateIndicators();
}

void ScrollView::setContentInset(EdgeInsets inset) {
    if (inset == contentInset_) return;
    const EdgeInsets from = presentationContentInset();
    contentInset_ = inset;
    if (AnimationRecord* record = Animation::current()) {
        insetAnimation_ = InsetAnimation{from, record->startedAt + record->options.delay, record->duration,
                                         record->options};
        followAnimation(record->options.delay + record->duration);
    } else {
        insetAnimation_.reset();
    }
    moveOffsetIntoRange();
    shownAreaChanged();
    updateIndicators();
}

EdgeInsets ScrollView::presentationContentInset() const {
    if (!insetAnimation_) return contentInset_;
    const InsetAnimation& a = *insetAnimation_;
    const double at = now();
    if (at >= a.start + a.duration) return contentInset_;
    const double t = Animation::progressAt(a.start, a.duration, a.options, at);
    auto lerp = [t](double from, double to) { return from + (to - from) * t; };
    return {lerp(a.from.top, contentInset_.top), lerp(a.from.left, contentInset_.left),
            lerp(a.from.bottom, contentInset_.bottom), lerp(a.from.right, contentInset_.right)};
}

void ScrollView::setScrollIndicatorInsets(EdgeInsets insets) {
    indicatorInsets_ = insets;
    updateIndicators();
}

void ScrollView::moveOffsetIntoRange() {
    if (dragging_ || tracking_ || decelerating_) return;
    const Point clamped = inRange(contentOffset());
    if (clamped != contentOffset()) applyOffset(clamped);
}

Point ScrollView::inRange(Point offset) const {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Point lo = minimumContentOffset();
    const Rect b = bounds();
    return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width()),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height())};
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    pan_->setEnabled(on);
}

void ScrollView::setShowsVerticalScrollIndicator(bool on) {
    showsVertical_ = on;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on) {
    showsHorizontal_ = on;
    updateIndicators();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

// --- geometry changes -------------------------------------------------------------------------------

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setBounds(const Rect& newBounds) {
    const Rect old = bounds();
    if (newBounds == old) return;
    View::setBounds(newBounds);
    if (AnimationRecord* record = Animation::current())
        followAnimation(record->options.delay + record->duration);
    shownAreaChanged();
    updateIndicators();
    if (old.origin == newBounds.origin) return;
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    notifyOffset();
}

void ScrollView::setFrame(const Rect& frame) {
    const Size old = bounds().size;
    View::setFrame(frame);
    if (bounds().size == old) return;
    if (AnimationRecord* record = Animation::current())
        followAnimation(record->options.delay + record->duration);
    shownAreaChanged();
    updateIndicators();
}

void ScrollView::layoutSubviews() {
    updateIndicators();
}

Rect ScrollView::ownArea() const {
    const Rect b = bounds();
    const Rect shown = presentationBounds();
    return shown == b ? b : b.united(shown);
}

Rect ScrollView::areaToShow() const {
    Rect area = ownArea();
    if (!onlyWhatShows_) return area;
    for (const View* v = superview(); v; v = v->superview()) {
        const auto* outer = dynamic_cast<const ScrollView*>(v);
        if (!outer || !outer->clipsToBounds()) continue;
        area = area.intersected(boundingRectFrom(*this, outer->ownArea(), *outer));
        if (area.isEmpty()) return {};
    }
    return area;
}

std::vector<Rect> ScrollView::shownParts(const Rect& area) const {
    const Rect b = bounds();
    const Rect shown = presentationBounds();
    const Rect both = shown.united(b);
    if (both.height() <= shown.height() + b.height() && both.width() <= shown.width() + b.width())
        return {area};
    std::vector<Rect> parts;
    for (const Rect& part : {area.intersected(b), area.intersected(shown)})
        if (!part.isEmpty()) parts.push_back(part);
    return parts;
}

void ScrollView::followAnimation(double duration) {
    // The content under an animated offset must be there on every frame of the way, as the
    // platform lays out on each frame.
    followUntil_ = std::max(followUntil_, now() + duration);
    if (followTimer_) return;
    std::weak_ptr<View> weak = weak_from_this();
    followTimer_ = platform::Timer::scheduled(
        platform::Seconds(kFrameInterval), platform::Repeat::Forever, [weak](platform::Timer&) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self) return;
            const bool last = now() >= self->followUntil_;
            if (last) self->followTimer_.reset();
            self->shownAreaChanged();
            self->updateIndicators();
        });
}

// --- observers --------------------------------------------------------------------------------------

void ScrollView::addContentOffsetObserver(const void* owner, OffsetObserver observer) {
    auto o = std::make_shared<Observer>();
    o->owner = owner;
    o->onOffset = std::move(observer);
    observers_.push_back(std::move(o));
}

void ScrollView::addContentSizeObserver(const void* owner, SizeObserver observer) {
    auto o = std::make_shared<Observer>();
    o->owner = owner;
    o->onSize = std::move(observer);
    observers_.push_back(std::move(o));
}

void ScrollView::removeObservers(const void* owner) {
    for (auto& o : observers_)
        if (o->owner == owner) o->removed = true;
    std::erase_if(observers_, [owner](const auto& o) { return o->owner == owner; });
}

void ScrollView::notifyOffset() {
    auto keep = weak_from_this().lock();
    for (const auto& o : std::vector<std::shared_ptr<Observer>>(observers_))
        if (!o->removed && o->onOffset) o->onOffset(*this, contentOffset());
}

void ScrollView::notifySize() {
    auto keep = weak_from_this().lock();
    for (const auto& o : std::vector<std::shared_ptr<Observer>>(observers_))
        if (!o->removed && o->onSize) o->onSize(*this, contentSize_);
}

bool ScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    const Point top{contentOffset().x, -contentInset_.top};
    if (top == contentOffset()) {
        if (auto d = delegate()) d->scrollViewDidScrollToTop(*this);
        return true;
    }
    setContentOffset(top, true);
    scrollingToTop_ = true;
    return true;
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    const Rect shown = bounds();
    auto axis = [](double offset, double size, double start, double end) {
        if (end > offset + size) offset = end - size;
        return std::min(offset, start);
    };
    const Point to = inRange({axis(shown.x(), shown.width(), rect.x(), rect.maxX()),
                              axis(shown.y(), shown.height(), rect.y(), rect.maxY())});
    if (to != contentOffset()) setContentOffset(to, animated);
}

Point ScrollView::scrollByWheel(Point delta) {
    if (!scrollEnabled_ || dragging_) return delta;
    if (wheelSideways_ && delta.x == 0 && !canScrollVertically() && canScrollHorizontally()) {
        const Point left = scrollByWheel({delta.y, 0});
        return {0, left.x};
    }
    Point wanted = delta;
    if (!canScrollHorizontally()) wanted.x = 0;
    if (!canScrollVertically()) wanted.y = 0;
    const Point from = contentOffset();
    // An offset already past an edge (a pull held open) moves no further out.
    Point to = inRange(from + wanted);
    auto axis = [](double start, double end, double want) {
        return (want > 0 && end < start) || (want < 0 && end > start) ? start : end;
    };
    to = {axis(from.x, to.x, wanted.x), axis(from.y, to.y, wanted.y)};
    if (to != from) {
        auto keep = sharedFromThis();
        wheelTurned();
        if (wheeling_) applyOffset(to);
    }
    return delta - (to - from);
}

void ScrollView::wheelTurned() {
    if (!wheeling_) {
        // A turn that catches the view settling on a page counts from that page, so that turns in
        // quick succession add up.
        const bool settling = decelerating_ && toPage_;
        const Point settlingOn = pageTarget_;
        stopMotion();
        wheeling_ = true;
        decelerating_ = true;
        wheelStart_ = settling ? settlingOn : contentOffset();
        if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
        if (!wheeling_) return;  // the delegate stopped it
        updateIndicators();
    }
    std::weak_ptr<View> weak = weak_from_this();
    wheelRest_ = platform::Timer::scheduled(platform::Seconds(kWheelRestDelay), platform::Repeat::Once,
                                            [weak](platform::Timer&) {
                                                auto self = std::static_pointer_cast<ScrollView>(weak.lock());
                                                if (self) self->wheelRested();
                                            });
}

void ScrollView::wheelRested() {
    if (!wheeling_) return;
    wheeling_ = false;
    auto keep = sharedFromThis();
    const Point o = contentOffset();
    if (pagingEnabled_) {
        const Point lo = minimumContentOffset(), hi = maximumContentOffset();
        const Rect b = bounds();
        auto page = [](double offset, double start, double size, double low, double high) {
            if (size <= 0) return offset;
            const double startPage = std::round(start / size);
            double target = std::round(offset / size);
            if (target == startPage && std::fabs(offset - start) >= size * kWheelPagingShare)
                target += offset > start ? 1 : -1;
            return std::clamp(target * size, low, high);
        };
        pageTarget_ = {canScrollHorizontally() ? page(o.x, wheelStart_.x, b.width(), lo.x, hi.x) : o.x,
                       canScrollVertically() ? page(o.y, wheelStart_.y, b.height(), lo.y, hi.y) : o.y};
        if (pageTarget_ != o) {
            // The rest of the way to the page, as after a drag.
            toPage_ = true;
            velocity_ = {};
            lastStepTime_ = now();
            std::weak_ptr<View> weak = weak_from_this();
            decelerationTimer_ = platform::Timer::scheduled(
                platform::Seconds(kFrameInterval), platform::Repeat::Forever, [weak](platform::Timer&) {
                    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
                        self->decelerationStep();
                });
            return;
        }
    }
    endDeceleration();
}

namespace {
void collectScrollsToTop(View& view, const Rect& screen, std::vector<ScrollView*>& found) {
    if (view.isHidden() || view.alpha() <= 0.01) return;
    if (auto* scroll = dynamic_cast<ScrollView*>(&view);
        scroll && scroll->scrollsToTop() &&
        !view.convertRectTo(view.bounds(), nullptr).intersected(screen).isEmpty())
        found.push_back(scroll);
    for (const ViewPtr& sub : view.subviews()) collectScrollsToTop(*sub, screen, found);
}
}  // namespace

bool scrollToTopForStatusBarTap(View& window) {
    std::vector<ScrollView*> found;
    collectScrollsToTop(window, window.bounds(), found);
    if (found.size() != 1) return false;
    auto keep = found.front()->weak_from_this().lock();
    return found.front()->scrollToTop();
}

// --- the finger -------------------------------------------------------------------------------------

void ScrollView::touchDown() {
    tracking_ = true;
    // Content the wheel moved stands where it is seen: a touch on it is an ordinary touch.
    stoppedMotionOnTouch_ = (decelerating_ && !wheeling_) || isScrollAnimating();
    if (isScrollAnimating()) {
        // The content stops where it is seen now.
        const Point shown = presentationBounds().origin;
        stopMotion();
        applyOffset(shown);
    }
    stopMotion();
    updateIndicators();
}

void ScrollView::touchUp() {
    if (!tracking_ || dragging_) return;
    tracking_ = false;
    const Point o = contentOffset();
    const bool outside = inRange(o) != o;
    if (outside)
        startDeceleration({});
    else
        updateIndicators();
}

void ScrollView::panBegan() {
    if (!tracking_) touchDown();
    dragging_ = true;
    dragTranslation_ = {};
    dragStartOffset_ = contentOffset();
    dragStartRaw_ = rawFromShown(dragStartOffset_);
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
    updateIndicators();
}

void ScrollView::panMoved(Point translation, const Point* exact) {
    if (!dragging_) return;
    dragTranslation_ = translation;
    Point raw = dragStartRaw_ - translation;
    const Point current = contentOffset();
    // The rubber band's inverse is not exact in floating point; a test that asks for an offset gets it.
    Point shown = exact ? *exact : shownFromRaw(handOverPastEdges(raw));
    if (!canScrollHorizontally()) shown.x = current.x;
    if (!canScrollVertically()) shown.y = current.y;
    applyOffset(shown);
}

ScrollView* ScrollView::outerScrollViewAlong(bool vertical) const {
    for (View* v = superview(); v; v = v->superview()) {
        auto* outer = dynamic_cast<ScrollView*>(v);
        if (outer && outer->isScrollEnabled() &&
            (vertical ? outer->canScrollVertically() : outer->canScrollHorizontally()))
            return outer;
    }
    return nullptr;
}

Point ScrollView::handOverPastEdges(Point raw) {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    auto past = [](double v, double low, double high) {
        return v < low ? v - low : v > high ? v - high : 0.0;
    };
    if (outerDrag_.expired()) {
        // The first axis to pass an edge, when a scroll view around this one can move along it.
        const double pastY = canScrollVertically() ? past(raw.y, lo.y, hi.y) : 0;
        const double pastX = canScrollHorizontally() ? past(raw.x, lo.x, hi.x) : 0;
        if (pastY == 0 && pastX == 0) return raw;
        const bool vertical = pastY != 0;
        ScrollView* outer = outerScrollViewAlong(vertical);
        if (!outer || outer->isDragging()) return raw;
        outerDrag_ = outer->weak_from_this();
        outerDragVertical_ = vertical;
        pastEdge_ = 0;
        outer->beginDrag();
    }
    auto outer = std::static_pointer_cast<ScrollView>(outerDrag_.lock());
    Point kept = raw;
    if (outerDragVertical_) {
        pastEdge_ = past(raw.y, lo.y, hi.y);
        kept.y = std::clamp(raw.y, lo.y, hi.y);
        outer->dragBy({0, -pastEdge_});
    } else {
        pastEdge_ = past(raw.x, lo.x, hi.x);
        kept.x = std::clamp(raw.x, lo.x, hi.x);
        outer->dragBy({-pastEdge_, 0});
    }
    return kept;
}

void ScrollView::endHandOver(Point& velocity) {
    auto outer = std::static_pointer_cast<ScrollView>(outerDrag_.lock());
    outerDrag_.reset();
    if (!outer) return;
    // The one that holds the finger's motion at the lift carries it on.
    Point carried;
    if (pastEdge_ != 0) {
        if (outerDragVertical_) std::swap(carried.y, velocity.y);
        if (!outerDragVertical_) std::swap(carried.x, velocity.x);
    }
    outer->endDrag(carried);
}

void ScrollView::panEnded(Point velocity) {
    if (!dragging_) return;
    endHandOver(velocity);
    // The finger is still down for did-end-dragging (tracking), as on the platform; it is up after.
    dragging_ = false;
    if (!canScrollHorizontally()) velocity.x = 0;
    if (!canScrollVertically()) velocity.y = 0;
    const Point o = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    const bool outside = inRange(o) != o;

    toPage_ = false;
    if (pagingEnabled_) {
        const Rect b = bounds();
        auto page = [&](double offset, double start, double v, double size, double low, double high) {
            if (size <= 0) return offset;
            double target = std::round(offset / size);
            if (std::fabs(v) > kPagingFlickVelocity) target = std::round(start / size) + (v > 0 ? 1 : -1);
            return std::clamp(target * size, low, high);
        };
        pageTarget_ = {
            canScrollHorizontally() ? page(o.x, dragStartOffset_.x, velocity.x, b.width(), lo.x, hi.x) : o.x,
            canScrollVertically() ? page(o.y, dragStartOffset_.y, velocity.y, b.height(), lo.y, hi.y) : o.y};
        toPage_ = pageTarget_ != o;
    }
    const bool fast = std::fabs(velocity.x) >= kStopVelocity || std::fabs(velocity.y) >= kStopVelocity;
    const bool willDecelerate = outside || toPage_ || (fast && !pagingEnabled_);

    auto keep = sharedFromThis();
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    tracking_ = false;
    if (willDecelerate && !dragging_ && !decelerating_)
        startDeceleration(velocity);
    else
        updateIndicators();
}

void ScrollView::beginDrag() {
    touchDown();
    panBegan();
}

void ScrollView::dragBy(Point translation) {
    panMoved(translation);
}

void ScrollView::dragTo(Point offset) {
    // The translation that shows `offset`, undoing the rubber band.
    const Point raw = rawFromShown(offset);
    const Point reachable = shownFromRaw(raw);
    const bool exact = std::fabs(reachable.x - offset.x) < 1e-6 && std::fabs(reachable.y - offset.y) < 1e-6;
    panMoved(dragStartRaw_ - raw, exact ? &offset : nullptr);
}

void ScrollView::endDrag(Point velocity) {
    panEnded(velocity);
}

// --- selection by tap ------------------------------------------------------------------------------

void ScrollView::touchesBegan(const Touches& touches) {
    touchedCell_.reset();
    touchSelects_ = false;
    std::shared_ptr<View> cell;
    if (!touches.empty() && !touchStoppedMotion()) {
        auto hit = touches.front()->view.lock();
        for (View* v = hit.get(); v && v != this && !cell; v = v->superview())
            if (v->superview() == this) cell = selectableCell(*v);
    }
    if (!cell) {
        View::touchesBegan(touches);
        return;
    }
    touchedCell_ = cell;
    touchSelects_ = true;
    setCellHighlighted(*cell, true);
}

void ScrollView::touchesMoved(const Touches& touches) {
    if (!touchSelects_) View::touchesMoved(touches);
}

void ScrollView::touchesEnded(const Touches& touches) {
    if (!touchSelects_) {
        View::touchesEnded(touches);
        return;
    }
    touchSelects_ = false;
    auto cell = touchedCell_.lock();
    touchedCell_.reset();
    if (!cell) return;
    setCellHighlighted(*cell, false);
    if (!touches.empty() && cell->pointInside(touches.front()->locationIn(cell.get()))) cellTapped(*cell);
}

void ScrollView::touchesCancelled(const Touches& touches) {
    if (!touchSelects_) {
        View::touchesCancelled(touches);
        return;
    }
    touchSelects_ = false;
    if (auto cell = touchedCell_.lock()) setCellHighlighted(*cell, false);
    touchedCell_.reset();
}

// --- rubber band ------------------------------------------------------------------------------------

double ScrollView::rubberBand(double overshoot, double dimension) const {
    if (dimension <= 0) return 0;
    return (1 - 1 / (overshoot * kRubberBand / dimension + 1)) * dimension;
}

double ScrollView::unrubberBand(double shown, double dimension) const {
    if (dimension <= 0) return 0;
    const double u = std::min(shown / dimension, 0.999);
    return dimension / kRubberBand * u / (1 - u);
}

Point ScrollView::rawFromShown(Point shown) const {
    return pastEdges(shown, &ScrollView::unrubberBand);
}

Point ScrollView::shownFromRaw(Point raw) const {
    return pastEdges(raw, &ScrollView::rubberBand);
}

Point ScrollView::pastEdges(Point p, double (ScrollView::*band)(double, double) const) const {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    const Rect b = bounds();
    auto axis = [&](double v, double low, double high, double dim) {
        if (!bounces_) return std::clamp(v, low, high);
        if (v < low) return low - (this->*band)(low - v, dim);
        if (v > high) return high + (this->*band)(v - high, dim);
        return v;
    };
    return {axis(p.x, lo.x, hi.x, b.width()), axis(p.y, lo.y, hi.y, b.height())};
}

// --- deceleration -----------------------------------------------------------------------------------

void ScrollView::stopMotion() {
    if (decelerating_) {
        decelerationTimer_.reset();
        decelerating_ = false;
        toPage_ = false;
        velocity_ = {};
    }
    wheeling_ = false;
    wheelRest_.reset();
    animatingGeneration_ = 0;
    scrollingToTop_ = false;
}

void ScrollView::startDeceleration(Point velocity) {
    velocity_ = velocity;
    decelerating_ = true;
    lastStepTime_ = now();
    auto keep = sharedFromThis();
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_) return;  // the delegate stopped it
    std::weak_ptr<View> weak = weak_from_this();
    decelerationTimer_ = platform::Timer::scheduled(
        platform::Seconds(kFrameInterval), platform::Repeat::Forever, [weak](platform::Timer&) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->decelerationStep();
        });
    updateIndicators();
}

void ScrollView::decelerationStep() {
    const double t = now();
    const double dt = std::clamp(t - lastStepTime_, 0.001, 0.05);
    lastStepTime_ = t;
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    Point o = contentOffset();

    // One axis over dt; true when it has come to rest.
    auto step = [&](double& p, double& v, double low, double high, bool paged, double target) {
        if (paged) {
            double x = p - target;
            springStep(x, v, dt);
            p = target + x;
            if (std::fabs(x) < 0.25 && std::fabs(v) < kStopVelocity) {
                p = target;
                v = 0;
                return true;
            }
            return false;
        }
        if (p < low || p > high) {
            if (!bounces_) {
                p = std::clamp(p, low, high);
                v = 0;
                return true;
            }
            // Past an edge: a spring pulls the offset back, never across the edge into the content.
            const double edge = p < low ? low : high;
            double x = p - edge;
            const double before = x;
            springStep(x, v, dt);
            if ((before > 0) != (x > 0) || (std::fabs(x) < 0.5 && v * before <= 0)) {
                p = edge;
                v = 0;
                return true;
            }
            p = edge + x;
            return false;
        }
        // In range: exponential decay of the speed, integrated exactly over the step.
        const double k = std::log(kDecelerationRate) * 1000;
        const double decay = std::exp(k * dt);
        p += v * (decay - 1) / k;
        v *= decay;
        if (p < low || p > high) {
            if (!bounces_) {
                p = std::clamp(p, low, high);
                v = 0;
                return true;
            }
            return false;  // the spring takes over on the next step
        }
        if (std::fabs(v) < kStopVelocity) {
            v = 0;
            return true;
        }
        return false;
    };
    const bool restX = step(o.x, velocity_.x, lo.x, hi.x, toPage_, pageTarget_.x);
    const bool restY = step(o.y, velocity_.y, lo.y, hi.y, toPage_, pageTarget_.y);
    auto keep = sharedFromThis();
    applyOffset(o);
    if (!decelerating_) return;  // a callback stopped or restarted the motion
    if (restX && restY) endDeceleration();
}

void ScrollView::endDeceleration() {
    decelerationTimer_.reset();
    decelerating_ = false;
    toPage_ = false;
    velocity_ = {};
    updateIndicators();
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

// --- indicators -------------------------------------------------------------------------------------

bool ScrollView::areScrollIndicatorsShown() const {
    return (verticalIndicator_ && !verticalIndicator_->isHidden()) ||
           (horizontalIndicator_ && !horizontalIndicator_->isHidden());
}

void ScrollView::updateIndicators() {
    const bool moving = dragging_ || decelerating_ || isScrollAnimating();
    const Rect b = bounds();
    const Point o = b.origin, lo = minimumContentOffset(), hi = maximumContentOffset();
    auto make = [this](std::shared_ptr<View>& indicator) {
        if (indicator) return;
        indicator = std::make_shared<View>();
        indicator->setUserInteractionEnabled(false);
        indicator->setBackgroundColor(Color::blackColor().withAlpha(0.35));
        indicator->layer().setCornerRadius(kIndicatorThickness / 2);
        addSubview(indicator);
    };
    // Length and place along one axis: the share of the content shown, shortened past the edges.
    auto place = [](double trackStart, double track, double visible, double extent, double p, double low,
                    double high, double& start, double& length) {
        length = std::max(kIndicatorMinimumLength, track * visible / extent);
        if (p < low) length -= low - p;
        if (p > high) length -= p - high;
        length = std::max(kIndicatorMinimumLength, length);
        const double fraction = high > low ? std::clamp((p - low) / (high - low), 0.0, 1.0) : 0.0;
        start = trackStart + fraction * (track - length);
    };

    const double extentY = contentSize_.height + contentInset_.top + contentInset_.bottom;
    const bool showY = moving && showsVertical_ && extentY > b.height() && b.height() > 0;
    if (showY) {
        make(verticalIndicator_);
        const double track =
            b.height() - indicatorInsets_.top - indicatorInsets_.bottom - 2 * kIndicatorMargin;
        double start = 0, length = 0;
        place(o.y + indicatorInsets_.top + kIndicatorMargin, track, b.height(), extentY, o.y, lo.y, hi.y,
              start, length);
        verticalIndicator_->setFrame(
            {o.x + b.width() - indicatorInsets_.right - kIndicatorMargin - kIndicatorThickness, start,
             kIndicatorThickness, length});
        verticalIndicator_->setHidden(false);
        if (subviews().back() != verticalIndicator_) bringSubviewToFront(verticalIndicator_.get());
    } else if (verticalIndicator_) {
        verticalIndicator_->setHidden(true);
    }

    const double extentX = contentSize_.width + contentInset_.left + contentInset_.right;
    const bool showX = moving && showsHorizontal_ && extentX > b.width() && b.width() > 0;
    if (showX) {
        make(horizontalIndicator_);
        const double track =
            b.width() - indicatorInsets_.left - indicatorInsets_.right - 2 * kIndicatorMargin;
        double start = 0, length = 0;
        place(o.x + indicatorInsets_.left + kIndicatorMargin, track, b.width(), extentX, o.x, lo.x, hi.x,
              start, length);
        horizontalIndicator_->setFrame(
            {start, o.y + b.height() - indicatorInsets_.bottom - kIndicatorMargin - kIndicatorThickness,
             length, kIndicatorThickness});
        horizontalIndicator_->setHidden(false);
        if (subviews().back() != horizontalIndicator_) bringSubviewToFront(horizontalIndicator_.get());
    } else if (horizontalIndicator_) {
        horizontalIndicator_->setHidden(true);
    }
}

}  // namespace ui
