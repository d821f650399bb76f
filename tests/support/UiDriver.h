// The automation driver as tests use it: the same finding and acting, with failures reported to the
// running test instead of returned. Header-only, so only test programs that link the view toolkit
// pay for it.
#pragma once

#include "TestEnvironment.h"

#include "platform/ui/Automation.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// How long a frame of a test waits in real time at most for a reply or background work on its way:
// runUntil gives the network this long before each frame, idle a little less.
inline constexpr std::chrono::milliseconds kUntilWait{10};
inline constexpr std::chrono::milliseconds kIdleWait{5};

// Runs `frame` until `done` holds, each time after running the event loop while a reply or
// background work is on its way (kUntilWait at most). When nothing is on its way, no real time
// passes; a request whose reply a fake service holds back is not on its way until it is let go.
// False when `frames` frames passed first.
inline bool runFramesUntil(const std::function<bool()>& done, int frames,
                           const std::function<void()>& frame) {
    for (int i = 0; i < frames; ++i) {
        ui::Automation::awaitOutside([&] { return done() || !outsideWorkComing(); }, kUntilWait);
        if (done()) return true;
        frame();
    }
    return done();
}

// Lets `seconds` pass on the virtual clock a frame at a time, each after running the event loop while
// a reply or background work is on its way (kIdleWait at most).
inline void idleFrames(double seconds) {
    for (int i = 0; i < int(seconds / ui::Automation::kFrame); ++i) {
        ui::Automation::awaitOutside([] { return !outsideWorkComing(); }, kIdleWait);
        testing_support::advance(platform::Seconds(ui::Automation::kFrame));
    }
    testing_support::pumpEvents();
}

class UiDriver : public ui::Automation {
  public:
    using ui::Automation::Automation;

    // The topmost visible view showing the text; fails the test when there is none.
    ui::View* shown(const QString& text, Match match = Match::Exact) const {
        ui::View* v = viewWithText(text, match);
        if (!v) ADD_FAILURE() << "nothing on screen shows \"" << text.toStdString() << "\"";
        return v;
    }

    // Taps the topmost visible view showing the text; fails the test when there is none or when the
    // finger lands on something else.
    bool tapShown(const QString& text, Match match = Match::Exact) {
        ui::View* v = shown(text, match);
        if (!v) return false;
        const bool reached = tap(*v);
        if (!reached) ADD_FAILURE() << "\"" << text.toStdString() << "\" is covered";
        return reached;
    }

    // Runs the app until `done` holds: the virtual clock two frames at a time for animations and
    // delayed work, and before each, the event loop in real time while a reply or background work is
    // on its way. False when `frames` frames passed first.
    bool runUntil(const std::function<bool()>& done, int frames = 400) const {
        return runFramesUntil(done, frames, [this] {
            testing_support::advance(platform::Seconds(kFrame));
            step();
        });
    }

    // Lets `seconds` pass on the virtual clock a frame at a time, and a little in real time for
    // replies on their way, then draws the screen once.
    void idle(double seconds) const {
        idleFrames(seconds);
        step();
    }

    // Clicks a button of the topmost alert; fails the test when no alert shows it.
    bool clickAlert(const QString& title) {
        const bool clicked = clickAlertButton(title);
        if (!clicked) ADD_FAILURE() << "no alert shows a button \"" << title.toStdString() << "\"";
        return clicked;
    }
};

}  // namespace testing_support
