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
    // The keyboard rises and falls with the editing focus; the input method follows the focus too.
    for (const QString& name : {kKeyboardWillShowNotification, kKeyboardWillHideNotification})
        platform::NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const platform::Notification&) { updateInputMethod(); });
}

HostWidget::~HostWidget() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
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
};

Qt::InputMethodHints hintsFor(const TextInput& input, bool secure, bool multiLine) {
    Qt::InputMethodHints hints = multiLine ? Qt::ImhMultiLine : Qt::ImhNone;
    if (secure) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (Keyboard::isPad(input.keyboardType())) hints |= Qt::ImhDigitsOnly;
    return hints;
}

}  // namespace

void HostWidget::keyPressEvent(QKeyEvent* event) {
    if (!sendKey(*event)) QWidget::keyPressEvent(event);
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
    window_->sendKey(next ? WindowKey::Tab : WindowKey::Backtab);
    updateInputMethod();
    return true;
}

void HostWidget::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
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

// The host shows the window at one pixel a point.
QRectF HostWidget::toWidget(const Rect& windowRect) const {
    return windowRect.toQt();
}

Point HostWidget::toWindow(QPointF widgetPoint) const {
    return Point::fromQt(widgetPoint);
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
