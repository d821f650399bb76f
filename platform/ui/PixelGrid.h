// The device's pixel grid, as the renderer and views' own drawing meet it: where a painter's points
// land in device pixels, and fills whose edges fall on whole pixels, so that hairlines (0.5 points)
// draw one device pixel wide and full in colour at any scale, and stay so while content moves.
// Main thread only, like all painting of the toolkit.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <QImage>
#include <QRect>
#include <QTransform>

class QPainter;
class QRegion;

namespace ui {

// The painter's map from its coordinates to device pixels (its device's pixel ratio included).
QTransform deviceTransformOf(const QPainter& painter);

// Whether the map only scales (by positive factors) and moves, so that rectangles stay rectangles on
// the pixel grid.
bool isGridAligned(const QTransform& device);

// The pixels a rectangle of device coordinates covers: its edges rounded to whole pixels; a side that
// rounds to nothing but is not empty keeps one pixel, the one under its middle.
QRect snappedToPixels(const QRectF& deviceRect);

// The pixels of `rect` (in the painter's coordinates) when the painter is grid aligned. Each edge is
// rounded on its own, so that rectangles that share an edge share it in pixels too; a side of a
// hairline (kHairline points or less) is one pixel at any scale.
QRect devicePixelsOf(const QTransform& device, const Rect& rect);

// Makes the painter map `rect` (in its coordinates) exactly onto `pixels` of the device: a view's
// own pixels, from which its content, lines and subviews are placed, so that they meet the grid
// alike however the view got there.
void mapOntoPixels(QPainter& painter, const Rect& rect, const QRect& pixels);

// Moves the painter's origin onto the nearest device pixel, when it is grid aligned: a scrolled
// content moves by whole pixels, so that what it holds keeps its pixels while it moves.
void snapOriginToPixels(QPainter& painter);

// Fills `rect` on whole device pixels (see devicePixelsOf); where the painter turns or shears, fills
// it as it is.
void fillPixelAligned(QPainter& painter, const Rect& rect, const QColor& color);
inline void fillPixelAligned(QPainter& painter, const Rect& rect, Color color) {
    fillPixelAligned(painter, rect, color.toQt());
}

// Fills the device pixels of `region` (a grid-aligned painter's device coordinates).
void fillDevicePixels(QPainter& painter, const QRegion& region, const QColor& color);

// Narrows the painter's clip to device pixels.
void clipToDevicePixels(QPainter& painter, const QRect& deviceRect);
void clipToDevicePixels(QPainter& painter, const QRegion& deviceRegion);

// Copies a picture made at the device's scale onto the device, its top left at a device pixel: no
// scaling, and no blending when the picture has no alpha channel.
void drawPixelsAt(QPainter& painter, QPoint devicePixel, const QImage& pixels);

// A picture of `size` device pixels in `format` (32 bits a pixel), its pixels not yet set, for a view
// to paint and keep: made on the memory of pictures let go of before when there is some of a fitting
// size. A list's rows come and go as it moves, each with pictures of its own height; memory new to the
// process costs a page fault a few kilobytes, which on a new screenful of rows came to several
// milliseconds a frame. Pictures let go of are kept up to a bound, and any thread may let one go.
QImage newPicture(QSize size, QImage::Format format);

// How many device pixels a point spans under the map (the larger axis, for turned painters).
double pixelsPerPoint(const QTransform& device);

}  // namespace ui
