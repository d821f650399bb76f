#include "Geometry.h"

namespace ui {

Rect Rect::intersected(const Rect& o) const {
    const double x1 = std::max(minX(), o.minX()), y1 = std::max(minY(), o.minY());
    const double x2 = std::min(maxX(), o.maxX()), y2 = std::min(maxY(), o.maxY());
    if (x2 <= x1 || y2 <= y1) return {};
    return {x1, y1, x2 - x1, y2 - y1};
}

Rect Rect::united(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    const double x1 = std::min(minX(), o.minX()), y1 = std::min(minY(), o.minY());
    const double x2 = std::max(maxX(), o.maxX()), y2 = std::max(maxY(), o.maxY());
    return {x1, y1, x2 - x1, y2 - y1};
}

AffineTransform AffineTransform::inverted() const {
    const double det = a * d - b * c;
    if (det == 0) return *this;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

}  // namespace ui
