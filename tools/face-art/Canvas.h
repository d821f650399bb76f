// What the generator's pictures are drawn with: a transparent canvas in points at 2 pixels a point,
// and a round-capped pen.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>

#include <functional>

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

inline QPen line(QColor color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace face_art
