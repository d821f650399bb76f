/*
 * Waits until the market board's first rows hold text, then draws one frame and calls back once.
 * The check runs each time the event loop is about to block.
 */
#include "app/program/FirstRows.h"

#include "platform/ui/Automation.h"
#include "platform/ui/HostWidget.h"
#include "platform/ui/Window.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <memory>

namespace first_rows {

bool shown(const ui::Automation& driver) {
    std::size_t filled = 0;
    for (ui::View* cell : driver.findByClass(QStringLiteral("StockTableViewCell")))
        if (!driver.textsIn(*cell).isEmpty()) ++filled;
    return filled >= kRowsOnScreen;
}

void drawFrame(ui::Window& window, ui::HostWidget* host) {
    if (host) {
        host->repaint();
        return;
    }
    // The offscreen frame is twice the window's size in pixels: a 375 by 667 window gives a 750 by
    // 1334 image, and the painter's scale of 2 maps points to pixels.
    QImage frame(int(window.bounds().width()) * 2, int(window.bounds().height()) * 2,
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    painter.scale(2, 2);
    window.renderAll(painter);
}

void whenDrawn(ui::Window& window, ui::HostWidget* host, std::function<void()> drawn) {
    auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    // The connection sits in a shared_ptr that the lambda captures, so the lambda can disconnect
    // itself. The window is captured by reference, so it must outlive the wait.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                   [&window, host, drawn = std::move(drawn), connection] {
                                       // Layout runs first so that the cells checked carry their
                                       // current texts.
                                       window.layoutIfNeeded();
                                       if (!shown(ui::Automation(&window))) return;
                                       // Disconnecting before drawn() keeps later passes of the
                                       // loop from drawing or calling back again.
                                       QObject::disconnect(*connection);
                                       drawFrame(window, host);
                                       drawn();
                                   });
}

}  // namespace first_rows
