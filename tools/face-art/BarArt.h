// The images of the input bar and the face keyboard: the bar's background, the face button in its
// three states, the keyboard's delete cell, its tab and its send button in three states; and the
// drawing helpers that every picture of the generator uses.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <functional>
#include <vector>

namespace face_art {

struct NamedImage {
    QString name;   // the bundle name, without "@2x.png"
    QImage pixels;  // at 2 pixels a point
};

// A transparent picture of `w` × `h` points at 2 pixels a point, painted in points.
QImage canvas(int w, int h, const std::function<void(QPainter&)>& paint);
// A pen with round caps and joins.
QPen line(QColor color, double width);

std::vector<NamedImage> barImages();

}  // namespace face_art
