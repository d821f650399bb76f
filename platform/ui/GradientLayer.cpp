/*
 * Paints the layer by mapping its unit start and end points onto the bounds and placing each
 * colour at a gradient stop.
 */
#include "GradientLayer.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

void GradientLayer::drawInContext(QPainter& painter, const Rect& bounds) const {
    if (colors_.empty() || bounds.isEmpty()) return;
    const auto at = [&](Point unit) {
        return QPointF(bounds.x() + unit.x * bounds.width(), bounds.y() + unit.y * bounds.height());
    };
    QLinearGradient gradient(at(startPoint_), at(endPoint_));
    gradient.setSpread(QGradient::PadSpread);
    const std::size_t n = colors_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Locations count only when there is one per colour; otherwise three colours sit at 0, 0.5
        // and 1, and a lone colour at 0.
        const double location =
            locations_.size() == n ? locations_[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
        gradient.setColorAt(std::clamp(location, 0.0, 1.0), colors_[i].toQt());
    }
    painter.fillRect(bounds.toQt(), gradient);
}

}  // namespace ui
