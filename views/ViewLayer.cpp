/*
 * Layer helpers for a view: an image with a fading mirror image below it, an endless spin, and
 * pausing and resuming every animation on the layer. The spin starts through resumeAnimating when
 * the layer is paused.
 */
#include "views/ViewLayer.h"

#include "platform/foundation/Device.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/View.h"

#include <limits>
#include <memory>
#include <numbers>

namespace ViewLayer {

// Adds two sublayers on each call and returns the view for chaining; the reflection sits directly
// below the image, turned half a turn about x so it reads upside down.
ui::View& reflectImage(const ui::Image& image, const ui::Rect& frame, double opacity, ui::View& view) {
    auto picture = std::make_shared<ui::Layer>();
    picture->setContents(image);
    picture->setFrame(frame);
    view.layer().addSublayer(picture);

    auto reflection = std::make_shared<ui::Layer>();
    reflection->setFrame({frame.x(), frame.maxY(), frame.width(), frame.height()});
    reflection->setContents(image);
    reflection->setTransform(
        ui::Transform3D().applyingKeyPath(QStringLiteral("transform.rotation.x"), std::numbers::pi).value());
    reflection->setOpacity(opacity);
    // The mask turns over with the layer, so its opaque end lies against the image.
    auto fade = std::make_shared<ui::GradientLayer>();
    fade->setFrame({0, 0, frame.width(), frame.height()});
    fade->setColors({ui::Color::clear(), ui::Color::whiteColor()});
    // In the mask's unit coordinates, the image is hidden down to 60 % of its height and shows
    // more and more towards the end.
    fade->setStartPoint({0.5, 0.6});
    fade->setEndPoint({0.5, 1.0});
    reflection->setMask(fade);
    view.layer().addSublayer(reflection);
    return view;
}

void startRotationAnimatingWithDuration(ui::View& view, double seconds) {
    ui::BasicAnimation spin(QStringLiteral("transform"));
    spin.fromValue = ui::Transform3D::identity();
    spin.toValue = ui::Transform3D::rotation(std::numbers::pi, 0, 0, 1);
    spin.duration = seconds;
    // With cumulative set, each half turn starts where the last ended, so the repeats make a
    // steady spin.
    spin.cumulative = true;
    spin.repeatCount = std::numeric_limits<float>::infinity();
    spin.removedOnCompletion = false;
    ui::Layer& layer = view.layer();
    layer.addAnimation(spin);
    // The layer is rasterized at the screen's scale, so its rendering stays sharp on that screen.
    layer.setShouldRasterize(true);
    layer.setRasterizationScale(platform::Device::screenScale());
    if (layer.speed() == 0) resumeAnimating(view);
}

void stopRotationAnimating(ui::View& view) {
    // Removes every animation on the layer, not only the spin.
    view.layer().removeAllAnimations();
}

void pauseAnimating(ui::View& view) {
    ui::Layer& layer = view.layer();
    // The layer's local time now is kept as the time offset, so with speed 0 the layer shows that
    // moment.
    const double pausedTime = layer.convertTime(ui::currentMediaTime(), nullptr);
    layer.setSpeed(0);
    layer.setTimeOffset(pausedTime);
}

void resumeAnimating(ui::View& view) {
    ui::Layer& layer = view.layer();
    const double pausedTime = layer.timeOffset();
    layer.setSpeed(1);
    layer.setTimeOffset(0);
    // Begin time is cleared before the conversion, so the new begin time is the time spent paused;
    // local time then continues from the paused moment.
    layer.setBeginTime(0);
    layer.setBeginTime(layer.convertTime(ui::currentMediaTime(), nullptr) - pausedTime);
}

}  // namespace ViewLayer
