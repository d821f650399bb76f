// The window: the root of the view tree on screen. It holds the root controller, routes touches
// (from the host widget or the test driver) to views and gesture recognisers, sends typed keys to
// the first responder, and tells its host which areas need painting. Main thread only.
#pragma once

#include "View.h"

#include <functional>
#include <memory>
#include <vector>

class QImage;

namespace ui {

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
};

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
    // Typed text and editing keys go to the first responder when it is a text input.
    void sendText(const QString& text);
    void sendBackspace();
    void sendCut();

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

    std::shared_ptr<ViewController> root_;
    std::shared_ptr<Touch> touch_;
    std::unique_ptr<Tracking> tracking_;
    Rect dirty_;
    std::function<void()> repaintHandler_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    mutable std::unique_ptr<StatusBarPicture> statusBarPicture_;
    double lastTapTime_ = -1;
    Point lastTapPoint_;
    int lastTapCount_ = 0;
};

}  // namespace ui
