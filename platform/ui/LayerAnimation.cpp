/*
 * Turns an animation's timing fields into where it stands. activeDuration gives the whole run, and
 * hasEndedAt compares the animation's local time with it. momentAt maps a layer time to a
 * repetition and a progress, paced by timingCurveValue's Bézier curves. Keyframes interpolate
 * between evenly spaced values, and a group copies its children so the copy owns them.
 */
#include "LayerAnimation.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {
// Media times are seconds since 1970, which a double tells apart to a quarter of a microsecond; an
// animation that is this close to its end has ended.
constexpr double kTimeResolution = 1e-6;
}  // namespace

double currentMediaTime() {
    return platform::Clock::current().now();
}

double timingCurveValue(MediaTimingFunction function, double t) {
    // Times outside 0 to 1 clamp to the curve's ends.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The control points of the platform's named curves, from (0, 0) to (1, 1).
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    switch (function) {
        case MediaTimingFunction::Linear:
            return t;
        case MediaTimingFunction::EaseIn:
            x1 = 0.42;
            break;
        case MediaTimingFunction::EaseOut:
            x2 = 0.58;
            break;
        case MediaTimingFunction::EaseInEaseOut:
            x1 = 0.42, x2 = 0.58;
            break;
        case MediaTimingFunction::Default:
            x1 = 0.25, y1 = 0.1, x2 = 0.25;
            break;
    }
    const auto bezier = [](double a, double b, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    // x grows with s on these curves, so halving finds the s of the time closely enough.
    double lo = 0, hi = 1;
    // Fifty halvings narrow s to about 2^-50. For EaseInEaseOut at t = 0.5, x(0.5) = 0.1575 +
    // 0.2175 + 0.125 = 0.5, so s = 0.5 and y = 0.375 + 0.125 = 0.5.
    for (int i = 0; i < 50; ++i) {
        const double mid = (lo + hi) / 2;
        (bezier(x1, x2, mid) < t ? lo : hi) = mid;
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

double LayerAnimation::activeDuration() const {
    if (std::isinf(repeatCount)) return std::numeric_limits<double>::infinity();
    // Example: duration 0, reversing, repeatCount 2 gives 0.25 × 2 × 2 = 1 s. A repeatCount of 0
    // or below runs once, and 1.5 runs one and a half cycles.
    const double cycle = (duration > 0 ? duration : 0.25) * (autoreverses ? 2 : 1);
    return cycle * (repeatCount > 0 ? double(repeatCount) : 1.0);
}

bool LayerAnimation::hasEndedAt(double layerTime) const {
    // The tolerance lets a time that lands on the end through rounding count as ended. An infinite
    // duration never ends.
    return (layerTime - beginTime) * speed + timeOffset + kTimeResolution >= activeDuration();
}

std::optional<LayerAnimation::Moment> LayerAnimation::momentAt(double layerTime) const {
    const double d = duration > 0 ? duration : 0.25;
    const double cycleLength = d * (autoreverses ? 2 : 1);
    const double active = activeDuration();
    double local = (layerTime - beginTime) * speed + timeOffset;
    const bool holdsStart = fillMode == FillMode::Backwards || fillMode == FillMode::Both;
    const bool holdsEnd = fillMode == FillMode::Forwards || fillMode == FillMode::Both;
    if (local < 0) {
        if (!holdsStart) return std::nullopt;
        local = 0;
    }
    long long cycle = 0;
    double within = 0;
    // Example: duration 1, reversing, repeatCount 1.5 gives cycleLength 2 and active 3. Past the
    // end, a forwards fill gives cycles 1.5, so cycle 1 and within 1, holding p = 1.
    if (local + kTimeResolution >= active) {
        if (!holdsEnd) return std::nullopt;
        // The end of the last repetition, whole or cut short.
        const double cycles = active / cycleLength;
        cycle = std::max(0LL, (long long)(std::ceil(cycles)) - 1);
        within = active - double(cycle) * cycleLength;
    } else {
        cycle = (long long)(std::floor(local / cycleLength));
        within = local - double(cycle) * cycleLength;
    }
    double p = within / d;
    // Only a reversing cycle passes 1. At within 1.5 of a 1 s duration, p = 2 − 1.5 = 0.5.
    if (p > 1) p = 2 - p;  // on its way back
    p = std::clamp(p, 0.0, 1.0);
    if (timingFunction) p = timingCurveValue(*timingFunction, p);
    return Moment{p, cycle};
}

std::optional<double> KeyframeAnimation::valueAt(double progress) const {
    if (values.empty()) return std::nullopt;
    if (values.size() == 1) return values.front();
    // Example: values {0, 10, 30} at progress 0.75 give position 1.5, i = 1, and 10 + 20 × 0.5 =
    // 20.
    const double position = std::clamp(progress, 0.0, 1.0) * double(values.size() - 1);
    // At progress 1, i stays one below the last index, so values[i + 1] is the last value and
    // within is 1.
    const std::size_t i = std::min(values.size() - 2, std::size_t(position));
    const double within = position - double(i);
    return values[i] + (values[i + 1] - values[i]) * within;
}

std::shared_ptr<LayerAnimation> AnimationGroup::copy() const {
    // The copy constructor shares the child pointers, so each child is replaced by its own copy.
    // Null entries stay null.
    auto group = std::make_shared<AnimationGroup>(*this);
    for (auto& animation : group->animations)
        if (animation) animation = animation->copy();
    return group;
}

bool TransitionAnimation::isKnownType(const QString& type) {
    using namespace TransitionType;
    for (QLatin1String known : {kFade, kMoveIn, kPush, kReveal, kCube, kFlip, kPageCurl, kPageUnCurl, kRipple,
                                kSuck, kCameraIrisOpen, kCameraIrisClose})
        if (type == known) return true;
    return false;
}

}  // namespace ui
