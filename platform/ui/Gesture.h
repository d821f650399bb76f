// Gesture recognisers: tap, pan, long press and swipe. The window feeds them the touches of the views
// they are attached to (and of those views' subviews); a recogniser that recognises cancels the
// touches of the view under the finger. Tests can also drive a recogniser's states directly.
// Main thread only.
#pragma once

#include "Geometry.h"
#include "Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// How far a finger may move and still tap; a drag (a pan) begins once it moves farther.
constexpr double kTouchSlop = 10;

class View;
class GestureRecognizer;

class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& /*other*/) {
        return false;
    }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    State state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // This recogniser waits for `other` to fail before it recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
        mustFail_.push_back(other);
    }

    Point locationInView(const View* view) const;
    int numberOfTouches() const { return int(touches_.size()); }

    // Fed by the window.
    virtual void touchesBegan(const Touches& touches);
    virtual void touchesMoved(const Touches& touches);
    virtual void touchesEnded(const Touches& touches);
    virtual void touchesCancelled(const Touches& touches);
    // Back to Possible after a touch sequence ends.
    virtual void reset();

    // Called by View when the recogniser is attached or detached.
    void setView(View* view) { view_ = view; }
    // Set by the window for the touch in progress: whether this recogniser may recognise now (one
    // gesture wins a touch). Cleared by reset().
    using Arbiter = std::function<bool(GestureRecognizer&)>;
    void setArbiter(Arbiter arbiter) { arbiter_ = std::move(arbiter); }

    // Whether the recogniser is done with this touch sequence.
    bool isFinished() const {
        return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
    }
    // Whether it recognised during the sequence (began or ended), for the window's cancelling.
    bool hasRecognized() const {
        return state_ == State::Began || state_ == State::Changed || state_ == State::Ended;
    }
    bool isWaitingForOthers() const { return pendingRecognition_; }
    void othersResolved();

  protected:
    // Moves to `state`: asks the delegate before leaving Possible, waits for required failures, and
    // tells the targets of Began, Changed, Ended and Cancelled.
    void setState(State state);
    const Touches& touches() const { return touches_; }

  private:
    void fire();
    bool viewsAllowBegin();
    View* view_ = nullptr;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool pendingRecognition_ = false;
    bool resolving_ = false;
    State pendingState_ = State::Possible;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    Arbiter arbiter_;
    std::vector<Action> actions_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    Touches touches_;
};

class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

  private:
    Point start_;
};

class PanGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 1 << 20;

    // In the coordinates of `view` (the recogniser's view when null).
    Point translationInView(const View* view = nullptr) const;
    void setTranslation(Point translation, const View* view = nullptr);
    // Points per second, from the last movements.
    Point velocityInView(const View* view = nullptr) const;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void reset() override;

  protected:
    virtual bool shouldBeginWithMovement(Point delta) const;

  private:
    Point startWindow_;  // where the pan's translation is measured from (window points)
    Point lastWindow_;
    struct Sample {
        Point p;
        double t;
    };
    std::vector<Sample> samples_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration = 0.5;
    double allowableMovement = kTouchSlop;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void reset() override;

  private:
    Point start_;
    std::uint64_t pressId_ = 0;
};

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    unsigned direction = SwipeRight;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;

  private:
    Point start_;
    double startTime_ = 0;
};

}  // namespace ui
