#include "HostWidget.h"

#include "Animation.h"
#include "Application.h"
#include "ScrollView.h"
#include "Window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace ui {

namespace {
// How far one notch of a mouse wheel scrolls.
constexpr double kPointsPerWheelNotch = 40;
// The desktop's own measure: this many pixels an inch at a zoom of 1.
constexpr double kDesktopPixelsPerInch = 96;
// A phone opens at most this share of the screen's height tall, unless the screen is dense...
constexpr double kOpeningShareOfScreen = 0.65;
// ...and never taller than this share of it.
constexpr double kLargestShareOfScreen = 0.9;
// Zooms move in half steps, so that a phone opens at a clean size.
double halfSteps(double zoom) {
    return std::floor(zoom * 2) / 2;
}

// `position` in points of the phone screen.
bool inStatusBar(const Window& window, QPointF position) {
    return !window.isStatusBarHidden() && position.y() >= 0 && position.y() < kStatusBarHeight;
}
}  // namespace

HostWidget::ScreenFacts HostWidget::ScreenFacts::of(const QScreen* screen) {
    ScreenFacts facts;
    if (!screen) return facts;
    facts.available = screen->availableGeometry().size();
    const double inches = screen->physicalSize().height() / 25.4;
    if (inches > 0) facts.pixelsPerInch = screen->geometry().height() / inches;
    return facts;
}

double HostWidget::openingZoom(const ScreenFacts& screen, QSizeF phone) {
    if (phone.isEmpty() || screen.available.isEmpty()) return 1;
    const double density = screen.pixelsPerInch / kDesktopPixelsPerInch;
    const double bySize = screen.available.height() * kOpeningShareOfScreen / phone.height();
    const double largest = screen.available.height() * kLargestShareOfScreen / phone.height();
    return std::max(1.0, halfSteps(std::min(std::max(density, bySize), largest)));
}

HostWidget::HostWidget(std::shared_ptr<Window> window, QWidget* parent)
    : QWidget(parent), window_(std::move(window)) {
    const Rect b = window_->bounds();
    openingZoom_ = openingZoom(ScreenFacts::of(screen()), b.size.toQt());
    setMinimumSize(int(std::ceil(b.width() / 2)), int(std::ceil(b.height() / 2)));
    resize(sizeHint());
    // In the middle of the screen, where no window manager places it.
    if (!parent)
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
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

QSize HostWidget::sizeHint() const {
    const Rect b = window_->bounds();
    return {int(std::lround(b.width() * openingZoom_)), int(std::lround(b.height() * openingZoom_))};
}

double HostWidget::zoom() const {
    // The largest phone that keeps its shape.
    const Rect b = window_->bounds();
    if (b.isEmpty() || width() <= 0 || height() <= 0) return openingZoom_;
    return std::min(width() / b.width(), height() / b.height());
}

QRectF HostWidget::phoneRect() const {
    // Centred, its corner on a whole pixel.
    const Rect b = window_->bounds();
    const double z = zoom();
    const QSizeF size(b.width() * z, b.height() * z);
    return {QPointF(std::round((width() - size.width()) / 2), std::round((height() - size.height()) / 2)),
            size};
}

QPointF HostWidget::widgetPointFromPoint(QPointF point) const {
    return phoneRect().topLeft() + point * zoom();
}

QPointF HostWidget::pointFromWidgetPoint(QPointF widgetPoint) const {
    return (widgetPoint - phoneRect().topLeft()) / zoom();
}

QRectF HostWidget::widgetRectFromRect(const QRectF& rect) const {
    return {widgetPointFromPoint(rect.topLeft()), rect.size() * zoom()};
}

void HostWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

void HostWidget::scheduleRepaint() {
    const Rect dirty = window_->takeDirtyRect();
    if (!dirty.isEmpty()) update(widgetRectFromRect(dirty.toQt()).toAlignedRect().adjusted(-1, -1, 1, 1));
    if (Animation::anyRunning() && !frameTimer_.isActive()) frameTimer_.start();
}

void HostWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QRectF phone = phoneRect();
    // Black only around the phone, where the window's shape is not the phone's.
    const QRegion around = event->region() - QRegion(phone.toAlignedRect());
    for (const QRect& r : around) painter.fillRect(r, Qt::black);
    painter.setClipRegion(event->region() & phone.toAlignedRect());
    painter.translate(phone.topLeft());
    painter.scale(zoom(), zoom());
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
    const QPointF at = pointFromWidgetPoint(event->position());
    // Around the phone is no screen to touch.
    if (!window_->bounds().contains(Point::fromQt(at))) return;
    // The status bar stands above the app's views and keeps the clicks on it.
    statusBarPressed_ = inStatusBar(*window_, at);
    if (statusBarPressed_) return;
    pressed_ = true;
    window_->sendTouch(Touch::Phase::Began, Point::fromQt(at));
}

void HostWidget::mouseMoveEvent(QMouseEvent* event) {
    // A finger that leaves the phone's edge keeps touching from there.
    if (pressed_)
        window_->sendTouch(Touch::Phase::Moved, Point::fromQt(pointFromWidgetPoint(event->position())));
}

void HostWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = pointFromWidgetPoint(event->position());
    if (event->button() == Qt::LeftButton && std::exchange(statusBarPressed_, false)) {
        if (Window* key = Window::keyWindow(); key && inStatusBar(*window_, at))
            scrollToTopForStatusBarTap(*key);
        return;
    }
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    window_->sendTouch(Touch::Phase::Ended, Point::fromQt(at));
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
    // Trackpads give pixels of the widget; a wheel gives notches of 120 eighths of a degree.
    const QPointF turned = event->pixelDelta().isNull()
                               ? QPointF(event->angleDelta()) / 120.0 * kPointsPerWheelNotch
                               : QPointF(event->pixelDelta()) / zoom();
    scrollByWheel(pointFromWidgetPoint(event->position()), turned);
}

void HostWidget::scrollByWheel(QPointF position, QPointF turned) {
    // Turning away from the user shows what is above: the offset goes down. Only the main direction
    // counts, as for a drag.
    const bool vertical = std::fabs(turned.y()) >= std::fabs(turned.x());
    Point left = vertical ? Point{0, -turned.y()} : Point{-turned.x(), 0};
    if (left == Point{}) return;
    window_->layoutIfNeeded();
    // The innermost scroll view that can still move that way takes what it can, then the next one out.
    for (View* v = window_->hitTest(Point::fromQt(position)); v && left != Point{}; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll) continue;
        auto keep = scroll->sharedFromThis();
        left = scroll->scrollByWheel(left);
    }
}

}  // namespace ui
