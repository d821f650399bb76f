#include "HostWidget.h"

#include "Animation.h"
#include "Application.h"
#include "EditableText.h"
#include "ScrollView.h"
#include "Window.h"

#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>
#include <QInputMethod>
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
// Below this zoom the phone is drawn at it into a picture that is then shrunk: text a fraction of a
// pixel high is not for the glyph caches, which draw it through pictures they cannot make.
constexpr double kLeastDrawnZoom = 0.25;
// Zooms move in half steps, so that a phone opens at a clean size; below 1, in twentieths.
double halfSteps(double zoom) {
    return std::floor(zoom * 2) / 2;
}
double twentieths(double zoom) {
    return std::floor(zoom * 20) / 20;
}
// The least zoom a phone opens at, whatever the screen.
constexpr double kLeastOpeningZoom = 0.1;

QSize sizeAt(QSizeF phone, double zoom) {
    return {int(std::lround(phone.width() * zoom)), int(std::lround(phone.height() * zoom))};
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
    facts.availableOrigin = screen->availableGeometry().topLeft();
    const double inches = screen->physicalSize().height() / 25.4;
    if (inches > 0) facts.pixelsPerInch = screen->geometry().height() / inches;
    return facts;
}

double HostWidget::openingZoom(const ScreenFacts& screen, QSizeF phone) {
    if (phone.isEmpty() || screen.available.isEmpty()) return 1;
    const double density = screen.pixelsPerInch / kDesktopPixelsPerInch;
    const double bySize = screen.available.height() * kOpeningShareOfScreen / phone.height();
    const double largest =
        std::min(screen.available.height() / phone.height(), screen.available.width() / phone.width()) *
        kLargestShareOfScreen;
    const double zoom = halfSteps(std::min(std::max(density, bySize), largest));
    if (zoom >= 1) return zoom;
    const bool fitsAtOne =
        phone.height() <= screen.available.height() && phone.width() <= screen.available.width();
    if (fitsAtOne) return 1;
    return std::max(kLeastOpeningZoom, twentieths(largest));
}

QRect HostWidget::openingGeometry(const ScreenFacts& screen, QSizeF phone) {
    const QSize size = sizeAt(phone, openingZoom(screen, phone));
    const QRect available(screen.availableOrigin, screen.available);
    QPoint corner = available.center() - QRect(QPoint(), size).center();
    corner.setX(std::max(corner.x(), available.left()));
    corner.setY(std::max(corner.y(), available.top()));
    return {corner, size};
}

HostWidget::HostWidget(std::shared_ptr<Window> window, QWidget* parent)
    : QWidget(parent), window_(std::move(window)) {
    const Rect b = window_->bounds();
    const ScreenFacts facts = ScreenFacts::of(screen());
    openingZoom_ = openingZoom(facts, b.size.toQt());
    // Half the phone at least, unless it opened smaller.
    setMinimumSize(sizeAt(b.size.toQt(), std::min(0.5, openingZoom_)));
    resize(sizeHint());
    // In the middle of the screen's free area, where no window manager places it.
    if (!parent && screen()) move(openingGeometry(facts, b.size.toQt()).topLeft());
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
    // The keyboard rises and falls with the editing focus; the input method follows the focus too.
    for (const QString& name : {kKeyboardWillShowNotification, kKeyboardWillHideNotification})
        platform::NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const platform::Notification&) { updateInputMethod(); });
}

HostWidget::~HostWidget() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    window_->setRepaintHandler(nullptr);
}

QSize HostWidget::sizeHint() const {
    return sizeAt(window_->bounds().size.toQt(), openingZoom_);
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
    if (const double z = zoom(); z < kLeastDrawnZoom) {
        const Rect b = window_->bounds();
        QImage picture(int(std::ceil(b.width() * kLeastDrawnZoom)),
                       int(std::ceil(b.height() * kLeastDrawnZoom)), QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter small(&picture);
        small.setRenderHints(painter.renderHints());
        small.scale(kLeastDrawnZoom, kLeastDrawnZoom);
        window_->renderAll(small);
        small.end();
        painter.drawImage(phone, picture);
    } else {
        painter.translate(phone.topLeft());
        painter.scale(z, z);
        window_->renderAll(painter);
    }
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

// --- keys, input methods and the pointer's text editing ------------------------------------------

namespace {

// The editing keys the window hands to the text being edited, in Qt's names (which follow the
// desktop's own bindings).
constexpr QKeySequence::StandardKey kEditingKeys[] = {
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToNextLine,
    QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfDocument,
    QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectNextLine,
    QKeySequence::SelectPreviousLine,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfDocument,
    QKeySequence::SelectEndOfDocument,
    QKeySequence::SelectAll,
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Delete,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::Undo,
    QKeySequence::Redo,
};

// Keys that edit whatever the desktop binds: the word deletions and undo of every desktop.
struct FixedKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QKeySequence::StandardKey action;
};
const FixedKey kFixedKeys[] = {
    {Qt::Key_Backspace, Qt::ControlModifier, QKeySequence::DeleteStartOfWord},
    {Qt::Key_Delete, Qt::ControlModifier, QKeySequence::DeleteEndOfWord},
    {Qt::Key_Z, Qt::ControlModifier, QKeySequence::Undo},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QKeySequence::Redo},
};

Qt::InputMethodHints hintsFor(const TextInput& input, bool secure, bool multiLine) {
    Qt::InputMethodHints hints = multiLine ? Qt::ImhMultiLine : Qt::ImhNone;
    if (secure) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (Keyboard::isPad(input.keyboardType())) hints |= Qt::ImhDigitsOnly;
    return hints;
}

}  // namespace

void HostWidget::keyPressEvent(QKeyEvent* event) {
    // A key that reaches the text being edited is the desktop's keyboard at work: the drawn keys go
    // down (Escape puts them away anyway).
    const bool editing = editedText() != nullptr;
    const bool handled = sendKey(*event);
    if (editing && handled && event->key() != Qt::Key_Escape) Keyboard::shared().hardwareKeyTyped();
    if (!handled) QWidget::keyPressEvent(event);
}

bool HostWidget::sendKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return window_->sendKey(WindowKey::Return);
        case Qt::Key_Escape:
            return window_->sendKey(WindowKey::Escape);
        default:
            break;
    }
    for (const QKeySequence::StandardKey key : kEditingKeys)
        if (event.matches(key)) return window_->sendEditingKey(key);
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    for (const FixedKey& fixed : kFixedKeys)
        if (event.key() == fixed.key && modifiers == fixed.modifiers)
            return window_->sendEditingKey(fixed.action);
    if (event.key() == Qt::Key_Backspace) {
        window_->sendBackspace();
        return true;
    }
    const QString text = event.text();
    const bool command = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (text.isEmpty() || !text.at(0).isPrint() || command) return false;
    window_->sendKeyboardText(text);
    return true;
}

bool HostWidget::focusNextPrevChild(bool next) {
    if (editedText()) Keyboard::shared().hardwareKeyTyped();
    window_->sendKey(next ? WindowKey::Tab : WindowKey::Backtab);
    updateInputMethod();
    return true;
}

void HostWidget::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    if (editedText() && !(event->commitString().isEmpty() && event->preeditString().isEmpty()))
        Keyboard::shared().hardwareKeyTyped();
    // What the input method commits is typed text; what it still composes shows at the caret.
    if (!event->commitString().isEmpty()) {
        window_->sendMarkedText(QString(), 0);
        window_->sendKeyboardText(event->commitString());
    }
    int cursor = int(event->preeditString().size());
    for (const QInputMethodEvent::Attribute& a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
    window_->sendMarkedText(event->preeditString(), cursor);
}

EditableText* HostWidget::editedText() const {
    auto* input = dynamic_cast<EditableText*>(Responder::firstResponder());
    auto* view = dynamic_cast<View*>(input);
    return view && view->window() == window_.get() ? input : nullptr;
}

QVariant HostWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    EditableText* input = editedText();
    if (!input) return query == Qt::ImEnabled ? QVariant(false) : QWidget::inputMethodQuery(query);
    const auto* view = dynamic_cast<const View*>(input);
    const bool secure = !input->sharesText();
    const TextRange selection = input->selectedRange();
    const int anchor = input->selectionAnchor();
    const int active = anchor == selection.location ? selection.end() : selection.location;
    switch (query) {
        case Qt::ImEnabled:
            return input->acceptsInputMethod();
        case Qt::ImHints:
            return int(hintsFor(*input, secure, dynamic_cast<const ScrollView*>(view) != nullptr));
        case Qt::ImCursorRectangle:
            return toWidget(view->convertRectTo(input->insertionRect(), nullptr));
        case Qt::ImAnchorRectangle:
            return toWidget(view->convertRectTo(input->caretRect(anchor), nullptr));
        case Qt::ImInputItemClipRectangle:
            return toWidget(view->convertRectTo(view->bounds(), nullptr).intersected(window_->bounds()));
        case Qt::ImFont:
            return input->font().toQt();
        case Qt::ImCursorPosition:
            return active;
        case Qt::ImAnchorPosition:
            return anchor;
        case Qt::ImSurroundingText:
            return secure ? QString() : input->text();
        case Qt::ImCurrentSelection:
            return secure ? QString() : input->text().mid(selection.location, selection.length);
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void HostWidget::updateInputMethod() {
    if (hasFocus())
        if (QInputMethod* method = QGuiApplication::inputMethod()) method->update(Qt::ImQueryAll);
}

// A click or a caret moved by the mouse ends the composing: the input method starts afresh.
void HostWidget::abandonComposition() {
    EditableText* input = editedText();
    if (!input || input->markedText().isEmpty()) return;
    if (QInputMethod* method = QGuiApplication::inputMethod()) method->reset();
    window_->sendMarkedText(QString(), 0);
}

bool HostWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return sendMouse(static_cast<QMouseEvent&>(*event));
        default:
            break;
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) updateInputMethod();
    return handled;
}

// The mouse's touches are pointer touches, which select text where a finger's would scroll; its
// middle button pastes the X selection where it points.
bool HostWidget::sendMouse(QMouseEvent& event) {
    const bool press =
        event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (press) abandonComposition();
    if (event.button() == Qt::MiddleButton) {
        if (press) window_->pasteSelectionAt(toWindow(event.position()));
        updateInputMethod();
        return true;
    }
    window_->setTouchType(Touch::Type::Pointer);
    const bool handled = QWidget::event(&event);
    window_->setTouchType(Touch::Type::Direct);
    if (event.type() != QEvent::MouseMove) updateInputMethod();
    return handled;
}

// Between the window's points and the widget, through the phone's zoom.
QRectF HostWidget::toWidget(const Rect& windowRect) const {
    return widgetRectFromRect(windowRect.toQt());
}

Point HostWidget::toWindow(QPointF widgetPoint) const {
    return Point::fromQt(pointFromWidgetPoint(widgetPoint));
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
