/*
 * Holds one process-wide animation state. animate() stamps each block with a generation and marks
 * it current while its changes run, so views can join it. It then keeps the block in a bounded
 * history and schedules its completion on the dispatch queues. progressAt() turns elapsed time
 * into a curve or spring value, and anyRunning() checks the history against the clock. A
 * registered platform reset empties the history and turns animations back on.
 */
#include "Animation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
struct State {
    std::vector<std::shared_ptr<AnimationRecord>> records;
    AnimationRecord* current = nullptr;
    bool enabled = true;
    std::uint64_t nextGeneration = 1;
};
State& state() {
    static State s;
    // The reset hook is registered once, on the first call, and leaves nextGeneration alone, so
    // generation numbers keep counting up across resets.
    static const bool registered = (platform::registerReset([] {
                                        s.records.clear();
                                        s.current = nullptr;
                                        s.enabled = true;
                                    }),
                                    true);
    (void)registered;
    return s;
}
constexpr std::size_t kKeptRecords = 256;

// p runs from 0 to 1. For ease-in-out, p = 0.25 gives 2 × 0.0625 = 0.125 and p = 0.75 gives 1 − 2
// × 0.0625 = 0.875. Ease-out at 0.5 gives 1 − 0.25 = 0.75. Any unlisted curve value takes the
// ease-in-out branch.
double curveValue(int curve, double p) {
    switch (curve) {
        case CurveLinear:
            return p;
        case CurveEaseIn:
            return p * p;
        case CurveEaseOut:
        case CurveKeyboard:
            return 1 - (1 - p) * (1 - p);
        default:
            return p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p);
    }
}

double springValue(double p, double damping) {
    // A damped oscillation that settles at 1; less damping swings further past the end.
    const double d = std::clamp(damping, 0.05, 1.0);
    // The decay divisor is at least 0.3, so low damping still settles. At p = 0 this gives 1 − 1 ×
    // 1 = 0.
    const double value = 1 - std::exp(-6 * p / std::max(d, 0.3)) * std::cos((1 - d) * 12 * p);
    // The formula does not reach exactly 1 at p = 1 (with damping 1 it gives about 0.9975), so the
    // end is pinned to 1.
    return p >= 1 ? 1 : value;
}
}  // namespace

double Animation::progressAt(double start, double duration, const AnimationOptions& options, double now) {
    if (duration <= 0) return 1;
    // With start 10, duration 0.4 and now 10.1, p = 0.25. Times before the start clamp to 0, and
    // times after the end clamp to 1.
    const double p = std::clamp((now - start) / duration, 0.0, 1.0);
    return options.spring ? springValue(p, options.damping) : curveValue(options.curve, p);
}

void Animation::animate(double duration, const std::function<void()>& changes, Completion completion,
                        AnimationOptions options) {
    auto& s = state();
    auto record = std::make_shared<AnimationRecord>();
    record->generation = s.nextGeneration++;
    // With animations off, the block is stored with duration 0, so anyRunning() skips it and its
    // completion is queued on the main queue at once.
    record->duration = s.enabled ? duration : 0;
    record->options = options;
    record->startedAt = platform::Clock::current().now();

    AnimationRecord* outer = s.current;
    // Blocks nest: the outer block is saved and put back afterwards. A zero or disabled duration
    // leaves no current block, so the changes apply without animation.
    s.current = s.enabled && duration > 0 ? record.get() : nullptr;
    if (changes) changes();
    s.current = outer;

    s.records.push_back(record);
    if (s.records.size() > kKeptRecords) s.records.erase(s.records.begin());

    // The completion hears finished = false when any view that is still alive has since been taken
    // by a later block. Views already destroyed do not count.
    auto finish = [record, completion = std::move(completion)] {
        bool finished = true;
        for (const auto& weak : record->views) {
            if (auto view = weak.lock(); view && view->animationGeneration() != record->generation)
                finished = false;
        }
        record->completed = true;
        record->finished = finished;
        if (completion) completion(finished);
    };
    // The delay counts only for a real animation; a zero-duration block completes on the next
    // main-queue turn.
    const double total = record->duration > 0 ? options.delay + record->duration : 0;
    if (total > 0)
        platform::dispatchAfter(platform::Seconds(total), std::move(finish));
    else
        platform::dispatchMain(std::move(finish));
}

void Animation::spring(double duration, double delay, double damping, double velocity,
                       const std::function<void()>& changes, Completion completion, int curve) {
    AnimationOptions options;
    options.delay = delay;
    options.spring = true;
    options.damping = damping;
    options.velocity = velocity;
    options.curve = curve;
    // progressAt() uses the spring and ignores curve whenever options.spring is set.
    animate(duration, changes, std::move(completion), options);
}

void Animation::performWithoutAnimation(const std::function<void()>& changes) {
    auto& s = state();
    AnimationRecord* outer = s.current;
    // With current cleared, views changed inside ignore the enclosing block. Restoring it lets the
    // rest of that block animate.
    s.current = nullptr;
    changes();
    s.current = outer;
}

bool Animation::areAnimationsEnabled() {
    return state().enabled;
}
void Animation::setAnimationsEnabled(bool enabled) {
    state().enabled = enabled;
}
AnimationRecord* Animation::current() {
    return state().current;
}
const std::vector<std::shared_ptr<AnimationRecord>>& Animation::records() {
    return state().records;
}
void Animation::clearRecords() {
    state().records.clear();
}

bool Animation::anyRunning() {
    const double now = platform::Clock::current().now();
    for (const auto& r : state().records) {
        // A record runs from startedAt through its delay and duration. Zero-duration records never
        // count.
        if (r->duration > 0 && now < r->startedAt + r->options.delay + r->duration) return true;
    }
    return false;
}

}  // namespace ui
