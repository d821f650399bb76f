#include "Snapshot.h"

#include "View.h"
#include "Window.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace ui {

QImage snapshot(View& view, double scale) {
    const Rect b = view.bounds();
    QImage image(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    if (auto* window = dynamic_cast<Window*>(&view)) {
        window->renderAll(painter);
        return image;
    }
    view.layoutIfNeeded();
    // Paint the view as if it stood alone at the origin.
    const Rect f = view.presentationFrame();
    painter.translate(-f.x(), -f.y());
    view.render(painter);
    return image;
}

bool writeSnapshot(View& view, const QString& pngPath, double scale) {
    QDir().mkpath(QFileInfo(pngPath).absolutePath());
    return snapshot(view, scale).save(pngPath, "PNG");
}

}  // namespace ui
