// Reading and moving a view's edges and size one value at a time, in its frame's points. These only
// set the frame: no animation and no layout pass of their own. Main thread only.
#pragma once

namespace ui {
class View;
}

namespace ViewFrame {

double left(const ui::View& view);
double top(const ui::View& view);
double right(const ui::View& view);
double bottom(const ui::View& view);
double width(const ui::View& view);
double height(const ui::View& view);

// Moving an edge keeps the size; setRight and setBottom place the opposite edge at value minus size.
void setLeft(ui::View& view, double x);
void setTop(ui::View& view, double y);
void setRight(ui::View& view, double right);
void setBottom(ui::View& view, double bottom);
// Resizing keeps the origin.
void setWidth(ui::View& view, double width);
void setHeight(ui::View& view, double height);

}  // namespace ViewFrame
