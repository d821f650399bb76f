// What the generator's pictures are drawn with: a transparent canvas in points at 2 pixels a point,
// a round-capped pen, and paths through points.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <functional>
#include <initializer_list>

namespace face_art {

constexpr int kScale = 2;

// A transparent picture of `w` × `h` points, painted in points.
inline QImage canvas(double w, double h, const std::function<void(QPainter&)>& paint) {
    QImage image(int(w * kScale), int(h * kScale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    paint(p);
    return image;
}

// A path through the points, closed when asked.
inline QPainterPath through(std::initializer_list<QPointF> points, bool closed = false) {
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) path.lineTo(*it);
    if (closed) path.closeSubpath();
    return path;
}

inline QPen line(QColor color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace face_art
