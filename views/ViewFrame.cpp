/*
 * Reads a frame edge or size, or changes one: each setter reads the whole frame, changes one field
 * and writes it back, so the other fields keep their values. setRight(300) on a view 100 wide puts
 * its left edge at x 200.
 */
#include "views/ViewFrame.h"

#include "platform/ui/View.h"

namespace ViewFrame {

double left(const ui::View& view) {
    return view.frame().x();
}
double top(const ui::View& view) {
    return view.frame().y();
}
double right(const ui::View& view) {
    const ui::Rect f = view.frame();
    return f.x() + f.width();
}
double bottom(const ui::View& view) {
    const ui::Rect f = view.frame();
    return f.y() + f.height();
}
double width(const ui::View& view) {
    return view.frame().width();
}
double height(const ui::View& view) {
    return view.frame().height();
}

void setLeft(ui::View& view, double x) {
    ui::Rect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}
void setTop(ui::View& view, double y) {
    ui::Rect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}
void setRight(ui::View& view, double right) {
    ui::Rect f = view.frame();
    f.origin.x = right - f.width();
    view.setFrame(f);
}
void setBottom(ui::View& view, double bottom) {
    ui::Rect f = view.frame();
    f.origin.y = bottom - f.height();
    view.setFrame(f);
}
void setWidth(ui::View& view, double width) {
    ui::Rect f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}
void setHeight(ui::View& view, double height) {
    ui::Rect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

}  // namespace ViewFrame
