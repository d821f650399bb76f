// The automation driver as tests use it: the same finding and acting, with failures reported to the
// running test instead of returned. Header-only, so only test programs that link the view toolkit
// pay for it.
#pragma once

#include "TestEnvironment.h"

#include "platform/ui/Automation.h"

#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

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

    // Runs the app until `done` holds: the event loop in real time for the service's replies, the
    // virtual clock a frame at a time for animations and delayed work. False when `frames` frames
    // passed first.
    bool runUntil(const std::function<bool()>& done, int frames = 400) const {
        for (int i = 0; i < frames; ++i) {
            if (testing_support::pumpUntil(done, std::chrono::milliseconds(10))) return true;
            testing_support::advance(platform::Seconds(kFrame));
            step();
        }
        return done();
    }

    // Lets `seconds` pass on the virtual clock a frame at a time, and a little in real time for
    // replies on their way, then draws the screen once.
    void idle(double seconds) const {
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            testing_support::pumpUntil([] { return false; }, std::chrono::milliseconds(1));
            testing_support::advance(platform::Seconds(kFrame));
        }
        testing_support::pumpEvents();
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
