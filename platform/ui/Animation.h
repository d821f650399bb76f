// Block animations on the app's clock. Inside animate(), the changes apply at once (the model values
// are final, as on the platform); the window shows them moving over the duration, and the completion
// runs when the clock passes delay + duration. A completion whose views were animated again since is
// told finished = false, so it can leave the newer state alone. Main thread only.
#pragma once

#include "View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// One frame of the screen (60 a second): the step of decelerations and of the repaints while
// something moves.
constexpr double kFrameInterval = 1.0 / 60;

enum AnimationCurve : int {
    CurveEaseInOut = 0,
    CurveEaseIn = 1,
    CurveEaseOut = 2,
    CurveLinear = 3,
    CurveKeyboard = 7
};

struct AnimationOptions {
    double delay = 0;
    int curve = CurveEaseInOut;
    bool spring = false;
    double damping = 1;   // spring damping ratio
    double velocity = 0;  // spring initial velocity
    bool allowUserInteraction = false;
};

// What was animated, for tests and for the window's frame timer.
struct AnimationRecord {
    std::uint64_t generation = 0;
    double duration = 0;
    AnimationOptions options;
    double startedAt = 0;  // clock time when the block ran
    std::vector<std::weak_ptr<View>> views;
    bool completed = false;
    bool finished = false;
};

class Animation {
  public:
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, const std::function<void()>& changes, Completion completion = {},
                        AnimationOptions options = {});
    static void spring(double duration, double delay, double damping, double velocity,
                       const std::function<void()>& changes, Completion completion = {},
                       int curve = CurveEaseInOut);
    // Runs the changes with no animation even inside an animation block.
    static void performWithoutAnimation(const std::function<void()>& changes);

    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // The animation block running now, or null.
    static AnimationRecord* current();

    // How far an animation that started at `start` (its delay past) has come at `now`, on its curve:
    // 0 before it starts, 1 from its end on; a spring may pass 1 on its way.
    static double progressAt(double start, double duration, const AnimationOptions& options, double now);

    // The most recent animations, oldest first (a bounded list).
    static const std::vector<std::shared_ptr<AnimationRecord>>& records();
    static void clearRecords();
    // True while any recorded animation has not reached its end on the clock.
    static bool anyRunning();
};

}  // namespace ui
