// Layer effects a screen may put on a view: an image with its reflection beneath it, and a spin that
// can be paused where it stands and resumed from there. Each runs on the view's layer and its time
// (the toolkit's layers and the app's clock). Main thread only.
#pragma once

#include "platform/ui/Geometry.h"

namespace ui {
class Image;
class View;
}  // namespace ui

namespace ViewLayer {

// Adds to the view's layer a layer that shows the image in `frame` and, under it (as large, its top
// at the frame's bottom edge), the image turned over top to bottom at `opacity`: strongest against
// the image and fading out over the nearest 0.4 of its height, clear beyond. Returns the view.
ui::View& reflectImage(const ui::Image& image, const ui::Rect& frame, double opacity, ui::View& view);

// A half turn about the screen's axis every `seconds`, each one on from where the last ended, without
// end; the layer is rasterised at the screen's scale. A paused layer is resumed.
void startRotationAnimatingWithDuration(ui::View& view, double seconds);
// Removes every animation of the view's layer.
void stopRotationAnimating(ui::View& view);
// Freezes the layer's time where it stands.
void pauseAnimating(ui::View& view);
// Lets the frozen layer's time run on from where it stood.
void resumeAnimating(ui::View& view);

}  // namespace ViewLayer
