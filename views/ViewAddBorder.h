// Thin coloured lines as extra layers of a view: along its top or bottom edge, or in a given
// rectangle. Each line is sized from the view at the time of the call and does not follow later
// size changes; every call adds one more line on top of the layer's sublayers. Main thread only.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {
class View;
}

namespace ViewAddBorder {

// (0, 0, view width, thickness)
void addTopBorderWithColor(ui::View& view, ui::Color color, double thickness);
// (0, view height - thickness, view width, thickness)
void addBottomBorderWithColor(ui::View& view, ui::Color color, double thickness);
// The frame gives the line and its thickness; `width` is taken, as callers pass it, and not used.
void addBorderWithFrame(ui::View& view, const ui::Rect& frame, ui::Color color, double width);

}  // namespace ViewAddBorder
