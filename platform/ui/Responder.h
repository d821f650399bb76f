// The responder chain: views, their controllers and the window pass touches and editing focus along
// nextResponder(). One responder at a time is first responder (the text input being edited).
// Main thread only.
#pragma once

#include "Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

// One finger on the screen, followed from touch-down to lift-off.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };
    // A finger on the glass, or the mouse of a desktop (which selects text where a finger scrolls).
    enum class Type { Direct, Pointer };
    Phase phase = Phase::Began;
    Type type = Type::Direct;
    Point windowLocation;
    Point previousWindowLocation;
    double timestamp = 0;  // on the app's clock
    int tapCount = 1;
    std::weak_ptr<View> view;  // the view hit at touch-down
    Window* window = nullptr;

    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};
using TouchPtr = std::shared_ptr<Touch>;
using Touches = std::vector<TouchPtr>;

class Responder {
  public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Makes this the first responder, resigning the current one first; false when either refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return firstResponder() == this; }
    static Responder* firstResponder();
    // While a responder takes over, the one it replaces resigns first; during that resignation this
    // is the responder taking over (null otherwise), so that the keyboard can stay up between inputs.
    static Responder* incomingFirstResponder();

    // Escape on a desktop keyboard: a responder that has something open to put away (a panel, the
    // keyboard) puts it away and returns true. The window offers it up the chain from the first
    // responder, else, with nothing being edited, to the views on screen from the front.
    virtual bool escapeKeyPressed() { return false; }

    // Touch handling; the defaults pass the touches up the chain.
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);

  protected:
    // Called after this became or stopped being first responder (the keyboard follows it).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace ui
