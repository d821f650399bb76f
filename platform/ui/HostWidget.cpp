#include "HostWidget.h"

#include "Animation.h"
#include "Application.h"
#include "ScrollView.h"
#include "Window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace ui {

namespace {
// How far one notch of a mouse wheel scrolls.
constexpr double kPointsPerWheelNotch = 40;

bool inStatusBar(const Window& window, QPointF position) {
    return !window.isStatusBarHidden() && position.y() < kStatusBarHeight;
}
}  // namespace

HostWidget::HostWidget(std::shared_ptr<Window> window, QWidget* parent)
    : QWidget(parent), window_(std::move(window)) {
    const Rect b = window_->bounds();
    setFixedSize(int(b.width()), int(b.height()));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    window_->setRepaintHandler([this] { scheduleRepaint(); });
    frameTimer_.setInterval(int(kFrameInterval * 1000));
    connect(&frameTimer_, &QTimer::timeout, this, [this] {
        if (!Animation::anyRunning()) frameTimer_.stop();
        update();
    });
}

HostWidget::~HostWidget() {
    window_->setRepaintHandler(nullptr);
}

void HostWidget::scheduleRepaint() {
    const Rect dirty = window_->takeDirtyRect();
    if (!dirty.isEmpty()) update(dirty.toQt().toAlignedRect());
    if (Animation::anyRunning() && !frameTimer_.isActive()) frameTimer_.start();
}

void HostWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    window_->renderAll(painter);
    window_->takeDirtyRect();
    if (Animation::anyRunning() && !frameTimer_.isActive()) frameTimer_.start();
}

void HostWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Application& app = Application::shared();
    if (app.applicationState() == ApplicationState::Background) app.becomeActive();
}

void HostWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Application::shared().enterBackground();
}

void HostWidget::closeEvent(QCloseEvent* event) {
    // A phone app is in the background before it is terminated.
    Application::shared().enterBackground();
    Application::shared().terminate();
    QWidget::closeEvent(event);
}

void HostWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The status bar stands above the app's views and keeps the clicks on it.
    statusBarPressed_ = inStatusBar(*window_, event->position());
    if (statusBarPressed_) return;
    pressed_ = true;
    window_->sendTouch(Touch::Phase::Began, Point::fromQt(event->position()));
}

void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) window_->sendTouch(Touch::Phase::Moved, Point::fromQt(event->position()));
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && std::exchange(statusBarPressed_, false)) {
        if (Window* key = Window::keyWindow(); key && inStatusBar(*window_, event->position()))
            scrollToTopForStatusBarTap(*key);
        return;
    }
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    window_->sendTouch(Touch::Phase::Ended, Point::fromQt(event->position()));
}

void HostWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cut)) {
        window_->sendCut();
    } else if (event->key() == Qt::Key_Backspace) {
        window_->sendBackspace();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        window_->sendText(QStringLiteral("\n"));
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        window_->sendText(event->text());
    } else {
        QWidget::keyPressEvent(event);
    }
}

void HostWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text from an input method (Chinese, emoji) arrives here rather than as key presses.
    if (!event->commitString().isEmpty()) window_->sendText(event->commitString());
    event->accept();
}

QVariant HostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    return QWidget::inputMethodQuery(query);
}

void HostWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (pressed_) return;
    // Trackpads give points; a wheel gives notches of 120 eighths of a degree.
    const QPointF turned = event->pixelDelta().isNull()
                               ? QPointF(event->angleDelta()) / 120.0 * kPointsPerWheelNotch
                               : QPointF(event->pixelDelta());
    // Turning away from the user shows what is above: the offset goes down. Only the main direction
    // counts, as for a drag.
    const bool vertical = std::fabs(turned.y()) >= std::fabs(turned.x());
    const Point delta = vertical ? Point{0, -turned.y()} : Point{-turned.x(), 0};
    if (delta == Point{}) return;
    window_->layoutIfNeeded();
    for (View* v = window_->hitTest(Point::fromQt(event->position())); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        if (vertical ? scroll->canScrollVertically() : scroll->canScrollHorizontally()) {
            scroll->scrollByWheel(delta);
            return;
        }
    }
}

}  // namespace ui
