/*
 * Tests of 3-D transforms, media timing and layer animations. The tests check `Transform3D`
 * rotation, interpolation, powers and inversion, and the progress and cycle that `momentAt`
 * derives from duration, repeats, reversal and fill mode. They cover how layers keep, replace and
 * drop animations by key, and how a layer's time follows its parents' speed and begin time.
 * Keyframe and transition animations are read back while they run. The last tests check what
 * snapshots draw for animated transforms and alpha masks. `advance` moves the test clock that all
 * running animations read.
 */
#include "platform/ui/GradientLayer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace ui;
using testing_support::advance;

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

TEST(Transform3D, TurnsShowFlatAndInterpolateAlongTheShorterArc) {
    // A half turn about x shows as a mirror image top to bottom; about z as a turn of the plane.
    EXPECT_EQ(Transform3D::rotation(kPi, 1, 0, 0).affine().a, 1);
    EXPECT_NEAR(Transform3D::rotation(kPi, 1, 0, 0).affine().d, -1, 1e-12);
    EXPECT_TRUE(
        Transform3D::rotation(kPi / 2, 0, 0, 1)
            .isNear(Transform3D().applyingKeyPath(QStringLiteral("transform.rotation.z"), kPi / 2).value()));
    const AffineTransform flat = Transform3D::rotation(kPi / 2, 0, 0, 1).affine();
    EXPECT_NEAR(flat.apply({1, 0}).y, 1, 1e-12) << "turns as the view's own transform turns";

    const Transform3D half = Transform3D::rotation(kPi, 0, 0, 1);
    // A quarter of the way from identity to a half turn is π/4. This is the rotation that
    // interpolation yields.
    EXPECT_TRUE(Transform3D().interpolated(half, 0.25).isNear(Transform3D::rotation(kPi / 4, 0, 0, 1), 1e-9));
    // Interpolating from identity toward a translation-plus-scale is checked against a 1.5 scale
    // concatenated with the full translation.
    const Transform3D moved = Transform3D::translation(10, 0, 0).concat(Transform3D::scale(2, 2, 1));
    EXPECT_TRUE(
        Transform3D()
            .interpolated(moved, 0.5)
            .isNear(Transform3D::scale(1.5, 1.5, 1).concat(Transform3D::translation(10, 0, 0)), 1e-9));

    // Three half turns make 3π, which is the same transform as π.
    EXPECT_TRUE(half.power(3).isNear(half, 1e-9));
    EXPECT_TRUE(moved.concat(*moved.inverted()).isNear(Transform3D(), 1e-12));
    // A zero scale cannot be inverted, so `inverted()` returns an empty optional; an unknown key
    // path such as "opacity" also gives no transform.
    EXPECT_FALSE(Transform3D::scale(0, 1, 1).inverted());
    EXPECT_FALSE(Transform3D().applyingKeyPath(QStringLiteral("opacity"), 1));
}

TEST(LayerAnimation, MediaTimingGivesProgressAndCycleOrNothing) {
    struct Case {
        const char* name;
        double duration;
        float repeats;
        bool reverses;
        FillMode fill;
        double at;
        std::optional<double> progress;
        long long cycle;
    } cases[] = {
        {"halfway", 2, 0, false, FillMode::Removed, 1, 0.5, 0},
        {"a duration of 0 is the default quarter second", 0, 0, false, FillMode::Removed, 0.125, 0.5, 0},
        {"before it begins", 2, 0, false, FillMode::Removed, -1, std::nullopt, 0},
        {"before it begins, held backwards", 2, 0, false, FillMode::Backwards, -1, 0.0, 0},
        {"after its end", 2, 0, false, FillMode::Removed, 2, std::nullopt, 0},
        {"after its end, held forwards", 2, 0, false, FillMode::Forwards, 5, 1.0, 0},
        {"second repetition", 2, 3, false, FillMode::Removed, 5, 0.5, 2},
        {"on its way back", 2, 1, true, FillMode::Removed, 3, 0.5, 0},
        {"reversed and held: back at the start", 2, 1, true, FillMode::Both, 9, 0.0, 0},
        {"half a repetition more, held", 2, 1.5, false, FillMode::Forwards, 9, 0.5, 1},
        {"endless", 2, std::numeric_limits<float>::infinity(), false, FillMode::Removed, 2001, 0.5, 1000},
    };
    for (const Case& c : cases) {
        BasicAnimation a;
        a.duration = c.duration;
        a.repeatCount = c.repeats;
        a.autoreverses = c.reverses;
        a.fillMode = c.fill;
        const auto moment = a.momentAt(c.at);
        ASSERT_EQ(moment.has_value(), c.progress.has_value()) << c.name;
        if (!moment) continue;
        EXPECT_NEAR(moment->progress, *c.progress, 1e-9) << c.name;
        EXPECT_EQ(moment->cycle, c.cycle) << c.name;
    }

    BasicAnimation slow;
    slow.duration = 1;
    slow.beginTime = 10;
    slow.speed = 0.5;
    slow.timeOffset = 0.25;
    // `beginTime`, `speed` and `timeOffset` map the clock to local time before progress is taken.
    EXPECT_NEAR(slow.momentAt(11)->progress, 0.75, 1e-9) << "(11 - 10) × 0.5 + 0.25";

    EXPECT_EQ(timingCurveValue(MediaTimingFunction::EaseIn, 0), 0);
    EXPECT_EQ(timingCurveValue(MediaTimingFunction::EaseInEaseOut, 1), 1);
    EXPECT_LT(timingCurveValue(MediaTimingFunction::EaseIn, 0.5), 0.5);
    EXPECT_GT(timingCurveValue(MediaTimingFunction::EaseOut, 0.5), 0.5);
    EXPECT_NEAR(timingCurveValue(MediaTimingFunction::EaseInEaseOut, 0.5), 0.5, 1e-6);
}

TEST(LayerAnimation, KeysReplaceKeylessAddAndFinishedOnesLeave) {
    Layer layer;
    BasicAnimation fade(QStringLiteral("opacity"));
    fade.fromValue = 1.0;
    fade.toValue = 0.0;
    fade.duration = 1;
    layer.addAnimation(fade, QStringLiteral("fade"));
    fade.toValue = 0.5;
    // Adding under an existing key replaces that animation. An animation added with no key is kept
    // alongside and does not appear in `animationKeys()`.
    layer.addAnimation(fade, QStringLiteral("fade"));
    layer.addAnimation(fade);
    BasicAnimation stays = fade;
    stays.removedOnCompletion = false;
    stays.fillMode = FillMode::Forwards;
    layer.addAnimation(stays, QStringLiteral("stays"));

    EXPECT_EQ(layer.animationKeys(), (std::vector<QString>{QStringLiteral("fade"), QStringLiteral("stays")}));
    EXPECT_EQ(layer.animations().size(), 3u) << "the keyless one is carried too";
    const auto* replaced =
        dynamic_cast<const BasicAnimation*>(layer.animationForKey(QStringLiteral("fade")).get());
    ASSERT_TRUE(replaced);
    EXPECT_EQ(std::get<double>(*replaced->toValue), 0.5);

    advance(platform::Seconds(0.5));
    // Halfway through opacity 1 → 0.5 gives 0.75. The keyless copy has the same values, so the
    // result does not depend on how the two combine.
    EXPECT_NEAR(layer.presentationOpacity(), 0.75, 1e-9);
    advance(platform::Seconds(0.5));
    // At the one-second end both removable animations are dropped. "stays" is kept because
    // `removedOnCompletion` is false.
    EXPECT_EQ(layer.animationKeys(), (std::vector<QString>{QStringLiteral("stays")}));
    EXPECT_NEAR(layer.presentationOpacity(), 0.5, 1e-9) << "held at its end";
    // Animations only change presentation values; `opacity()` still returns the model's 1.
    EXPECT_EQ(layer.opacity(), 1) << "the model value never moved";
    layer.removeAnimationForKey(QStringLiteral("stays"));
    EXPECT_TRUE(layer.animations().empty());
}

TEST(LayerAnimation, ALayerRunsOnItsParentsTime) {
    auto outer = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto inner = std::make_shared<View>(Rect{0, 0, 50, 50});
    outer->addSubview(inner);
    auto sub = std::make_shared<Layer>();
    inner->layer().addSublayer(sub);

    const double now = currentMediaTime();
    // With no speed or begin time set anywhere, a layer's time equals the media clock.
    EXPECT_EQ(sub->convertTime(now, nullptr), now);
    outer->layer().setSpeed(2);
    outer->layer().setBeginTime(now - 10);
    // Speed and begin time set on the outer layer are inherited by the inner one: (now − (now −
    // 10)) × 2 = 20.
    EXPECT_DOUBLE_EQ(inner->layer().convertTime(now, nullptr), 20) << "(now - (now - 10)) × 2";
    EXPECT_DOUBLE_EQ(sub->convertTime(20, &inner->layer()), 20);
    // Converting to the sublayer's time and back returns the inner layer's 20.
    EXPECT_DOUBLE_EQ(inner->layer().convertTime(sub->convertTime(now, nullptr), sub.get()), 20);

    BasicAnimation turn(QStringLiteral("transform.rotation.z"));
    turn.toValue = kPi;
    turn.duration = 4;
    // The turn starts from the current identity transform, since no `fromValue` is set.
    sub->addAnimation(turn);
    advance(platform::Seconds(1));
    // One clock second is two seconds of the outer layer's time, half of the 4 s turn, so the
    // sublayer is at π/2.
    EXPECT_TRUE(sub->presentationTransform().isNear(Transform3D::rotation(kPi / 2, 0, 0, 1), 1e-9))
        << "one second of the clock is two of the outer layer";
}

TEST(LayerAnimation, KeyFramesStandEvenlyApartAndAreJoinedByStraightLines) {
    Layer layer;
    KeyframeAnimation swing(QStringLiteral("transform.rotation"));
    // Three values over 2 s stand at 0, 1 and 2 s; with autoreversal the path runs back over 2–4
    // s.
    swing.values = {0, 1, -1};
    swing.duration = 2;
    swing.autoreverses = true;
    layer.addAnimation(swing, QStringLiteral("swing"));
    KeyframeAnimation fade(QStringLiteral("opacity"));
    fade.values = {1, 0.5};
    fade.duration = 4;
    layer.addAnimation(fade);

    struct Step {
        double after;  // seconds since the last step
        double angle, opacity;
    } steps[] = {
        {0.5, 0.5, 0.9375},    {0.5, 1, 0.875},
        {0.75, -0.5, 0.78125}, {0.375, -0.75, 0.734375},  // on its way back from the last frame
        {1.375, 0.5, 0.5625},
    };
    for (const Step& s : steps) {
        advance(platform::Seconds(s.after));
        EXPECT_TRUE(layer.presentationTransform().isNear(Transform3D::rotation(s.angle, 0, 0, 1), 1e-9))
            << s.angle;
        EXPECT_NEAR(layer.presentationOpacity(), s.opacity, 1e-9);
    }
    // At 4.5 s both animations have ended, and both are removed.
    advance(platform::Seconds(1));
    EXPECT_TRUE(layer.animations().empty());
    // A keyframe animation with no values yields no value at any progress.
    EXPECT_EQ(KeyframeAnimation().valueAt(0.5), std::nullopt) << "no values, nothing to show";
}

TEST(LayerAnimation, TransitionsOfKnownTypesAreInPlayUntilTheyEnd) {
    Layer layer;
    TransitionAnimation push;
    push.type = TransitionType::kPush;
    push.subtype = TransitionSubtype::kFromRight;
    push.duration = 0.5;
    layer.addAnimation(push);
    TransitionAnimation unknown;
    unknown.type = QStringLiteral("noSuchEffect");
    unknown.duration = 2;
    layer.addAnimation(unknown);

    advance(platform::Seconds(0.25));
    const auto moment = layer.transitionInPlay();
    ASSERT_TRUE(moment);
    EXPECT_EQ(moment->type, TransitionType::kPush);
    EXPECT_EQ(moment->subtype, TransitionSubtype::kFromRight);
    // At 0.25 s the 0.5 s push is halfway through.
    EXPECT_NEAR(moment->progress, 0.5, 1e-9);
    advance(platform::Seconds(0.25));
    // At 0.5 s the push has ended and been removed. The unknown type runs until 2 s, yet reports
    // no transition, and it is the one animation left.
    EXPECT_FALSE(layer.transitionInPlay()) << "an unknown type shows nothing while it runs";
    EXPECT_EQ(layer.animations().size(), 1u);
}

TEST(LayerDrawing, AViewDrawsItsLayersAnimatedTurnAndItsSublayersPictures) {
    // Red on the left half: a half turn of the view's layer shows it on the right.
    auto view = std::make_shared<View>(Rect{0, 0, 20, 10});
    view->setBackgroundColor(Color::blueColor());
    auto red = std::make_shared<Layer>();
    red->setFrame({0, 0, 10, 10});
    // A 1×1 red image stretched over the 10×10 sublayer fills the left half of the 20×10 view.
    red->setContents(Image::filled(Color::redColor(), {1, 1}));
    view->layer().addSublayer(red);
    EXPECT_EQ(snapshot(*view, 1).pixelColor(2, 5), QColor(Qt::red));

    BasicAnimation turn(QStringLiteral("transform"));
    turn.toValue = Transform3D::rotation(kPi, 0, 0, 1);
    turn.duration = 1;
    turn.fillMode = FillMode::Forwards;
    turn.removedOnCompletion = false;
    view->layer().addAnimation(turn);
    advance(platform::Seconds(1));
    const QImage shot = snapshot(*view, 1);
    // Held at its end, the half turn about the view's centre moves the red half to the right (x
    // 17) and shows blue on the left.
    EXPECT_EQ(shot.pixelColor(17, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(2, 5), QColor(Qt::blue));
}

TEST(LayerDrawing, AMaskCutsOutByItsAlpha) {
    auto view = std::make_shared<View>(Rect{0, 0, 10, 40});
    auto picture = std::make_shared<Layer>();
    picture->setFrame({0, 0, 10, 40});
    picture->setBackgroundColor(Color::greenColor());
    auto mask = std::make_shared<GradientLayer>();
    mask->setFrame({0, 0, 10, 40});
    mask->setColors({Color::clear(), Color::whiteColor()});
    // The mask is fully clear down to half height (y 20 of 40) and then fades in to opaque white
    // at the bottom.
    mask->setLocations({0.5, 1.0});
    picture->setMask(mask);
    view->layer().addSublayer(picture);
    const QImage shot = snapshot(*view, 1);
    // Snapshots stand on white.
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::white)) << "cut out down to the start";
    EXPECT_LT(shot.pixelColor(5, 30).red(), 200) << "coming in";
    EXPECT_LT(shot.pixelColor(5, 38).red(), 30) << "nearly all there at the end";
    EXPECT_EQ(shot.pixelColor(5, 38).green(), 255);
}

TEST(LayerDrawing, WhatALayersTurnUncoversStillShowsWhatLiesBeneath) {
    auto parent = std::make_shared<View>(Rect{0, 0, 40, 40});
    parent->setBackgroundColor(Color::blueColor());
    auto square = std::make_shared<View>(Rect{10, 10, 20, 20});
    square->setBackgroundColor(Color::redColor());
    parent->addSubview(square);
    BasicAnimation turn(QStringLiteral("transform.rotation.z"));
    turn.toValue = kPi / 4;
    turn.duration = 1;
    turn.fillMode = FillMode::Forwards;
    turn.removedOnCompletion = false;
    square->layer().addAnimation(turn);
    advance(platform::Seconds(1));
    const QImage shot = snapshot(*parent, 1);
    // The π/4 turn is about the square's centre (20, 20), so the centre stays red. The corner
    // point (11, 11) lies about 12.7 from the centre, along what is now an edge normal where the
    // square reaches only 10, so the parent's blue shows there.
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(11, 11), QColor(Qt::blue)) << "the corner the turned square left";
}
