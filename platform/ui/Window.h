// The window: the root of the view tree on screen. It holds the root controller, routes touches
// (from the host widget or the test driver) to views and gesture recognisers, sends typed keys to
// the first responder, and tells its host which areas need painting. Main thread only.
#pragma once

#include "View.h"

#include <QKeySequence>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QImage;

namespace ui {

class Alert;
class GestureRecognizer;
class ViewController;

// The screen's bounds in points (320 × 568 unless the device facts say otherwise).
Rect screenBounds();
constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;

// What a text input offers the keyboard.
class KeyInput {
  public:
    virtual ~KeyInput() = default;
    virtual void insertText(const QString& text) = 0;  // "\n" for Return
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    virtual void cut() {}
    // An editing key of a desktop keyboard, in Qt's names (arrows, Home and End, Delete, Shift to
    // select, select all, copy and paste); false when the input has no use for it.
    virtual bool performEditingKey(QKeySequence::StandardKey /*key*/) { return false; }
};

// The keys of a desktop keyboard that the window routes itself rather than typing them.
enum class WindowKey { Return, Escape, Tab, Backtab };

enum class StatusBarStyle { Default = 0, LightContent = 1 };

class Window : public View {
  public:
    explicit Window(Rect frame = screenBounds());
    ~Window() override;

    static Window* keyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }
    // Every window, oldest first.
    static std::vector<Window*> windows();

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Swaps the root: the old root hears will-disappear, the new one will-appear, then the did- pair.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // One finger at a point of the window.
    void sendTouch(Touch::Phase phase, Point point);
    bool isTouching() const { return touch_ != nullptr; }
    // Whether a recogniser of the touch in progress may recognise now: one gesture wins a touch, so
    // not when another of its recognisers already has, unless the two may go together. The innermost
    // hears each touch first, so it wins a tie.
    bool allowsRecognition(GestureRecognizer& recognizer) const;
    // Typed text and editing keys go to the first responder when it is a text input (the text as
    // given, whatever its keyboard, as a paste would put it).
    void sendText(const QString& text);
    void sendBackspace();
    void sendCut();

    // --- a desktop keyboard and input method (the host widget sends these; tests may too) ---
    // While an alert shows in the window, Return presses its default button and Escape its cancel
    // button; other keys reach only a field of the alert's own. Keys and text go nowhere else then.
    //
    // Text from a key or an input method: as sendText, except that an input whose keyboard is a
    // number pad takes only what its pad types.
    void sendKeyboardText(const QString& text);
    // An editing key to the first responder; false when nothing took it.
    bool sendEditingKey(QKeySequence::StandardKey key);
    // Return types a line end (as a key: not into a number pad); Tab and Shift+Tab make the next or
    // previous text input of the screen first responder, in reading order and wrapping round (with no
    // input editing, the first or last one of the window). Escape goes up the responder chain from the
    // first responder (Responder::escapeKeyPressed), and then ends the editing, so that the keyboard
    // goes down; with nothing being edited, it goes to the views on screen, the frontmost first. False
    // when nothing happened.
    bool sendKey(WindowKey key);
    // Text an input method is composing, shown at the caret of the first responder (empty: none).
    void sendMarkedText(const QString& text, int cursor);
    // The middle button of a desktop mouse: the text input under the point takes the editing focus
    // and the X selection is pasted where the pointer is. False when no text input is there.
    bool pasteSelectionAt(Point point);
    // The kind of touches that sendTouch begins from now on (the host sets Pointer for its mouse).
    void setTouchType(Touch::Type type) { touchType_ = type; }

    // Areas to paint again, collected until the host takes them.
    void invalidate(const Rect& rect);
    Rect takeDirtyRect();
    void setRepaintHandler(std::function<void()> handler) { repaintHandler_ = std::move(handler); }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden);
    // Reads the status bar style and visibility from the screen on top: the root controller, or what
    // it presents, then the child each of them names for the status bar.
    void updateStatusBarAppearance();
    // Draws the status bar (time, signal, battery) over the top 20 points, from a picture kept while
    // its look and the minute shown stay the same.
    void drawStatusBar(QPainter& painter) const;

    // Lays out the tree and paints it; what the host and snapshots call.
    void renderAll(QPainter& painter);

    void didAddSubview(View* subview) override;

  private:
    struct Tracking;
    struct StatusBarPicture;
    void paintStatusBar(QPainter& painter, const QString& time) const;
    void deliver(Touch::Phase phase);
    void resolveRecognizers();
    std::shared_ptr<Alert> alertOnTop() const;
    bool alertTakesKeys() const;
    bool moveEditingFocus(bool backward);
    bool escape();

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<Touch> touch_;
    std::unique_ptr<Tracking> tracking_;
    Rect dirty_;
    std::function<void()> repaintHandler_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    // With the network activity indicator hidden and shown: each request shows and hides it.
    mutable std::array<std::unique_ptr<StatusBarPicture>, 2> statusBarPictures_;
    double lastTapTime_ = -1;
    Point lastTapPoint_;
    int lastTapCount_ = 0;
    Touch::Type touchType_ = Touch::Type::Direct;
};

}  // namespace ui
