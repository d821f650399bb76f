/*
 * Helpers the tag lists share: one-line title measuring, the row flow of chips, the drawn close
 * cross and the tap wiring.
 */
#include "account/TagChips.h"

#include "frame/Style.h"
#include "platform/ui/Gesture.h"

#include <QPainter>
#include <QPen>

namespace TagChips {

ui::TextStyle oneLine(const ui::Font& font) {
    ui::TextStyle style;
    style.font = font;
    style.numberOfLines = 1;
    return style;
}

ui::Size titleSize(const QString& title) {
    // The title is measured in the 14-point chip font, held to one line, within the bound {0, 44}.
    return ui::measureText(title, oneLine(Style::kTagFieldFont), {0, 44});
}

ui::Rect Flow::place(ui::Size chip, double limit) {
    // The gap counts even for a row's first chip: at x 100, a 60-wide chip with limit 160 gives
    // 100 + 60 + 5 = 165 > 160, so it starts a new row at x 0.
    if (x + chip.width + kGap > limit) {
        y += chip.height + kGap;
        x = 0;
        inRow = 0;
    } else if (inRow > 0) {
        // The gap goes only between chips of one row, never before a row's first chip.
        x += kGap;
    }
    const ui::Rect frame{x, y, chip.width, chip.height};
    x += chip.width;
    ++inRow;
    return frame;
}

void drawCross(QPainter& painter, ui::Size size, ui::Color color, double lineWidth) {
    const double w = size.width, h = size.height;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.toQt(), lineWidth));
    // The strokes span 7 points across and 7 down, between x = w − 13 and w − 6, centred on h / 2.
    painter.drawLine(QPointF(w - 6, (h - 7) / 2), QPointF(w - 13, (h + 7) / 2));
    painter.drawLine(QPointF(w - 6, (h + 7) / 2), QPointF(w - 13, (h - 7) / 2));
    painter.restore();
}

void addTap(ui::View& view, std::function<void()> action) {
    view.addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([action = std::move(action)](ui::GestureRecognizer& g) {
            // Only a recognised tap runs the action; the recogniser's other states are ignored.
            if (g.state() == ui::GestureRecognizer::Recognized) action();
        }));
}

}  // namespace TagChips
