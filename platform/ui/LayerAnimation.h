// The animations a layer carries, as the platform describes them: a basic animation of one key path
// between two values, a group of animations on one clock, and a transition that shows a layer's new
// state with a ready-made effect. Each has the platform's media timing: a begin time in its layer's
// time (0: the moment it is added), a duration (0: the default 0.25 s), a speed, a time offset,
// repeats (an infinite count repeats without end), reversal, a fill mode and whether it leaves the
// layer once done. A layer keeps its own copy of what it is given. Main thread only.
#pragma once

#include "Transform3D.h"

#include <QLatin1String>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace ui {

// The clock of layer timing: the app clock's seconds, read by every layer in the same way.
double currentMediaTime();

// A value an animation moves between: a number (an angle, a scale, an opacity) or a whole transform.
using AnimationValue = std::variant<double, Transform3D>;

// What the layer shows outside the animation's active time: nothing (removed), its end (forwards),
// its start (backwards) or both.
enum class FillMode { Removed, Forwards, Backwards, Both };

// The platform's named pacing curves; an animation without one runs evenly.
enum class MediaTimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

// The curve's value at `t` from 0 to 1: the cubic Bézier curve the platform names.
double timingCurveValue(MediaTimingFunction function, double t);

struct LayerAnimation {
    virtual ~LayerAnimation() = default;
    virtual std::shared_ptr<LayerAnimation> copy() const = 0;

    double beginTime = 0;
    double duration = 0;
    double speed = 1;
    double timeOffset = 0;
    float repeatCount = 0;  // 0 runs once; infinity repeats without end
    bool autoreverses = false;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    std::optional<MediaTimingFunction> timingFunction;

    // Where the animation stands at a time of its layer: how far through its current cycle, paced by
    // its curve and turned back on the way home (0 to 1), and which repetition it is in.
    struct Moment {
        double progress = 0;
        long long cycle = 0;
    };
    // None while it shows nothing: before it begins or after it ends, unless its fill holds it.
    std::optional<Moment> momentAt(double layerTime) const;
    // Its whole run in its own time: the duration × repeats (× 2 when it reverses); infinite when it
    // repeats without end.
    double activeDuration() const;
    // Past its active duration at that time of its layer.
    bool hasEndedAt(double layerTime) const;

  protected:
    LayerAnimation() = default;
    LayerAnimation(const LayerAnimation&) = default;
};

// Moves one key path ("transform", "transform.rotation.z", "transform.scale", "opacity", …) from
// `fromValue` to `toValue`; a missing value is the layer's own. A cumulative animation starts each
// repetition where the last one ended.
struct BasicAnimation final : LayerAnimation {
    BasicAnimation() = default;
    explicit BasicAnimation(QString path) : keyPath(std::move(path)) {}
    std::shared_ptr<LayerAnimation> copy() const override { return std::make_shared<BasicAnimation>(*this); }

    QString keyPath;
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    bool cumulative = false;
};

// Moves one key path that takes a number ("transform.rotation", "opacity", …) through `values`,
// which stand evenly apart in time, in a straight line from each to the next.
struct KeyframeAnimation final : LayerAnimation {
    KeyframeAnimation() = default;
    explicit KeyframeAnimation(QString path) : keyPath(std::move(path)) {}
    std::shared_ptr<LayerAnimation> copy() const override {
        return std::make_shared<KeyframeAnimation>(*this);
    }

    QString keyPath;
    std::vector<double> values;

    // The value `progress` (0 to 1) of the way through; none without values.
    std::optional<double> valueAt(double progress) const;
};

// Animations that run on the group's clock: their times count from the group's start and they end
// with it.
struct AnimationGroup final : LayerAnimation {
    std::shared_ptr<LayerAnimation> copy() const override;

    std::vector<std::shared_ptr<LayerAnimation>> animations;
};

// The platform's transition types and directions. Types other than these are kept on the layer but
// show nothing, as the platform shows nothing for a type it does not know.
namespace TransitionType {
inline constexpr QLatin1String kFade("fade");
inline constexpr QLatin1String kMoveIn("moveIn");
inline constexpr QLatin1String kPush("push");
inline constexpr QLatin1String kReveal("reveal");
inline constexpr QLatin1String kCube("cube");
inline constexpr QLatin1String kFlip("oglFlip");
inline constexpr QLatin1String kPageCurl("pageCurl");
inline constexpr QLatin1String kPageUnCurl("pageUnCurl");
inline constexpr QLatin1String kRipple("rippleEffect");
inline constexpr QLatin1String kSuck("suckEffect");
inline constexpr QLatin1String kCameraIrisOpen("cameraIrisHollowOpen");
inline constexpr QLatin1String kCameraIrisClose("cameraIrisHollowClose");
}  // namespace TransitionType

namespace TransitionSubtype {
inline constexpr QLatin1String kFromLeft("fromLeft");
inline constexpr QLatin1String kFromRight("fromRight");
inline constexpr QLatin1String kFromTop("fromTop");
inline constexpr QLatin1String kFromBottom("fromBottom");
}  // namespace TransitionSubtype

// Shows the layer's state as it is now with an effect of a type and a direction.
struct TransitionAnimation final : LayerAnimation {
    std::shared_ptr<LayerAnimation> copy() const override {
        return std::make_shared<TransitionAnimation>(*this);
    }
    static bool isKnownType(const QString& type);

    QString type = TransitionType::kFade;
    QString subtype;  // empty: the type's own direction
};

// A transition the layer shows at this moment.
struct TransitionMoment {
    QString type;
    QString subtype;
    double progress = 0;  // paced by the transition's curve
};

}  // namespace ui
