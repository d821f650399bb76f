// The base of every control (button, switch, segmented and page controls, text inputs): enabled,
// selected and highlighted states, and control events sent to target-actions. A control follows the
// finger itself: it highlights while the finger is inside and sends touch-up-inside when the finger
// lifts inside; a cancelled touch ends with touch-cancel only. Held by std::shared_ptr like every
// view; main thread only.
#pragma once

#include "View.h"

#include <QString>

#include <functional>
#include <vector>

namespace ui {

class GestureRecognizer;

// A control's state: normal, or any combination of the flags below.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// The events a control sends; a registration names one or more of them.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,  // a second (or later) tap in a row
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x00000FFF,
    ControlEventAllEditingEvents = 0x000F0000,
    ControlEventAllEvents = 0xFFFFFFFF,
};

enum class ContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class ContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class Control : public View {
  public:
    // The control that sent the event is passed to the action (buttons are told apart by tag).
    using Action = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {});
    ~Control() override;

    // --- state ---
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The flags of ControlState that hold now.
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // --- target-action ---
    // Calls `action` for each of `events`. A registration with a non-empty key is made once: adding
    // the same key again for an event it already has changes nothing (screens that wire their
    // buttons on every refresh rely on this). Actions run in the order they were added.
    void addTarget(Action action, unsigned events, const QString& key = QString());
    // Removes the registrations of `key` for `events`.
    void removeTarget(const QString& key, unsigned events = ControlEventAllEvents);
    void removeAllTargets();
    // The events that have at least one action.
    unsigned allControlEvents() const;
    std::size_t actionCount(unsigned events) const;
    // Runs the actions registered for any of `events`, as the control does when they happen.
    void sendActionsForControlEvents(unsigned events);

    // --- touch tracking ---
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

    // A disabled control takes no touches; they reach what lies behind it.
    View* hitTest(Point p) override;
    // A one-finger single tap on an enabled control is the control's own: a tap recogniser of a view
    // around it does not take it (as the platform gives buttons priority over such taps).
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  protected:
    // Called when enabled, selected or highlighted changed; the default repaints.
    virtual void stateDidChange();
    // The steps of following one finger; a control that answers false to beginTracking stops
    // following it (but still sends touch-down and the touch-up events).
    virtual bool beginTracking(const Touch& touch);
    virtual bool continueTracking(const Touch& touch);
    virtual void endTracking(const Touch* touch);
    virtual void cancelTracking();

  private:
    struct Target {
        Action action;
        unsigned events;
        QString key;
    };
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
    std::vector<Target> targets_;
    bool tracking_ = false;
    bool touchInside_ = false;
    bool followsTouch_ = false;
};

}  // namespace ui
