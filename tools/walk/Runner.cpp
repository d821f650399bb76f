#include "tools/walk/Runner.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Http.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"

#include <QDir>

#include <algorithm>
#include <chrono>

namespace walk {

namespace {

constexpr int kShownTexts = 6;
// A shot waits this long at most for running animations to end, so that it shows a screen at rest.
constexpr double kSettleSeconds = 2.0;
// Below this a wait counts as over: the clock's seconds since 1970 resolve no finer than a fraction of
// a microsecond.
constexpr double kTimeResolution = 1e-6;

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString seconds(double s) {
    return QString::number(s, 'g', 6) + QLatin1Char('s');
}

std::uint64_t lastSentNumber() {
    const auto& sent = platform::HttpClient::shared().sentRequests();
    return sent.empty() ? 0 : sent.back().number;
}

bool isAction(Step::Kind kind) {
    using Kind = Step::Kind;
    switch (kind) {
        case Kind::Pause:
        case Kind::WaitText:
        case Kind::WaitRequest:
        case Kind::Shot:
            return false;
        default:
            return true;
    }
}

}  // namespace

Runner::Runner(Options options) : options_(std::move(options)), driver_(options_.window) {}

std::optional<Failure> Runner::run(const Script& script) {
    if (!script.isValid()) return script.failure();
    for (const Step& step : script.steps()) {
        QString why = stopped_ ? QString() : perform(step);
        if (stopped_) why = QStringLiteral("the walk was stopped");
        if (!why.isEmpty()) return Failure{step.line, step.source, why};
    }
    return std::nullopt;
}

QString Runner::perform(const Step& step) {
    using Kind = Step::Kind;
    ui::Window* window = driver_.window();
    if (!window) return QStringLiteral("there is no window to walk");
    if (isAction(step.kind)) requestMark_ = lastSentNumber();

    switch (step.kind) {
        case Kind::TapText: {
            ui::View* view = driver_.viewWithText(step.text);
            if (!view)
                return QStringLiteral("nothing on screen shows %1 (on screen: %2)")
                    .arg(quoted(step.text), onScreen());
            return tap(*view, quoted(step.text));
        }
        case Kind::TapClass: {
            ui::View* view = driver_.viewWithClass(step.text);
            if (!view) return QStringLiteral("no view of class %1 is on screen").arg(step.text);
            return tap(*view, QStringLiteral("the %1").arg(step.text));
        }
        case Kind::TapTag: {
            const auto found = driver_.findByTag(step.tag);
            if (found.empty()) return QStringLiteral("no view with tag %1 is on screen").arg(step.tag);
            return tap(*found.front(), QStringLiteral("the view with tag %1").arg(step.tag));
        }
        case Kind::Type:
            if (QString why = needsFocus(); !why.isEmpty()) return why;
            driver_.type(step.text);
            return {};
        case Kind::Return:
            if (QString why = needsFocus(); !why.isEmpty()) return why;
            driver_.pressReturn();
            return {};
        case Kind::Backspace:
            if (QString why = needsFocus(); !why.isEmpty()) return why;
            driver_.backspace();
            return {};
        case Kind::Drag:
            driver_.drag(step.from, step.to);
            return {};
        case Kind::Fling:
            driver_.fling(step.from, step.to);
            return {};
        case Kind::Pause:
            waitUntil([] { return false; }, step.seconds);
            window->layoutIfNeeded();
            return {};
        case Kind::WaitText:
            if (waitUntil([&] { return driver_.viewWithText(step.text) != nullptr; }, step.seconds))
                return {};
            return QStringLiteral("%1 did not show within %2 (on screen: %3)")
                .arg(quoted(step.text), seconds(step.seconds), onScreen());
        case Kind::WaitRequest: {
            auto sentNow = [&] {
                for (const auto& sent : platform::HttpClient::shared().sentRequests()) {
                    if (sent.number <= requestMark_ || sent.path != step.text ||
                        requestsSeen_.count(sent.number))
                        continue;
                    requestsSeen_.insert(sent.number);
                    return true;
                }
                return false;
            };
            if (waitUntil(sentNow, step.seconds)) return {};
            return QStringLiteral("no request to %1 went out within %2")
                .arg(step.text, seconds(step.seconds));
        }
        case Kind::Shot: {
            waitUntil([] { return !ui::Animation::anyRunning(); }, kSettleSeconds);
            if (options_.outDir.isEmpty()) return {};
            const QString path = QDir(options_.outDir).filePath(step.text + QStringLiteral(".png"));
            window->layoutIfNeeded();
            if (!ui::writeSnapshot(*window, path, step.scale))
                return QStringLiteral("cannot write %1").arg(path);
            written_ << path;
            return {};
        }
        case Kind::Custom: {
            const auto found = options_.customSteps.find(step.text);
            if (found == options_.customSteps.end() || !found->second.run)
                return QStringLiteral("the app offers no step \"%1\"").arg(step.text);
            QString why = found->second.run(step.arguments, driver_);
            if (why.isEmpty()) driver_.step();
            return why;
        }
    }
    return {};
}

QString Runner::tap(ui::View& view, const QString& what) {
    return driver_.tap(view) ? QString() : QStringLiteral("%1 is covered by another view").arg(what);
}

QString Runner::needsFocus() const {
    if (dynamic_cast<ui::KeyInput*>(ui::Responder::firstResponder())) return {};
    return QStringLiteral("no text input has the keyboard focus");
}

bool Runner::waitUntil(const std::function<bool()>& done, double seconds) {
    const double deadline = platform::Clock::current().now() + seconds;
    // Asked once it holds, a wait for a request would count that request as seen already.
    bool met = false;
    const std::function<bool()> holds = [&] { return met || (met = done()); };
    while (!stopped_) {
        if (holds()) return true;
        const double left = deadline - platform::Clock::current().now();
        if (left < kTimeResolution) return false;
        frame(holds, left);
    }
    return false;
}

void Runner::frame(const std::function<bool()>& done, double upTo) {
    auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::Clock::current());
    if (!clock) {
        driver_.step();
        return;
    }
    // A virtual clock follows real time, a frame at a time, only while something is on its way from
    // outside it (the network, background work); otherwise nothing but the passing of time itself can
    // happen before the next work it holds falls due, so it moves straight there, and by a frame when
    // it holds none (an animation counts as running until its end has passed).
    const auto realFrame = std::chrono::milliseconds(int(ui::Automation::kFrame * 1000));
    if (ui::Automation::awaitOutside(done, realFrame)) return;
    double by = ui::Automation::kFrame;
    if (!ui::Automation::outsideWorkPending())
        by = clock->untilNextDue().value_or(platform::Seconds(by)).count();
    if (ui::Window* w = driver_.window()) w->layoutIfNeeded();
    ui::Automation::advance(std::min(by, upTo));
}

QString Runner::onScreen() const {
    QStringList texts;
    const auto views = driver_.visibleViews();
    for (auto it = views.rbegin(); it != views.rend() && texts.size() < kShownTexts; ++it) {
        const QString text = quoted((*it)->shownText());
        if (!(*it)->shownText().isEmpty() && !texts.contains(text)) texts << text;
    }
    return texts.isEmpty() ? QStringLiteral("no text") : texts.join(QStringLiteral(", "));
}

}  // namespace walk
