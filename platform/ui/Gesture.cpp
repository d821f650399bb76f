#include "Gesture.h"

#include "View.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

#include <cmath>

namespace ui {

namespace {
double now() {
    return platform::Clock::current().now();
}
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (state_ == State::Began || state_ == State::Changed)) setState(State::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (touches_.empty()) return {};
    Point sum;
    for (const auto& t : touches_) sum = sum + t->locationIn(view);
    return {sum.x / touches_.size(), sum.y / touches_.size()};
}

void GestureRecognizer::touchesBegan(const Touches& touches) {
    for (const auto& t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
}
void GestureRecognizer::touchesMoved(const Touches&) {}
void GestureRecognizer::touchesEnded(const Touches&) {}
void GestureRecognizer::touchesCancelled(const Touches&) {
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::reset() {
    arbiter_ = nullptr;
    state_ = State::Possible;
    pendingRecognition_ = false;
    touches_.clear();
}

void GestureRecognizer::fire() {
    auto self = shared_from_this();  // an action may drop the last owner
    for (auto action : std::vector<Action>(actions_)) action(*this);
}

void GestureRecognizer::setState(State state) {
    if (state == state_ && state != State::Changed) return;
    if (state_ == State::Possible && (state == State::Began || state == State::Ended)) {
        for (auto& weak : resolving_ ? std::vector<std::weak_ptr<GestureRecognizer>>{} : mustFail_) {
            if (auto other = weak.lock(); other && other->state() == State::Possible && other->view()) {
                pendingRecognition_ = true;
                pendingState_ = state;
                return;
            }
            if (auto other = weak.lock(); other && other->hasRecognized()) {
                state_ = State::Failed;
                return;
            }
        }
        // Another gesture already won this touch.
        if (arbiter_ && !arbiter_(*this)) {
            state_ = State::Failed;
            return;
        }
        bool shouldBegin = viewsAllowBegin();
        if (auto d = delegate(); d && shouldBegin) shouldBegin = d->gestureRecognizerShouldBegin(*this);
        if (!shouldBegin) {
            state_ = State::Failed;
            return;
        }
    }
    state_ = state;
    if (state == State::Began || state == State::Changed || state == State::Ended ||
        state == State::Cancelled)
        fire();
}

bool GestureRecognizer::viewsAllowBegin() {
    if (touches_.empty()) return true;
    const auto hit = touches_.front()->view.lock();
    for (View* v = hit.get(); v; v = v->superview()) {
        if (!v->gestureRecognizerShouldBegin(*this)) return false;
        if (v == view_) break;
    }
    return true;
}

void GestureRecognizer::othersResolved() {
    if (!pendingRecognition_) return;
    for (auto& weak : mustFail_) {
        auto other = weak.lock();
        if (!other) continue;
        if (other->hasRecognized()) {
            pendingRecognition_ = false;
            state_ = State::Failed;
            return;
        }
        if (other->state() == State::Possible && other->view()) return;  // still waiting
    }
    pendingRecognition_ = false;
    resolving_ = true;
    setState(pendingState_);
    resolving_ = false;
}

// --- tap --------------------------------------------------------------------------------------------

void TapGestureRecognizer::touchesBegan(const Touches& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (!touches.empty()) start_ = touches.front()->windowLocation;
    if (numberOfTouches() > numberOfTouchesRequired) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const Touches& touches) {
    if (state() != State::Possible) return;
    for (const auto& t : touches)
        if (distance(t->windowLocation, start_) > kTouchSlop) setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const Touches& touches) {
    if (state() != State::Possible) return;
    const auto& t = touches.front();
    if (numberOfTouches() == numberOfTouchesRequired && t->tapCount >= numberOfTapsRequired)
        setState(Recognized);
    else if (t->tapCount >= numberOfTapsRequired)
        setState(State::Failed);
}

// --- pan --------------------------------------------------------------------------------------------

Point PanGestureRecognizer::translationInView(const View* v) const {
    const View* target = v ? v : view();
    if (!target) return lastWindow_ - startWindow_;
    const Point a = target->convertPointFromWindow(startWindow_);
    const Point b = target->convertPointFromWindow(lastWindow_);
    return b - a;
}

void PanGestureRecognizer::setTranslation(Point translation, const View* v) {
    const View* target = v ? v : view();
    if (!target) {
        startWindow_ = lastWindow_ - translation;
        return;
    }
    const Point last = target->convertPointFromWindow(lastWindow_);
    startWindow_ = target->convertPointToWindow(last - translation);
}

Point PanGestureRecognizer::velocityInView(const View* v) const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    // The movement over about the last tenth of a second.
    std::size_t i = samples_.size() - 1;
    while (i > 0 && last.t - samples_[i - 1].t <= 0.1) --i;
    if (i == samples_.size() - 1) i = samples_.size() - 2;
    const Sample& first = samples_[i];
    const double dt = last.t - first.t;
    if (dt <= 0) return {};
    const View* target = v ? v : view();
    const Point a = target ? target->convertPointFromWindow(first.p) : first.p;
    const Point b = target ? target->convertPointFromWindow(last.p) : last.p;
    return {(b.x - a.x) / dt, (b.y - a.y) / dt};
}

bool PanGestureRecognizer::shouldBeginWithMovement(Point delta) const {
    return std::hypot(delta.x, delta.y) > kTouchSlop;
}

void PanGestureRecognizer::touchesBegan(const Touches& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (touches.empty()) return;
    startWindow_ = lastWindow_ = touches.front()->windowLocation;
    samples_ = {{lastWindow_, now()}};
    if (numberOfTouches() > maximumNumberOfTouches) setState(State::Failed);
}

void PanGestureRecognizer::touchesMoved(const Touches& touches) {
    if (touches.empty() || isFinished()) return;
    lastWindow_ = touches.front()->windowLocation;
    samples_.push_back({lastWindow_, now()});
    if (samples_.size() > 32) samples_.erase(samples_.begin());
    if (state() == State::Possible) {
        if (numberOfTouches() < minimumNumberOfTouches) return;
        if (!shouldBeginWithMovement(lastWindow_ - startWindow_)) return;
        // The pan starts where the finger is now, so content does not jump by the slop.
        startWindow_ = lastWindow_;
        setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const Touches& touches) {
    if (!touches.empty()) {
        lastWindow_ = touches.front()->windowLocation;
        samples_.push_back({lastWindow_, now()});
    }
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void PanGestureRecognizer::touchesCancelled(const Touches& touches) {
    GestureRecognizer::touchesCancelled(touches);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    samples_.clear();
}

// --- long press -------------------------------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const Touches& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (touches.empty()) return;
    start_ = touches.front()->windowLocation;
    const std::uint64_t id = ++pressId_;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    platform::dispatchAfter(platform::Seconds(minimumPressDuration), [weak, id] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (self && self->pressId_ == id && self->state() == State::Possible && self->numberOfTouches() > 0)
            self->setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touches& touches) {
    if (touches.empty()) return;
    if (state() == State::Possible && distance(touches.front()->windowLocation, start_) > allowableMovement) {
        setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touches&) {
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const Touches& touches) {
    ++pressId_;
    GestureRecognizer::touchesCancelled(touches);
}

void LongPressGestureRecognizer::reset() {
    ++pressId_;
    GestureRecognizer::reset();
}

// --- swipe ------------------------------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const Touches& touches) {
    GestureRecognizer::touchesBegan(touches);
    if (touches.empty()) return;
    start_ = touches.front()->windowLocation;
    startTime_ = now();
}

void SwipeGestureRecognizer::touchesMoved(const Touches& touches) {
    if (touches.empty() || state() != State::Possible) return;
    const Point d = touches.front()->windowLocation - start_;
    if (now() - startTime_ > 0.5) {
        setState(State::Failed);
        return;
    }
    const bool horizontal = std::fabs(d.x) > std::fabs(d.y);
    unsigned moved = 0;
    if (horizontal && std::fabs(d.x) >= 50) moved = d.x > 0 ? SwipeRight : SwipeLeft;
    if (!horizontal && std::fabs(d.y) >= 50) moved = d.y > 0 ? SwipeDown : SwipeUp;
    if (moved && (direction & moved) && numberOfTouches() == numberOfTouchesRequired)
        setState(Recognized);
    else if (moved)
        setState(State::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const Touches&) {
    if (state() == State::Possible) setState(State::Failed);
}

}  // namespace ui
