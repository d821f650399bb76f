/*
 * Drives the layer and view animation helpers on a simulated clock and checks both what they
 * install and what the layer shows over time. advance moves the test clock, so presentation
 * transforms, speed and transitionInPlay can be read at chosen instants, and Animation::records
 * logs each view animation block, cleared before the tests that count them. Model values such as
 * frame, alpha and transform are read right after each call, while presentation values show the
 * animation in play.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "support/TestEnvironment.h"
#include "views/ViewAnimation.h"
#include "views/ViewLayer.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>
#include <numbers>

using namespace ui;
using testing_support::advance;

namespace {

constexpr double kPi = std::numbers::pi;

// The turn about the screen's axis that the layer shows now, as a transform to compare.
Transform3D turnOf(double angle) {
    return Transform3D::rotation(angle, 0, 0, 1);
}

}  // namespace

// The spin is one keyless basic animation on the transform, from identity to a half turn about z,
// cumulative so each repeat starts where the last ended, repeating without end and kept on
// completion; the layer is also set to rasterise at scale 2.
TEST(ViewLayer, TheSpinIsAnEndlessCumulativeHalfTurnOnARasterisedLayer) {
    View view(Rect{0, 0, 40, 40});
    ViewLayer::startRotationAnimatingWithDuration(view, 2);

    const auto all = view.layer().animations();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(view.layer().animationKeys().empty()) << "added without a key";
    const auto* spin = dynamic_cast<const BasicAnimation*>(all[0].get());
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->keyPath, QStringLiteral("transform"));
    EXPECT_EQ(std::get<Transform3D>(*spin->fromValue), Transform3D::identity());
    EXPECT_EQ(std::get<Transform3D>(*spin->toValue), turnOf(kPi));
    EXPECT_EQ(spin->duration, 2);
    EXPECT_TRUE(spin->cumulative);
    EXPECT_TRUE(std::isinf(spin->repeatCount));
    EXPECT_FALSE(spin->removedOnCompletion);
    EXPECT_TRUE(view.layer().shouldRasterize());
    EXPECT_EQ(view.layer().rasterizationScale(), 2);
}

// With a 2 s half turn the angle is running time over 2 times π: 0.5 s gives π/4, 0.5 s more after
// resuming gives π/2, a whole 2 s repeat adds π, and 0.25 s adds π/8, while time spent paused adds
// nothing and speed reads 0.
TEST(ViewLayer, PauseFreezesTheTurnAndResumeGoesOnFromWhereItStood) {
    View view(Rect{0, 0, 40, 40});
    const auto pause = [&] { ViewLayer::pauseAnimating(view); };
    const auto resume = [&] { ViewLayer::resumeAnimating(view); };
    ViewLayer::startRotationAnimatingWithDuration(view, 2);
    struct Step {
        const char* what;
        std::function<void()> act;
        double wait;
        double angle;  // what the layer shows after the wait
        double speed;
    } steps[] = {
        {"a quarter of the first half turn", nullptr, 0.5, kPi / 4, 1},
        {"paused: still", pause, 3, kPi / 4, 0},
        {"resumed: on from there", resume, 0.5, kPi / 2, 1},
        {"the second half turn goes on from the first one's end", nullptr, 2, kPi + kPi / 2, 1},
        {"paused in the second half turn", pause, 10, kPi + kPi / 2, 0},
        {"resumed again", resume, 0.25, kPi + kPi / 2 + kPi / 8, 1},
    };
    for (const Step& s : steps) {
        // The action runs before the wait, so each row reads the layer after pausing or resuming
        // and then letting time pass.
        if (s.act) s.act();
        advance(platform::Seconds(s.wait));
        EXPECT_TRUE(view.layer().presentationTransform().isNear(turnOf(s.angle), 1e-6)) << s.what;
        EXPECT_EQ(view.layer().speed(), s.speed) << s.what;
    }
    // pauseAnimating stores the layer's time in timeOffset, and resumeAnimating has to zero it and
    // move beginTime so that the 4 s spent paused drop out of the running time.
    pause();
    const double pausedAt = view.layer().timeOffset();
    advance(platform::Seconds(4));
    resume();
    EXPECT_EQ(view.layer().timeOffset(), 0);
    EXPECT_DOUBLE_EQ(view.layer().beginTime(), currentMediaTime() - pausedAt) << "the time since the pause";

    // Stopping removes the spin even though it is kept on completion, and the layer then shows no
    // turn at all.
    ViewLayer::stopRotationAnimating(view);
    EXPECT_TRUE(view.layer().animations().empty());
    EXPECT_TRUE(view.layer().presentationTransform().isIdentity());
}

// A second start on a paused layer puts speed and timeOffset back as resuming does, then adds
// another keyless spin beside the old one, hence two animations; one second into the new 2 s half
// turn is π/2.
TEST(ViewLayer, StartingOnAPausedLayerResumesIt) {
    View view(Rect{0, 0, 40, 40});
    ViewLayer::startRotationAnimatingWithDuration(view, 2);
    advance(platform::Seconds(0.5));
    ViewLayer::pauseAnimating(view);
    advance(platform::Seconds(1));
    ViewLayer::startRotationAnimatingWithDuration(view, 2);
    EXPECT_EQ(view.layer().speed(), 1);
    EXPECT_EQ(view.layer().timeOffset(), 0);
    EXPECT_EQ(view.layer().animations().size(), 2u);
    advance(platform::Seconds(1));
    EXPECT_TRUE(view.layer().presentationTransform().isNear(turnOf(kPi / 2), 1e-6))
        << "the new spin, a second after the start, shows over the old";
}

// reflectImage returns the view it was given and adds two sublayers holding the image: one at the
// frame passed in and one just below it at y 5 + 20 = 25, turned a half turn about the x axis, at
// the given opacity and masked by a vertical gradient.
TEST(ViewLayer, AReflectionIsTheImageTurnedOverBelowItFadingAway) {
    // Red above blue: the reflection shows blue against the image's bottom edge.
    QImage pixels(20, 20, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::blue);
    QPainter(&pixels).fillRect(0, 0, 20, 10, Qt::red);
    const Image image = Image::fromQImage(pixels, 1);
    View view(Rect{0, 0, 40, 60});
    EXPECT_EQ(&ViewLayer::reflectImage(image, {10, 5, 20, 20}, 0.5, view), &view);

    const auto& layers = view.layer().sublayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->frame(), (Rect{10, 5, 20, 20}));
    EXPECT_EQ(layers[0]->contents(), image);
    EXPECT_EQ(layers[1]->frame(), (Rect{10, 25, 20, 20}));
    EXPECT_EQ(layers[1]->contents(), image);
    EXPECT_TRUE(layers[1]->transform().isNear(Transform3D::rotation(kPi, 1, 0, 0)));
    EXPECT_EQ(layers[1]->opacity(), 0.5);
    // The mask runs from clear at 0.6 of its height to white at the end; with the layer turned
    // over, the white end meets the image's bottom edge and the clear part covers the reflection's
    // far end.
    const auto* fade = dynamic_cast<const GradientLayer*>(layers[1]->mask().get());
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->frame(), (Rect{0, 0, 20, 20}));
    EXPECT_EQ(fade->colors(), (std::vector<Color>{Color::clear(), Color::whiteColor()}));
    EXPECT_EQ(fade->startPoint(), (Point{0.5, 0.6}));
    EXPECT_EQ(fade->endPoint(), (Point{0.5, 1.0}));

    const QImage shot = snapshot(view, 1);  // on white
    // Column 20 is 10 pixels into the image; row 6 falls in its red top half and row 24 is its
    // last blue row.
    EXPECT_EQ(shot.pixelColor(20, 6), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(20, 24), QColor(Qt::blue));
    // Row 25 is the reflection's first row, the image's last blue row flipped up, drawn at half
    // opacity over white: blue stays near 255 while red comes to about 255 × 0.5 ≈ 128.
    const QColor underEdge = shot.pixelColor(20, 25);
    EXPECT_GT(underEdge.blue(), 250) << "the image's bottom row, turned over";
    EXPECT_NEAR(underEdge.red(), 128, 12) << "at half opacity";
    // Row 38 is 13 of the reflection's 20 rows down, past where the mask has gone clear.
    EXPECT_EQ(shot.pixelColor(20, 38), QColor(Qt::white)) << "faded out before the reflection's end";
}

// Each helper adds one keyless transition of a fixed type, subtype, duration and curve, held
// forwards; ripple and suck carry fromRight though no subtype is passed, and the camera effect
// takes its type straight from the string given.
TEST(ViewAnimation, TransitionsAsATable) {
    struct Case {
        const char* name;
        std::function<void(View&)> play;
        QString type;
        QString subtype;
        double duration;
        MediaTimingFunction curve;
    } cases[] = {
        {"fade", [](View& v) { ViewAnimation::animationFade(v); }, "fade", "", 0.55,
         MediaTimingFunction::EaseInEaseOut},
        {"reveal", [](View& v) { ViewAnimation::animationReveal(v, TransitionSubtype::kFromTop); }, "reveal",
         "fromTop", 0.55, MediaTimingFunction::EaseIn},
        {"push", [](View& v) { ViewAnimation::animationPush(v, TransitionSubtype::kFromLeft); }, "push",
         "fromLeft", 0.55, MediaTimingFunction::EaseOut},
        {"move", [](View& v) { ViewAnimation::animationMove(v, TransitionSubtype::kFromBottom); }, "moveIn",
         "fromBottom", 0.55, MediaTimingFunction::EaseOut},
        {"flip", [](View& v) { ViewAnimation::animationFlip(v, TransitionSubtype::kFromRight); }, "oglFlip",
         "fromRight", 0.85, MediaTimingFunction::EaseOut},
        {"curl", [](View& v) { ViewAnimation::animationCurl(v, TransitionSubtype::kFromTop); }, "pageCurl",
         "fromTop", 0.55, MediaTimingFunction::EaseOut},
        {"uncurl", [](View& v) { ViewAnimation::animationUnCurl(v, TransitionSubtype::kFromBottom); },
         "pageUnCurl", "fromBottom", 0.55, MediaTimingFunction::EaseOut},
        {"cube", [](View& v) { ViewAnimation::animationCube(v, TransitionSubtype::kFromLeft); }, "cube",
         "fromLeft", 0.55, MediaTimingFunction::EaseOut},
        {"ripple", [](View& v) { ViewAnimation::animationRippleEffect(v); }, "rippleEffect", "fromRight",
         0.55, MediaTimingFunction::EaseOut},
        {"suck", [](View& v) { ViewAnimation::animationSuckEffect(v); }, "suckEffect", "fromRight", 0.55,
         MediaTimingFunction::EaseOut},
        {"camera", [](View& v) { ViewAnimation::animationCameraEffect(v, "cameraIrisHollowOpen"); },
         "cameraIrisHollowOpen", "", 0.55, MediaTimingFunction::EaseOut},
    };
    for (const Case& c : cases) {
        // Not on screen: nothing shows, nothing fails.
        View view(Rect{0, 0, 100, 100});
        c.play(view);
        const auto all = view.layer().animations();
        ASSERT_EQ(all.size(), 1u) << c.name;
        EXPECT_TRUE(view.layer().animationKeys().empty()) << c.name;
        const auto* t = dynamic_cast<const TransitionAnimation*>(all[0].get());
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->type, c.type) << c.name;
        EXPECT_EQ(t->subtype, c.subtype) << c.name;
        EXPECT_EQ(t->duration, c.duration) << c.name;
        EXPECT_EQ(t->timingFunction, c.curve) << c.name;
        EXPECT_EQ(t->fillMode, FillMode::Forwards) << c.name;
        // Halfway through its duration the transition is still playing; after the other half it
        // has ended and the layer has dropped it.
        advance(platform::Seconds(c.duration / 2));
        EXPECT_TRUE(view.layer().transitionInPlay()) << c.name;
        advance(platform::Seconds(c.duration / 2));
        EXPECT_FALSE(view.layer().transitionInPlay()) << c.name;
        EXPECT_TRUE(view.layer().animations().empty()) << c.name << ": removed once done";
    }

    // An unknown camera name still adds the animation, which is still listed 0.2 s later, but the
    // layer plays nothing for it.
    View view(Rect{0, 0, 100, 100});
    ViewAnimation::animationCameraEffect(view, QStringLiteral("noSuchCamera"));
    advance(platform::Seconds(0.2));
    EXPECT_EQ(view.layer().animations().size(), 1u);
    EXPECT_FALSE(view.layer().transitionInPlay()) << "a type the toolkit does not know plays nothing";
}

// The group, stored under the key animationGroup, runs a turn of 4π about z and a shrink to scale
// 0 together over 0.75 s, then plays them once more in reverse because it autoreverses.
TEST(ViewAnimation, TurnAndShrinkGoesThereAndBackUnderItsKey) {
    View view(Rect{0, 0, 100, 100});
    ViewAnimation::animationRotateAndScaleDownUp(view);
    const auto* group = dynamic_cast<const AnimationGroup*>(
        view.layer().animationForKey(QStringLiteral("animationGroup")).get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->duration, 0.75);
    EXPECT_TRUE(group->autoreverses);
    EXPECT_EQ(group->repeatCount, 1);
    ASSERT_EQ(group->animations.size(), 2u);
    const auto* turn = dynamic_cast<const BasicAnimation*>(group->animations[0].get());
    const auto* shrink = dynamic_cast<const BasicAnimation*>(group->animations[1].get());
    ASSERT_TRUE(turn && shrink);
    EXPECT_EQ(turn->keyPath, QStringLiteral("transform.rotation.z"));
    EXPECT_EQ(std::get<double>(*turn->toValue), 4 * kPi);
    EXPECT_EQ(shrink->keyPath, QStringLiteral("transform.scale"));
    EXPECT_EQ(std::get<double>(*shrink->toValue), 0);
    for (const auto* member : {turn, shrink}) {
        EXPECT_EQ(member->duration, 0.75);
        EXPECT_EQ(member->timingFunction, MediaTimingFunction::EaseInEaseOut);
    }

    // Halfway out and halfway back: two turns' worth of nothing, at half the size.
    const Transform3D half = Transform3D::scale(0.5, 0.5, 0.5);
    // 0.375 s is the midpoint of the 0.75 s outward leg, and the symmetric ease-in-ease-out curve
    // maps that to half of each value.
    advance(platform::Seconds(0.375));
    EXPECT_TRUE(view.layer().presentationTransform().isNear(half, 1e-6));
    // At 1.125 s the group is 0.375 s into its reversed leg, the same point mirrored.
    advance(platform::Seconds(0.75));
    EXPECT_TRUE(view.layer().presentationTransform().isNear(half, 1e-6));
    // At 1.5 s both legs are done and the group is gone from the layer.
    advance(platform::Seconds(0.375));
    EXPECT_FALSE(view.layer().animationForKey(QStringLiteral("animationGroup"))) << "once, then gone";
}

// The helper shrinks the view's transform to 0.001 in a 0.75 s view animation while a 0.45 s layer
// animation turns it a half turn about the tilted axis 0.70, 0.40, 0.80; when the shrink ends, a
// second 0.75 s block brings the transform back to identity.
TEST(ViewAnimation, ShrinkWithATurnInDepthThenGrowBack) {
    auto view = std::make_shared<View>(Rect{0, 0, 100, 100});
    Animation::clearRecords();
    ViewAnimation::animationRotateAndScaleEffects(*view);
    EXPECT_EQ(view->transform(), AffineTransform::scale(0.001, 0.001));
    ASSERT_EQ(Animation::records().size(), 1u);
    EXPECT_EQ(Animation::records()[0]->duration, 0.75);
    const auto all = view->layer().animations();
    ASSERT_EQ(all.size(), 1u);
    const auto* turn = dynamic_cast<const BasicAnimation*>(all[0].get());
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->keyPath, QStringLiteral("transform"));
    EXPECT_EQ(std::get<Transform3D>(*turn->toValue), Transform3D::rotation(kPi, 0.70, 0.40, 0.80));
    EXPECT_EQ(turn->duration, 0.45);
    EXPECT_EQ(turn->repeatCount, 1);

    // At 0.45 s the layer turn has finished and been removed; 0.3 s more reaches the end of the
    // 0.75 s shrink, which starts the grow-back block.
    advance(platform::Seconds(0.45));
    EXPECT_TRUE(view->layer().animations().empty());
    advance(platform::Seconds(0.3));
    ASSERT_EQ(Animation::records().size(), 2u) << "grows back once the shrinking ends";
    EXPECT_EQ(Animation::records()[1]->duration, 0.75);
    EXPECT_TRUE(view->transform().isIdentity());
}

// animationBounce sets frame and alpha to their final values, alpha raised from 0.2 to 1, in one
// 0.75 s block, while the presentation frame still shows where the growth starts.
TEST(ViewAnimation, BouncesAsViewAnimations) {
    View view(Rect{40, 60, 100, 80});
    view.setAlpha(0.2);
    Animation::clearRecords();
    ViewAnimation::animationBounce(view);
    ASSERT_EQ(Animation::records().size(), 1u);
    EXPECT_EQ(Animation::records()[0]->duration, 0.75);
    EXPECT_EQ(view.frame(), (Rect{40, 60, 100, 80})) << "back where it was";
    EXPECT_EQ(view.alpha(), 1);
    EXPECT_EQ(view.presentationFrame(), (Rect{160, 240, 0, 0})) << "grows from nothing at (160, 240)";

    // records() keeps every block since the clear, so back() is the one just made; bounce-in sets
    // alpha 0.8 and scale 0.1 in a near-instant 0.0001 s block, and bounce-out returns them to 1
    // and identity over 0.73 s.
    ViewAnimation::animationBounceIn(view);
    EXPECT_EQ(Animation::records().back()->duration, 0.0001);
    EXPECT_EQ(view.alpha(), 0.8);
    EXPECT_EQ(view.transform(), AffineTransform::scale(0.1, 0.1));
    ViewAnimation::animationBounceOut(view);
    EXPECT_EQ(Animation::records().back()->duration, 0.73);
    EXPECT_EQ(view.alpha(), 1);
    EXPECT_TRUE(view.transform().isIdentity());
}
