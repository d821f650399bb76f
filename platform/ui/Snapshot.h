// Pictures of views without a window: any view (with its subviews) painted into an image at the
// screen's scale, for people to look at and for the walks of the program.
#pragma once

#include <QImage>
#include <QString>

namespace ui {

class View;

// The view's bounds at `scale` pixels a point; a window includes its status bar.
QImage snapshot(View& view, double scale = 2.0);
bool writeSnapshot(View& view, const QString& pngPath, double scale = 2.0);

}  // namespace ui
