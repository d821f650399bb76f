// Ready-made effects a screen may play on a view: layer transitions (fade, push, reveal, flip, curl,
// cube and the like) that show the view's new state, and a few turn, scale and bounce animations.
// Each starts at once on the view's layer or as a view animation on the app's clock and reports
// nothing when it ends; on a view that is not on screen it changes nothing that shows. A direction is
// one of the transition subtypes (ui::TransitionSubtype). Main thread only.
#pragma once

#include <QString>

namespace ui {
class View;
}

namespace ViewAnimation {

// Transitions, added to the view's layer without a key; their end state stays (forwards fill).
void animationFade(ui::View& view);
void animationReveal(ui::View& view, const QString& direction);
void animationPush(ui::View& view, const QString& direction);
void animationMove(ui::View& view, const QString& direction);
void animationFlip(ui::View& view, const QString& direction);
void animationCurl(ui::View& view, const QString& direction);
void animationUnCurl(ui::View& view, const QString& direction);
void animationCube(ui::View& view, const QString& direction);
void animationRippleEffect(ui::View& view);
void animationSuckEffect(ui::View& view);
// A transition of the type given; a type the toolkit does not know shows nothing.
void animationCameraEffect(ui::View& view, const QString& type);

// Two turns about the screen's axis while shrinking to nothing, and back again, under the key
// "animationGroup".
void animationRotateAndScaleDownUp(ui::View& view);
// Shrinks the view almost to nothing while it turns once in depth, then grows it back.
void animationRotateAndScaleEffects(ui::View& view);
// At once: nearly opaque at a tenth of its size.
void animationBounceIn(ui::View& view);
// Back to opaque at full size.
void animationBounceOut(ui::View& view);
// Grows the view from nothing at (160, 240) back to where it was, opaque.
void animationBounce(ui::View& view);

}  // namespace ViewAnimation
