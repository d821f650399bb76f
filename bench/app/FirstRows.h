// What the start-up benchmarks wait for and draw: a page of the market board's rows on screen, and the
// frame that shows it, painted as the host paints the whole window at scale 2.
#pragma once

#include "platform/ui/Automation.h"
#include "platform/ui/Window.h"

#include <QImage>
#include <QPainter>

namespace bench_app {

// A page is on screen when this many rows show their texts.
inline constexpr std::size_t kRowsOnScreen = 5;

inline bool rowsShown(const ui::Automation& driver) {
    std::size_t filled = 0;
    for (ui::View* cell : driver.findByClass(QStringLiteral("StockTableViewCell")))
        if (!driver.textsIn(*cell).isEmpty()) ++filled;
    return filled >= kRowsOnScreen;
}

inline void drawFrame(ui::Window& window) {
    QImage frame(int(window.bounds().width()) * 2, int(window.bounds().height()) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    painter.scale(2, 2);
    window.renderAll(painter);
}

}  // namespace bench_app
