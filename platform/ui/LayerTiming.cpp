// A layer's time, its animations and what they make it show.
#include "Animation.h"
#include "LayerAnimation.h"
#include "View.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MainThread.h"

namespace ui {

namespace {

// What the layer shows while its animations are applied one after the other.
struct Presentation {
    Transform3D transform;
    double opacity = 1;
    // Set only by a transition animation of a known type; a later one in the list replaces an
    // earlier one.
    std::optional<TransitionMoment> transition;
};

// Null when the value is empty or holds something other than a number; the pointer points into
// `value` and lives only as long as it does.
const double* numberOf(const std::optional<AnimationValue>& value) {
    return value ? std::get_if<double>(&*value) : nullptr;
}

const Transform3D* transformOf(const std::optional<AnimationValue>& value) {
    return value ? std::get_if<Transform3D>(&*value) : nullptr;
}

// The opacity, or the part of the transform that the key path names, at `value`.
void applyNumber(const QString& keyPath, double value, Presentation& out) {
    // Any key path other than opacity goes to the transform; one the transform cannot apply leaves
    // it as it was.
    if (keyPath == u"opacity") {
        out.opacity = value;
    } else if (const auto t = out.transform.applyingKeyPath(keyPath, value)) {
        out.transform = *t;
    }
}

// Blends the start into the end at the moment's progress; a cumulative animation also adds one
// whole start-to-end change for each cycle already finished.
void applyBasic(const BasicAnimation& a, const LayerAnimation::Moment& at, const Transform3D& modelTransform,
                double modelOpacity, Presentation& out) {
    const double p = at.progress;
    // Finished cycles count only for a cumulative animation, so a plain repeating one starts over
    // at its start value each cycle.
    const long long repeats = a.cumulative ? at.cycle : 0;
    if (a.keyPath == u"transform") {
        const Transform3D* given = transformOf(a.fromValue);
        // A missing start is the transform as presented so far by earlier animations, not the
        // model transform.
        const Transform3D from = given ? *given : out.transform;
        const Transform3D* end = transformOf(a.toValue);
        // A missing end is the layer's model transform.
        const Transform3D to = end ? *end : modelTransform;
        Transform3D value = from.interpolated(to, p);
        if (repeats > 0)
            if (const auto undo = from.inverted()) value = value.concat(undo->concat(to).power(repeats));
        out.transform = value;
        return;
    }
    // A part of the transform or the opacity: numbers. A missing start is the part as it stands
    // without a turn, a move or a scale; a missing end is the layer's own.
    const bool scales = a.keyPath.startsWith(QLatin1String("transform.scale"));
    const bool opacity = a.keyPath == u"opacity";
    // The rest value is 1 for a scale, the model opacity for opacity, and 0 for any other part,
    // such as a turn or a move.
    const double rest = scales || opacity ? (opacity ? modelOpacity : 1.0) : 0.0;
    const double* fromNumber = numberOf(a.fromValue);
    const double* toNumber = numberOf(a.toValue);
    const double from = fromNumber ? *fromNumber : rest;
    const double to = toNumber ? *toNumber : rest;
    // A cumulative animation from 0 to 10 in its third cycle (cycle 2) at progress 0.5 gives 0 +
    // 10 × 2.5 = 25.
    applyNumber(a.keyPath, from + (to - from) * (p + double(repeats)), out);
}

void apply(const LayerAnimation& a, double time, const Transform3D& modelTransform, double modelOpacity,
           Presentation& out) {
    // No moment means the animation is not in play at this time, and it changes nothing.
    const auto at = a.momentAt(time);
    if (!at) return;
    // Chosen by the animation's run-time type; an animation of none of the four types changes
    // nothing.
    if (const auto* basic = dynamic_cast<const BasicAnimation*>(&a)) {
        applyBasic(*basic, *at, modelTransform, modelOpacity, out);
    } else if (const auto* keyframes = dynamic_cast<const KeyframeAnimation*>(&a)) {
        // A keyframe animation whose valueAt gives nothing at this progress changes nothing.
        if (const auto value = keyframes->valueAt(at->progress)) applyNumber(keyframes->keyPath, *value, out);
    } else if (const auto* group = dynamic_cast<const AnimationGroup*>(&a)) {
        // The members run on the group's time, paced and turned back as the group is.
        const double groupTime = at->progress * (a.duration > 0 ? a.duration : 0.25);
        // Every member gets the same model values and writes into the same result, in list order.
        // A group with progress 0.4 and duration 2 runs its members at time 0.8; with no duration,
        // at 0.1.
        for (const auto& member : group->animations)
            if (member) apply(*member, groupTime, modelTransform, modelOpacity, out);
    } else if (const auto* transition = dynamic_cast<const TransitionAnimation*>(&a)) {
        // A transition of an unknown type is ignored and leaves any earlier transition moment in
        // place.
        if (TransitionAnimation::isKnownType(transition->type))
            out.transition = TransitionMoment{transition->type, transition->subtype, at->progress};
    }
}

}  // namespace

Layer::~Layer() = default;

// --- time -------------------------------------------------------------------------------------------

Layer* Layer::parentLayer() const {
    // The layer's own superlayer comes first, then the layer of its view's superview; a top layer
    // has no parent.
    if (superlayer_) return superlayer_;
    if (view_ && view_->superview()) return &view_->superview()->layer();
    return nullptr;
}

double Layer::localTime(double mediaTime) const {
    const Layer* parent = parentLayer();
    const double parentTime = parent ? parent->localTime(mediaTime) : mediaTime;
    // Each layer maps its parent's time, up to media time. Parent time 10, begin 4, speed 2,
    // offset 1 gives (10 − 4) × 2 + 1 = 13.
    return (parentTime - beginTime_) * speed_ + timeOffset_;
}

double Layer::mediaTimeOf(double time) const {
    // A frozen layer's every moment maps to where it froze; its begin time stands for that.
    const double parentTime = speed_ == 0 ? beginTime_ : (time - timeOffset_) / speed_ + beginTime_;
    const Layer* parent = parentLayer();
    return parent ? parent->mediaTimeOf(parentTime) : parentTime;
}

double Layer::convertTime(double time, const Layer* fromLayer) const {
    // Without a source layer, the time is taken to be media time already.
    return localTime(fromLayer ? fromLayer->mediaTimeOf(time) : time);
}

void Layer::setSpeed(double speed) {
    platform::assertMainThread();
    // An unchanged value returns early, so no redraw or timer work happens.
    if (speed == speed_) return;
    speed_ = speed;
    timingChanged();
}

void Layer::setTimeOffset(double offset) {
    platform::assertMainThread();
    if (offset == timeOffset_) return;
    timeOffset_ = offset;
    timingChanged();
}

void Layer::setBeginTime(double time) {
    platform::assertMainThread();
    if (time == beginTime_) return;
    beginTime_ = time;
    timingChanged();
}

// --- animations -------------------------------------------------------------------------------------

void Layer::addAnimation(const LayerAnimation& animation, const QString& key) {
    platform::assertMainThread();
    // The begin time is set on the result of copy(), not on the caller's animation.
    auto copy = animation.copy();
    // As on the platform, an animation without a begin time begins at the layer's time of now.
    if (copy->beginTime == 0) copy->beginTime = localTime(currentMediaTime());
    // A non-empty key replaces any animation under that key; keyless animations never replace one
    // another. The new one goes last, so it is applied after, and over, the older ones.
    if (!key.isEmpty()) std::erase_if(animations_, [&](const AnimationEntry& e) { return e.key == key; });
    animations_.push_back({key, std::move(copy)});
    timingChanged();
}

std::shared_ptr<const LayerAnimation> Layer::animationForKey(const QString& key) const {
    // Pruned first, so an ended animation that is removed on completion is never returned; an
    // empty key finds nothing.
    pruneAnimations();
    if (key.isEmpty()) return nullptr;
    for (const auto& e : animations_)
        if (e.key == key) return e.animation;
    return nullptr;
}

void Layer::removeAnimationForKey(const QString& key) {
    platform::assertMainThread();
    // An empty key removes nothing, so keyless animations can be removed only all together.
    if (std::erase_if(animations_, [&](const AnimationEntry& e) { return !key.isEmpty() && e.key == key; }))
        timingChanged();
}

void Layer::removeAllAnimations() {
    platform::assertMainThread();
    if (animations_.empty()) return;
    animations_.clear();
    timingChanged();
}

// Keyless animations are left out here but included in animations().
std::vector<QString> Layer::animationKeys() const {
    pruneAnimations();
    std::vector<QString> keys;
    for (const auto& e : animations_)
        if (!e.key.isEmpty()) keys.push_back(e.key);
    return keys;
}

std::vector<std::shared_ptr<const LayerAnimation>> Layer::animations() const {
    pruneAnimations();
    std::vector<std::shared_ptr<const LayerAnimation>> all;
    for (const auto& e : animations_) all.push_back(e.animation);
    return all;
}

// Runs from const methods, so the list must be mutable. Ended animations that are not removed on
// completion stay, and keep being applied.
void Layer::pruneAnimations() const {
    if (animations_.empty()) return;
    const double now = localTime(currentMediaTime());
    std::erase_if(animations_, [now](const AnimationEntry& e) {
        return e.animation->removedOnCompletion && e.animation->hasEndedAt(now);
    });
}

void Layer::timingChanged() {
    changed();
    // While an animation moves on a time that runs, the screen shows a new frame at each tick.
    const auto moving = [this] {
        pruneAnimations();
        for (const Layer* l = this; l; l = l->parentLayer())
            if (l->speed_ == 0) return false;
        const double now = localTime(currentMediaTime());
        for (const auto& e : animations_)
            if (!e.animation->hasEndedAt(now)) return true;
        return false;
    };
    if (!moving()) {
        // Nothing moves, so any running timer stops.
        frameTimer_.reset();
        return;
    }
    // A running timer is kept, so a layer never has more than one.
    if (frameTimer_) return;
    // The timer dies with the layer, so it may hold the layer by address.
    frameTimer_ = platform::Timer::scheduled(platform::Seconds(kFrameInterval), platform::Repeat::Forever,
                                             [this, moving](platform::Timer&) {
                                                 changed();
                                                 // The tick redraws before checking, so the frame
                                                 // after the last animation ends still shows its
                                                 // final state.
                                                 if (!moving()) frameTimer_.reset();
                                             });
}

// --- what it shows ----------------------------------------------------------------------------------

namespace {
Presentation present(const Transform3D& transform, double opacity,
                     const std::vector<std::shared_ptr<const LayerAnimation>>& animations, double time) {
    // Starts from the model values; every animation is then applied in list order, each over what
    // the earlier ones made.
    Presentation out{transform, opacity, std::nullopt};
    for (const auto& a : animations) apply(*a, time, transform, opacity, out);
    return out;
}
}  // namespace

Transform3D Layer::presentationTransform() const {
    // With no animations the model values show as they are, without pruning.
    if (animations_.empty()) return transform_;
    // animations() prunes first, so ended animations that are removed on completion play no part.
    return present(transform_, opacity_, animations(), localTime(currentMediaTime())).transform;
}

double Layer::presentationOpacity() const {
    if (animations_.empty()) return opacity_;
    return present(transform_, opacity_, animations(), localTime(currentMediaTime())).opacity;
}

std::optional<TransitionMoment> Layer::transitionInPlay() const {
    if (animations_.empty()) return std::nullopt;
    return present(transform_, opacity_, animations(), localTime(currentMediaTime())).transition;
}

}  // namespace ui
