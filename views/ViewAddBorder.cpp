/*
 * Adds a thin line to a view by putting a new layer, filled with the colour, among its layer's
 * sublayers. A bottom border of thickness 1 on a view 44 high lies at y 43.
 */
#include "views/ViewAddBorder.h"

#include "platform/ui/View.h"

#include <memory>

namespace ViewAddBorder {

namespace {
void addLine(ui::View& view, const ui::Rect& frame, ui::Color color) {
    auto line = std::make_shared<ui::Layer>();
    line->setFrame(frame);
    line->setBackgroundColor(color);
    view.layer().addSublayer(std::move(line));
}
}  // namespace

void addTopBorderWithColor(ui::View& view, ui::Color color, double thickness) {
    addLine(view, {0, 0, view.frame().width(), thickness}, color);
}

void addBottomBorderWithColor(ui::View& view, ui::Color color, double thickness) {
    const ui::Rect f = view.frame();
    addLine(view, {0, f.height() - thickness, f.width(), thickness}, color);
}

void addBorderWithFrame(ui::View& view, const ui::Rect& frame, ui::Color color, double /*width*/) {
    addLine(view, frame, color);
}

}  // namespace ViewAddBorder
