// The image operations the photo picking stands on: an exact redraw to a target size by content mode
// (to cap a photo's size and to make thumbnails), and the redraw of a photo's stored pixels upright,
// so that what is written to disk shows the right way up whatever way the camera held it. Images are
// taken as the platform keeps them: pixels, a scale and an orientation. Free functions, pure and safe
// from any thread (the picker runs them on a background queue).
#pragma once

#include <QImage>
#include <QSizeF>

#include <optional>

namespace ImageAddition {

// Content modes as views number them; any other value stretches.
enum ContentMode : int { ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2 };

// An image as the operations see it: the stored pixels, pixels per point, and how the stored pixels
// are turned, numbered as the platform's images number it: 0 up, 1 down, 2 left, 3 right, and 4 to 7
// the same four mirrored.
struct OrientedImage {
    static constexpr int kUp = 0;

    QImage pixels;
    double scale = 1.0;
    int orientation = kUp;

    bool isNull() const { return pixels.isNull(); }
    // In points, as shown: a quarter-turned orientation swaps width and height.
    QSizeF size() const;
};

// A new image of exactly the target size in points at scale 1, drawn upright: aspect fit leaves
// transparent margins, aspect fill cuts the overflow equally on both sides, any other mode stretches.
// Nothing when a target side is 0 or less, or for a null image.
std::optional<OrientedImage> resize(const OrientedImage& image, QSizeF target, int contentMode);

// The image itself when it is upright; otherwise its pixels redrawn upright (orientation up, scale 1,
// the whole-number parts of its size in points). Nothing for a null image.
std::optional<OrientedImage> fixOrientation(const OrientedImage& image);

}  // namespace ImageAddition
