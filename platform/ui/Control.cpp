#include "Control.h"

#include "Gesture.h"

namespace ui {

Control::Control(Rect frame) : View(frame) {}

Control::~Control() = default;

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::stateDidChange() {
    setNeedsDisplay();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    if (alignment == horizontalAlignment_) return;
    horizontalAlignment_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    if (alignment == verticalAlignment_) return;
    verticalAlignment_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

// --- target-action ----------------------------------------------------------------------------------

void Control::addTarget(Action action, unsigned events, const QString& key) {
    if (!action || events == 0) return;
    if (!key.isEmpty()) {
        for (const Target& t : targets_)
            if (t.key == key) events &= ~t.events;
        if (events == 0) return;
    }
    targets_.push_back({std::move(action), events, key});
}

void Control::removeTarget(const QString& key, unsigned events) {
    for (Target& t : targets_)
        if (t.key == key) t.events &= ~events;
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

void Control::removeAllTargets() {
    targets_.clear();
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (const Target& t : targets_) all |= t.events;
    return all;
}

std::size_t Control::actionCount(unsigned events) const {
    return std::size_t(std::count_if(targets_.begin(), targets_.end(),
                                     [events](const Target& t) { return (t.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may release the screen that holds this control, or change the registrations.
    const ViewPtr keep = weak_from_this().lock();
    std::vector<Action> due;
    for (const Target& t : targets_)
        if (t.events & events) due.push_back(t.action);
    for (const Action& action : due) action(*this);
}

// --- touches ----------------------------------------------------------------------------------------

View* Control::hitTest(Point p) {
    return enabled_ ? View::hitTest(p) : nullptr;
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (!enabled_ || recognizer.view() == this) return true;
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    return !(tap && tap->numberOfTapsRequired == 1 && tap->numberOfTouchesRequired == 1);
}

bool Control::beginTracking(const Touch&) {
    return true;
}
bool Control::continueTracking(const Touch&) {
    return true;
}
void Control::endTracking(const Touch*) {}
void Control::cancelTracking() {}

void Control::touchesBegan(const Touches& touches) {
    if (touches.empty() || !enabled_) return;
    const ViewPtr keep = weak_from_this().lock();
    const Touch& touch = *touches.front();
    tracking_ = true;
    touchInside_ = true;
    followsTouch_ = beginTracking(touch);
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    if (touch.tapCount > 1) events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const Touches& touches) {
    if (touches.empty() || !tracking_) return;
    const ViewPtr keep = weak_from_this().lock();
    const Touch& touch = *touches.front();
    const bool inside = pointInside(touch.locationIn(this));
    const bool wasInside = touchInside_;
    touchInside_ = inside;
    if (followsTouch_) followsTouch_ = continueTracking(touch);
    setHighlighted(inside);
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (inside && !wasInside) events |= ControlEventTouchDragEnter;
    if (!inside && wasInside) events |= ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touches& touches) {
    if (touches.empty() || !tracking_) return;
    const ViewPtr keep = weak_from_this().lock();
    const Touch& touch = *touches.front();
    touchInside_ = pointInside(touch.locationIn(this));
    tracking_ = false;
    if (followsTouch_) endTracking(&touch);
    followsTouch_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    touchInside_ = false;
}

void Control::touchesCancelled(const Touches&) {
    if (!tracking_) return;
    const ViewPtr keep = weak_from_this().lock();
    tracking_ = false;
    touchInside_ = false;
    if (followsTouch_) cancelTracking();
    followsTouch_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
