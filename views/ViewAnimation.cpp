/*
 * Plays ready-made effects on a view. Transitions go through addTransition with a forwards fill
 * and an ease-out curve unless another is given. The turn and scale effects either add layer
 * animations directly or change view properties inside an animation block on the app's clock, and
 * one of them chains a second animation from the first one's completion.
 */
#include "views/ViewAnimation.h"

#include "platform/ui/Animation.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/View.h"

#include <memory>
#include <numbers>

namespace ViewAnimation {

namespace {

// Transitions last 0.55 s, a flip 0.85 s, and the turn, scale and bounce effects 0.75 s.
constexpr double kTransitionSeconds = 0.55;
constexpr double kFlipSeconds = 0.85;
constexpr double kTurnAndScaleSeconds = 0.75;
constexpr double kPi = std::numbers::pi;

void addTransition(ui::View& view, const QString& type, const QString& subtype, double seconds,
                   ui::MediaTimingFunction curve = ui::MediaTimingFunction::EaseOut) {
    ui::TransitionAnimation transition;
    transition.type = type;
    transition.subtype = subtype;
    transition.duration = seconds;
    transition.timingFunction = curve;
    transition.fillMode = ui::FillMode::Forwards;
    view.layer().addAnimation(transition);
}

void scaleAndFade(ui::View& view, double seconds, double alpha, double scale) {
    // The new alpha and scale are set inside the block, so they animate from whatever they are now
    // over `seconds`.
    ui::Animation::animate(seconds, [&] {
        view.setAlpha(alpha);
        view.setTransform(ui::AffineTransform::scale(scale, scale));
    });
}

}  // namespace

void animationFade(ui::View& view) {
    addTransition(view, ui::TransitionType::kFade, QString(), kTransitionSeconds,
                  ui::MediaTimingFunction::EaseInEaseOut);
}

void animationReveal(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kReveal, direction, kTransitionSeconds,
                  ui::MediaTimingFunction::EaseIn);
}

void animationPush(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kPush, direction, kTransitionSeconds);
}

void animationMove(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kMoveIn, direction, kTransitionSeconds);
}

void animationFlip(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kFlip, direction, kFlipSeconds);
}

void animationCurl(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kPageCurl, direction, kTransitionSeconds);
}

void animationUnCurl(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kPageUnCurl, direction, kTransitionSeconds);
}

void animationCube(ui::View& view, const QString& direction) {
    addTransition(view, ui::TransitionType::kCube, direction, kTransitionSeconds);
}

void animationRippleEffect(ui::View& view) {
    addTransition(view, ui::TransitionType::kRipple, ui::TransitionSubtype::kFromRight, kTransitionSeconds);
}

void animationSuckEffect(ui::View& view) {
    addTransition(view, ui::TransitionType::kSuck, ui::TransitionSubtype::kFromRight, kTransitionSeconds);
}

void animationCameraEffect(ui::View& view, const QString& type) {
    addTransition(view, type, QString(), kTransitionSeconds);
}

void animationRotateAndScaleDownUp(ui::View& view) {
    ui::BasicAnimation turn(QStringLiteral("transform.rotation.z"));
    // 4π is two full turns about z; the scale runs down to 0.
    turn.toValue = 4 * kPi;
    ui::BasicAnimation shrink(QStringLiteral("transform.scale"));
    shrink.toValue = 0.0;
    ui::AnimationGroup group;
    for (ui::BasicAnimation* member : {&turn, &shrink}) {
        member->duration = kTurnAndScaleSeconds;
        member->timingFunction = ui::MediaTimingFunction::EaseInEaseOut;
        // Each member is copied into the group, so the locals may go when the function returns.
        group.animations.push_back(member->copy());
    }
    group.duration = kTurnAndScaleSeconds;
    // Autoreversing with one repeat runs 0.75 s out and 0.75 s back; with no fill mode, the layer
    // then shows its model values again.
    group.autoreverses = true;
    group.repeatCount = 1;
    view.layer().addAnimation(group, QStringLiteral("animationGroup"));
}

void animationRotateAndScaleEffects(ui::View& view) {
    // The completion holds only a weak pointer, so it neither keeps the view alive nor touches a
    // destroyed one.
    std::weak_ptr<ui::View> weak = view.weak_from_this();
    ui::Animation::animate(
        kTurnAndScaleSeconds,
        [&] {
            // The scale to 0.001 animates over 0.75 s while the 3D half turn about the axis (0.70,
            // 0.40, 0.80) lasts 0.45 s.
            view.setTransform(ui::AffineTransform::scale(0.001, 0.001));
            ui::BasicAnimation turn(QStringLiteral("transform"));
            turn.toValue = ui::Transform3D::rotation(kPi, 0.70, 0.40, 0.80);
            turn.duration = 0.45;
            turn.repeatCount = 1;
            view.layer().addAnimation(turn);
        },
        [weak](bool) {
            // Once the shrink ends, the view grows back to scale 1 over a further 0.75 s.
            if (auto grown = weak.lock())
                ui::Animation::animate(kTurnAndScaleSeconds,
                                       [&] { grown->setTransform(ui::AffineTransform::scale(1, 1)); });
        });
}

void animationBounceIn(ui::View& view) {
    // A duration of 0.0001 s makes the change effectively immediate.
    scaleAndFade(view, 0.0001, 0.8, 0.1);
}

void animationBounceOut(ui::View& view) {
    // Setting a scale of 1 replaces the whole transform, so any rotation left on the view is
    // cleared too.
    scaleAndFade(view, 0.73, 1, 1);
}

void animationBounce(ui::View& view) {
    // The current bounds and centre are saved first, since the next lines overwrite them before
    // the animation restores them.
    const ui::Rect bounds = view.bounds();
    const ui::Point center = view.center();
    // An empty frame at (160, 240), from which the view grows back.
    view.setCenter({160, 240});
    view.setBounds({});
    ui::Animation::animate(kTurnAndScaleSeconds, [&] {
        view.setAlpha(1);
        view.setBounds(bounds);
        view.setCenter(center);
    });
}

}  // namespace ViewAnimation
