/*
 * Runs walk scripts against a small screen placed in a key window and checks what each step did to
 * it. Each test writes a script as text and passes it to walkThrough. walkThrough parses the
 * script with the app's custom "menu" step and runs it through a fresh runner that writes shots
 * into a temporary folder. The fixture's fake service answers "/ping", so requests sent by the
 * "Go" button or by a test can be waited for. The tests cover a walk through every step kind, the
 * messages of failing steps, how request waits are counted, when a shot is taken relative to
 * running animations, and stopping a walk midway.
 */
#include "tools/walk/Runner.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// A view type of its own, so that `tap class:Pad` has a class to look for that no other view on
// the screen has.
class Pad : public ui::View {
  public:
    using View::View;
};

// A small screen with something for every kind of step: a status line, a button that answers late
// and calls the service, a button under a cover, a text field, a pad that follows the finger and a
// menu that only the app's own step opens.
class TestScreen : public ui::ViewController, public ui::TextFieldDelegate {
  public:
    // The service's base URL; the "Go" button resolves "/ping" against it, so its request reaches
    // the fixture's fake service.
    explicit TestScreen(QUrl service) : service_(std::move(service)) {}

    // Kept so that steps and checks can reach them; the menu starts hidden, and only appSteps'
    // "menu" step changes that.
    std::shared_ptr<ui::Label> status, menu;
    std::shared_ptr<ui::TextField> field;
    // Counters the tests read afterwards: returns counts textFieldShouldReturn calls, and padTaps
    // counts how often the pad's tap recognizer fired.
    int returns = 0, padTaps = 0;
    std::vector<std::pair<ui::Point, ui::Point>> pans;  // translation and speed at each lift

    // The order of addSubview matters: the cover is added after "Under", so it lies above that
    // button and a tap on "Under" fails as covered.
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::whiteColor());
        status = label("Ready", {20, 40, 280, 30});

        auto go = std::make_shared<ui::Button>(ui::Rect{20, 80, 120, 44});
        go->setTitle("Go");
        go->addTarget(
            [this](ui::Control&) {
                status->setText("Going");
                platform::dispatchAfter(platform::Seconds(0.5), [this] { status->setText("Arrived"); });
                platform::HttpRequest request;
                request.url = service_.resolved(QUrl("/ping"));
                platform::HttpClient::shared().send(request, {});
            },
            ui::ControlEventTouchUpInside);
        view()->addSubview(go);
        auto under = std::make_shared<ui::Button>(ui::Rect{180, 80, 120, 44});
        under->setTitle("Under");
        view()->addSubview(under);
        // The cover spans x 170–310 and y 70–134, which encloses all of "Under" (x 180–300, y
        // 80–124).
        auto cover = std::make_shared<ui::View>(ui::Rect{170, 70, 140, 64});
        cover->setBackgroundColor(ui::Color::grayColor().withAlpha(0.5));
        view()->addSubview(cover);

        field = std::make_shared<ui::TextField>(ui::Rect{20, 140, 280, 32});
        // Tag 7 lets `tap tag:7` find the field; no view has tag 8, which the failure cases rely
        // on.
        field->setTag(7);
        // shared_from_this only works once the screen is owned by a shared_ptr, which SetUp
        // ensures with make_shared before the window loads the view.
        field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
        view()->addSubview(field);

        // The pad covers y 200–500 across the full width of 320, so the drag and the fling from
        // (160, 450) to (160, 250) stay inside it and move it up 200 points.
        auto pad = std::make_shared<Pad>(ui::Rect{0, 200, 320, 300});
        pad->addGestureRecognizer(
            std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& g) {
                // Only the lift is recorded, so each drag or fling adds exactly one entry to pans.
                if (g.state() != ui::GestureRecognizer::State::Ended) return;
                auto& pan = static_cast<ui::PanGestureRecognizer&>(g);
                pans.emplace_back(pan.translationInView(), pan.velocityInView());
            }));
        // A tap recognizer sits beside the pan recognizer; the first test expects one tap from
        // `tap class:Pad` and none from the two swipes.
        pad->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { ++padTaps; }));
        view()->addSubview(pad);

        menu = label("Menu", {0, 520, 320, 40});
        menu->setHidden(true);
    }

    // Counts the return key and gives up focus, which is why no first responder remains after the
    // walk's `return` step.
    bool textFieldShouldReturn(ui::TextField& f) override {
        ++returns;
        f.resignFirstResponder();
        return false;
    }

  private:
    // Adds a label to the root view and hands it back, so the fields can keep it.
    std::shared_ptr<ui::Label> label(const QString& text, ui::Rect frame) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setText(text);
        view()->addSubview(l);
        return l;
    }
    QUrl service_;
};

class WalkRunner : public ::testing::Test {
  protected:
    // The /ping reply is registered before the screen exists. The window then makes the screen its
    // root and becomes key and visible, so the runner has a window to drive.
    void SetUp() override {
        service.on("/ping", FakeReply::envelope({}));
        screen = std::make_shared<TestScreen>(service.baseUrl());
        window = std::make_shared<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    // The app's own step: "menu open" and "menu close".
    walk::CustomSteps appSteps() {
        walk::CustomStep menu;
        // Runs at parse time: exactly one argument, either "open" or "close". An empty string
        // accepts the step; any other string becomes the failure message.
        menu.check = [](const QStringList& args) {
            return args.size() == 1 && (args[0] == "open" || args[0] == "close")
                       ? QString()
                       : QStringLiteral("menu takes open or close");
        };
        // Returns a message when the menu is already in the asked state. For "menu open" twice,
        // the first run unhides the menu; on the second, isHidden() is false, which differs from
        // open (true), so it returns "the menu is already open".
        menu.run = [this](const QStringList& args, ui::Automation&) {
            const bool open = args[0] == "open";
            if (screen->menu->isHidden() != open)
                return QStringLiteral("the menu is already %1").arg(args[0]);
            screen->menu->setHidden(!open);
            return QString();
        };
        return {{"menu", menu}};
    }

    // Each call replaces the runner, so a walk starts fresh. The runner stays in a member so that
    // tests can read written() or call stop() afterwards. Shots go to the fixture's folder unless
    // outDir is given.
    std::optional<walk::Failure> walkThrough(const QString& text, const QString& outDir = {}) {
        runner = std::make_unique<walk::Runner>(
            walk::Runner::Options{outDir.isEmpty() ? out.path() : outDir, appSteps(), nullptr});
        return runner->run(walk::Script::parse(text, appSteps()));
    }

    FakeService service;
    QTemporaryDir out;
    std::shared_ptr<TestScreen> screen;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<walk::Runner> runner;
};

}  // namespace

TEST_F(WalkRunner, DrivesTheKeyWindowThroughEveryKindOfStep) {
    // The start time on the app's clock; the check at the end needs the waits to have advanced it
    // by at least 2 seconds.
    const double start = platform::Clock::current().now();
    const auto failure = walkThrough(R"(
wait text "Ready"
tap "Go"
wait request /ping
wait text "Arrived" 2s
tap tag:7
type "ab邮c"
backspace
return
tap class:Pad
drag 160 450 160 250
fling 160 450 160 250
menu open
wait text "Menu" 0.5s
wait 1.5s
shot screen
)");
    // gtest streams the message only when the assertion fails, so failure is non-empty whenever it
    // is dereferenced.
    ASSERT_FALSE(failure) << failure->message().toStdString();

    EXPECT_EQ(service.countTo("/ping"), 1u);
    // Typing "ab邮c" and then one backspace leaves "ab邮", so a backspace removes a whole character.
    EXPECT_EQ(screen->field->text(), "ab邮");
    EXPECT_EQ(screen->returns, 1);
    EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
    EXPECT_EQ(screen->padTaps, 1);
    ASSERT_EQ(screen->pans.size(), 2u);
    const auto& [dragged, dragSpeed] = screen->pans[0];
    const auto& [flung, flingSpeed] = screen->pans[1];
    // Both swipes moved the pad up by more than 150 of their 200 points.
    EXPECT_LT(dragged.y, -150);
    EXPECT_NEAR(dragSpeed.y, 0, 1) << "a drag rests before it lifts";
    EXPECT_LT(flung.y, -150);
    EXPECT_LT(flingSpeed.y, -1000) << "a fling lifts at speed";
    EXPECT_FALSE(screen->menu->isHidden());
    // The 0.5 s before "Arrived" plus the explicit 1.5 s wait add up to the 2.0 s asked for here.
    EXPECT_GE(platform::Clock::current().now() - start, 2.0) << "the waits ran on the app's clock";

    const QString shot = out.filePath("screen.png");
    // `shot screen` writes screen.png into the output folder, and it is the only file the runner
    // reports.
    EXPECT_EQ(runner->written(), QStringList{shot});
    const QImage image(shot);
    // 640 × 1136 pixels is what a 320 × 568-point window gives at 2 pixels a point.
    EXPECT_EQ(image.size(), QSize(640, 1136)) << "the whole window at the screen's scale";
}

TEST_F(WalkRunner, AFailingStepStopsTheWalkAndSaysWhy) {
    // A plain file stands where the output folder should be, so writing "here.png" beneath it
    // fails.
    QTemporaryDir blocked;
    const QString notAFolder = blocked.filePath("file");
    QFile(notAFolder).open(QIODevice::WriteOnly);

    struct Case {
        QString script;
        QString message;
        // An empty outDir makes walkThrough use the fixture's folder.
        QString outDir = {};
    };
    const std::vector<Case> cases{
        {"tap \"Nowhere\"",
         R"(walk: line 1: tap "Nowhere": nothing on screen shows "Nowhere" (on screen: "Ready", "Go", "Under"))"},
        {"tap class:Sheet", "walk: line 1: tap class:Sheet: no view of class Sheet is on screen"},
        {"tap tag:8", "walk: line 1: tap tag:8: no view with tag 8 is on screen"},
        {"tap \"Under\"", R"(walk: line 1: tap "Under": "Under" is covered by another view)"},
        {"# not yet\ntype \"x\"", R"(walk: line 2: type "x": no text input has the keyboard focus)"},
        {"return", "walk: line 1: return: no text input has the keyboard focus"},
        {"wait text \"Never\" 0.2s",
         R"(walk: line 1: wait text "Never" 0.2s: "Never" did not show within 0.2s (on screen: "Ready", "Go", "Under"))"},
        {"wait request /nothing 0.2s",
         "walk: line 1: wait request /nothing 0.2s: no request to /nothing went out within 0.2s"},
        {"menu open\nmenu open", "walk: line 2: menu open: the menu is already open"},
        {"shot here", "walk: line 1: shot here: cannot write " + notAFolder + "/here.png", notAFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // The screen is shared by all cases, and the "menu open" case leaves the menu shown, so
        // each case starts with it hidden again.
        screen->menu->setHidden(true);
        // "shot after" is appended so that the check below can tell whether any step after the
        // failing one ran. The "# not yet" case shows that comment lines still count toward line
        // numbers.
        const auto failure = walkThrough(c.script + "\nshot after", c.outDir);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message(), c.message);
        EXPECT_FALSE(QFile::exists(out.filePath("after.png"))) << "no step after the failing one runs";
    }
}

TEST_F(WalkRunner, AWaitForARequestCountsWhatLeftSinceTheLastAction) {
    // This request goes out before any walk exists.
    platform::HttpRequest early;
    early.url = service.baseUrl().resolved(QUrl("/ping"));
    platform::HttpClient::shared().send(early, {});
    // A request of start-up counts for a walk that has not acted yet; each request is waited for once.
    EXPECT_FALSE(walkThrough("wait request /ping 0.1s"));
    auto failure = walkThrough("wait request /ping 0.1s\nwait request /ping 0.1s");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 2);

    // What went out before the last action is not what that action caused.
    failure = walkThrough("tap \"Go\"\ntap tag:7\nwait request /ping 0.1s");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->line, 3);
    // `wait text` is not an action, so the ping from "Go" still counts as sent since the last
    // action.
    EXPECT_FALSE(walkThrough("tap \"Go\"\nwait text \"Going\"\nwait request /ping 0.1s"));

    // One that leaves when an earlier reply comes in, while the walk waits for it.
    platform::HttpRequest first;
    first.url = service.baseUrl().resolved(QUrl("/ping"));
    // The /then request leaves only when /ping's reply arrives, so the walk's wait has to keep the
    // app running for the reply to come in and /then to go out within the second.
    platform::HttpClient::shared().send(first, [this](const platform::HttpResponse&) {
        platform::HttpRequest then;
        then.url = service.baseUrl().resolved(QUrl("/then"));
        platform::HttpClient::shared().send(then, {});
    });
    failure = walkThrough("wait request /then 1s");
    EXPECT_FALSE(failure) << failure->message().toStdString();
}

// On the virtual clock a shot waits for running animations to end and no longer, whatever moment they
// began at: the clock's seconds since 1970 round, and at some moments an animation's end lies a hair
// past the moment its last work ran.
TEST_F(WalkRunner, AShotComesOnceAnimationsHaveEndedNotAtItsDeadline) {
    // Each round moves the virtual clock by an odd fraction of a second, so the animation starts
    // at a different moment within a frame each time.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        testing_support::virtualClock().advance(platform::Seconds(0.001234567));
        const double start = platform::Clock::current().now();
        // A 0.15 s animation that halves the status label's alpha; the shot must wait for it to
        // end.
        ui::Animation::animate(0.15, [this] { screen->status->setAlpha(screen->status->alpha() / 2); });
        const auto failure = walkThrough("shot settled");
        ASSERT_FALSE(failure) << failure->message().toStdString();
        const double waited = platform::Clock::current().now() - start;
        // The lower bound allows a microsecond for the clock's rounding; the upper bound allows at
        // most two automation frames past the animation's end.
        EXPECT_GE(waited, 0.15 - 1e-6);
        EXPECT_LT(waited, 0.15 + 2 * ui::Automation::kFrame);
    }
}

TEST_F(WalkRunner, AStoppedWalkFailsAtTheStepItWasIn) {
    platform::dispatchAfter(platform::Seconds(0.1), [this] { runner->stop(); });
    const auto failure = walkThrough("wait 0.05s\nwait text \"Never\" 5s\nshot after");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), R"(walk: line 2: wait text "Never" 5s: the walk was stopped)");
}
