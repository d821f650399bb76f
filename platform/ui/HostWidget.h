// The desktop window that shows a ui::Window: it paints the view tree, turns the mouse into touches
// and the keyboard into typed text, and repaints only what changed (every frame while an animation
// runs). The phone screen is zoomed as a whole: it opens at a size that follows the screen's pixel
// density (zoomed down to fit on a screen too small for it at 1), takes the largest size that keeps
// its shape when the window is resized, and stays centred.
// The mouse wheel scrolls the innermost scroll view under the pointer that can still move that way,
// then the ones around it; a click on the status bar is the status bar's tap (scroll to top). Keys go
// to the window: editing keys in Qt's names, Return and Escape (an alert's default and cancel buttons),
// Tab and Shift+Tab (the next and previous field), typed text; a key or an input method's text that
// reaches the text being edited sends the drawn keys down (Keyboard); the mouse's touches are pointer touches
// (they select text where a finger scrolls), and its middle button pastes the X selection. The
// system's input method composes at the caret of the text being edited and finds it there. Owned by
// the program's main(); main thread only.
#pragma once

#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <memory>

class QScreen;

namespace ui {

class EditableText;
class Window;
struct Rect;
struct Point;

class HostWidget : public QWidget {
  public:
    explicit HostWidget(std::shared_ptr<Window> window, QWidget* parent = nullptr);
    ~HostWidget() override;

    Window& window() const { return *window_; }

    // How the phone screen lies in the widget: widget pixels (logical) per point, and where its top
    // left corner is.
    double zoom() const;
    QRectF phoneRect() const;
    // Between the phone's points and the widget's pixels.
    QPointF widgetPointFromPoint(QPointF point) const;
    QPointF pointFromWidgetPoint(QPointF widgetPoint) const;
    QRectF widgetRectFromRect(const QRectF& rect) const;

    // What the opening size goes by: the screen's free area (its size, and where it begins on the
    // desktop) and its pixels an inch (as the desktop counts them, its own scaling applied).
    struct ScreenFacts {
        QSize available;
        double pixelsPerInch = 96;
        QPoint availableOrigin;
        static ScreenFacts of(const QScreen* screen);
    };
    // The zoom a phone screen opens at: larger on dense and on large screens, in half steps, never
    // taller than the screen. It is 1 where the phone fits the free area at 1; on a smaller free area
    // (a desktop scaled up, a small screen) the phone is zoomed down, in twentieths, to fit it with
    // room for the window's frame.
    static double openingZoom(const ScreenFacts& screen, QSizeF phoneSize);
    // Where the window opens, in the desktop's coordinates: the opening zoom's size, centred in the
    // free area and never beyond its top left corner.
    static QRect openingGeometry(const ScreenFacts& screen, QSizeF phoneSize);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The desktop window hidden, shown again or closed: the app goes to the background, comes back
    // or terminates, as a phone app does.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Shift+Tab move between the fields of the screen, never out of the window.
    bool focusNextPrevChild(bool next) override;

  private:
    // --- keys, input methods and the pointer's text editing ---
    bool sendKey(const QKeyEvent& event);
    bool sendMouse(QMouseEvent& event);
    EditableText* editedText() const;
    void abandonComposition();
    void updateInputMethod();
    QRectF toWidget(const Rect& windowRect) const;
    Point toWindow(QPointF widgetPoint) const;

    void scheduleRepaint();
    void scrollByWheel(QPointF position, QPointF turned);
    std::shared_ptr<Window> window_;
    QTimer frameTimer_;
    bool pressed_ = false;
    bool statusBarPressed_ = false;
    double openingZoom_ = 1;
};

}  // namespace ui
