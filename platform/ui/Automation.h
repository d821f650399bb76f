// The automation driver: finds what a person would see in a window and acts on it the way a finger
// and a keyboard do, through the window's touch and key entry points. Tests use it, and so do the
// program's scripted walks. It knows no screen of the app: toasts, HUDs and the like are found by the
// class names the caller gives. Every action lays the window out and then moves the app's clock one
// frame (virtual in tests, real in the program), unless the caller turns that off and advances itself.
// A value object over a window; main thread only.
#pragma once

#include "Alert.h"
#include "Animation.h"
#include "NavigationController.h"
#include "View.h"
#include "ViewController.h"
#include "Window.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class Automation {
  public:
    enum class Match { Exact, Containing };
    static constexpr double kFrame = kFrameInterval;

    // Drives `window`, or whichever window is key at each call when null.
    explicit Automation(Window* window = nullptr) : window_(window) {}

    Window* window() const;
    bool advancesClock() const { return advances_; }
    void setAdvancesClock(bool on) { advances_ = on; }

    // Moves the app's clock: a virtual clock is advanced, with the event loop run around it; on the
    // real clock the event loop runs for that long.
    static void advance(double seconds);
    // Whether something is on its way from outside the app's clock: a request in flight or work on the
    // global queue. Its result comes through the event loop in real time, whatever the clock does.
    static bool outsideWorkPending();
    // Runs the event loop while something is on its way from outside the app's clock, for `limit` of
    // real time at most: returns as soon as `done` holds or nothing is on its way any more, at once
    // when nothing is. True when `done` holds.
    static bool awaitOutside(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Lays the window out and advances one frame.
    void step() const;

    // --- finding: views on the window, not hidden, alpha above 0.01, at least partly on screen and
    // inside every clipping superview; the topmost (last painted) first ---
    std::vector<View*> visibleViews() const;
    bool isVisible(const View& view) const;
    // The part of the view that can be seen, in window points (empty when none).
    Rect visibleRect(const View& view) const;
    // Where the view is on screen in this frame, in window points: part way through any animation
    // that moves it or what holds it (not clipped, as visibleRect is).
    static Rect shownRect(const View& view);
    std::vector<View*> findByText(const QString& text, Match match = Match::Exact) const;
    std::vector<View*> findByClass(const QString& className) const;
    std::vector<View*> findByTag(int tag) const;
    // The topmost match, or null.
    View* viewWithText(const QString& text, Match match = Match::Exact) const;
    View* viewWithClass(const QString& className) const;
    // The texts shown by a view and its visible subviews, in painting order.
    QStringList textsIn(const View& view) const;
    // The texts of each visible view of the class (a toast's or a HUD's), topmost first, one entry a view.
    QStringList textsOfClass(const QString& className) const;

    // --- acting ---
    // A tap at the centre of the view's visible part. True when the touch landed on the view, inside
    // it, or on the control that holds it.
    bool tap(View& view);
    void tapAt(Point windowPoint);
    // Taps the topmost visible view showing the text; false when there is none.
    bool tapText(const QString& text, Match match = Match::Exact);
    // A finger moved in `steps` frames, then resting a moment before it lifts (no release speed).
    void drag(Point from, Point to, int steps = 10);
    // A quick stroke released while moving, so that scrolling carries on.
    void fling(Point from, Point to, double seconds = 0.1);
    void longPress(Point windowPoint, double seconds = 0.6);
    // Keys go to the first responder.
    void type(const QString& text);
    void pressReturn();
    void backspace();
    void cut();

    // --- reading ---
    std::vector<std::shared_ptr<Alert>> alerts() const { return Alert::showing(); }
    // Clicks the button with this title (or index) on the topmost alert or sheet, tapping it on screen
    // when it shows there; false when there is no such button.
    bool clickAlertButton(const QString& title);
    bool clickAlertButton(int index);
    // The screens presented over the window's root, in order of presentation.
    std::vector<std::shared_ptr<ViewController>> presentedControllers() const;
    // The navigation controller on screen in the topmost presented screen (else under the root).
    std::shared_ptr<NavigationController> topNavigationController() const;
    // Its stack as class names, root first.
    QStringList navigationStack() const;
    // The top screen of that stack, else the topmost presented screen, else the root.
    std::shared_ptr<ViewController> topViewController() const;
    const std::vector<std::shared_ptr<AnimationRecord>>& animations() const { return Animation::records(); }

  private:
    void afterAction() const;
    void touch(Touch::Phase phase, Point p) const;

    Window* window_;
    bool advances_ = true;
};

}  // namespace ui
