// The desktop window that shows a ui::Window: it paints the view tree at the phone's size, turns the
// mouse into touches and the keyboard into typed text, and repaints only what changed (every frame
// while an animation runs). The mouse wheel scrolls the scroll view under the pointer; a click on
// the status bar is the status bar's tap (scroll to top). Keys go to the window: editing keys in Qt's
// names, Return and Escape (an alert's default and cancel buttons), Tab and Shift+Tab (the next and
// previous field), typed text; the mouse's touches are pointer touches (they select text where a
// finger scrolls), and its middle button pastes the X selection. The system's input method composes
// at the caret of the text being edited and finds it there. Owned by the program's main(); main
// thread only.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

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
    std::shared_ptr<Window> window_;
    QTimer frameTimer_;
    bool pressed_ = false;
    bool statusBarPressed_ = false;
};

}  // namespace ui
