/*
 * Drives a window as a person would, in three layers. The clock helpers run the Qt event loop and
 * move either the virtual or the real clock. The finding calls walk the view tree in painting
 * order and keep, topmost first, only what visibleRect says can be seen. The acting calls lay the
 * window out, send touches or keys through the window and end in afterAction(), which advances one
 * frame unless advances_ is off. The reading calls follow presented and navigation controllers
 * down from the window's root.
 */
#include "Automation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace ui {

namespace {

void pump() {
    // Five passes give events posted by handlers in one pass a chance to run in the next.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void paintOrder(View& view, std::vector<View*>& out) {
    // Pre-order, with each parent before its subviews in array order, so later entries are painted
    // over earlier ones.
    out.push_back(&view);
    for (const auto& sub : view.subviews()) paintOrder(*sub, out);
}

}  // namespace

Window* Automation::window() const {
    // A null window_ means the key window is looked up again on every call.
    return window_ ? window_ : Window::keyWindow();
}

void Automation::advance(double seconds) {
    pump();
    // On a virtual clock, time jumps at once. Any other clock gets a nested event loop that runs
    // for the span.
    if (auto* clock = dynamic_cast<platform::VirtualClock*>(&platform::Clock::current())) {
        clock->advance(platform::Seconds(seconds));
    } else {
        QEventLoop loop;
        // The span is rounded to whole milliseconds, with a minimum of 1: a frame of 1/60 s waits
        // 17 ms, and 0 s still waits 1 ms.
        QTimer::singleShot(std::max(1, int(std::lround(seconds * 1000))), &loop, &QEventLoop::quit);
        loop.exec();
    }
    pump();
}

bool Automation::outsideWorkPending() {
    return platform::HttpClient::shared().inFlight() > 0 || platform::globalWorkPending();
}

bool Automation::awaitOutside(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;  // ends the blocking wait below when nothing arrives in time
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // Events already queued are handled before done() is first checked.
    pump();
    while (!done()) {
        const qint64 left = limit.count() - elapsed.elapsed();
        // Gives up once the limit is spent or nothing is left outside that could make done() true.
        if (left <= 0 || !outsideWorkPending()) return false;
        // The timer is restarted with what remains of the limit, so the wait returns by then at
        // the latest. With a limit of 500 ms and 120 ms gone, it waits at most 380 ms.
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Automation::step() const {
    if (Window* w = window()) w->layoutIfNeeded();
    advance(kFrame);
}

void Automation::afterAction() const {
    if (Window* w = window()) w->layoutIfNeeded();
    // With advances_ off, the caller moves the clock itself. The layout still runs, so the next
    // lookup sees current frames.
    if (advances_) advance(kFrame);
}

// --- finding ----------------------------------------------------------------------------------------

Rect Automation::visibleRect(const View& view) const {
    Window* w = window();
    if (!w || view.window() != w) return {};
    // A hidden or nearly transparent view anywhere up the chain, the view itself included, hides
    // it entirely.
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01) return {};
    }
    Rect r = view.convertRectTo(view.bounds(), nullptr);
    for (const View* v = view.superview(); v; v = v->superview()) {
        // Each clipping ancestor cuts the rectangle down to its own bounds in window coordinates,
        // and the window's bounds cut the rest.
        if (v->clipsToBounds()) r = r.intersected(v->convertRectTo(v->bounds(), nullptr));
    }
    r = r.intersected(w->bounds());
    return r.isEmpty() ? Rect{} : r;
}

Rect Automation::shownRect(const View& view) {
    // Up the tree with the values the screen shows: each frame in its superview's shown bounds.
    Rect r{{0, 0}, view.presentationBounds().size};
    // The loop stops at the view that has no superview, so that root's own frame is never added.
    for (const View* v = &view; v->superview(); v = v->superview()) {
        const Rect f = v->presentationFrame();
        const Rect shownBounds = v->superview()->presentationBounds();
        // Subtracting the bounds origin accounts for scrolling. A frame at x 20, inside a
        // superview scrolled to bounds x 100, lands at −80.
        r = r.offsetBy(f.x() - shownBounds.x(), f.y() - shownBounds.y());
    }
    return r;
}

bool Automation::isVisible(const View& view) const {
    return !visibleRect(view).isEmpty();
}

std::vector<View*> Automation::visibleViews() const {
    std::vector<View*> all;
    Window* w = window();
    if (!w) return all;
    w->layoutIfNeeded();
    paintOrder(*w, all);
    std::vector<View*> shown;
    // Walking the paint order backwards gives topmost first. The window itself is never returned.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it != w && isVisible(**it)) shown.push_back(*it);
    return shown;
}

std::vector<View*> Automation::findByText(const QString& text, Match match) const {
    std::vector<View*> found;
    for (View* v : visibleViews()) {
        const QString shown = v->shownText();
        // Views without text are skipped. With Containing, an empty search string matches every
        // view that has text.
        if (shown.isEmpty()) continue;
        if (match == Match::Exact ? shown == text : shown.contains(text)) found.push_back(v);
    }
    return found;
}

std::vector<View*> Automation::findByClass(const QString& className) const {
    std::vector<View*> found;
    for (View* v : visibleViews())
        if (v->className() == className) found.push_back(v);
    return found;
}

std::vector<View*> Automation::findByTag(int tag) const {
    std::vector<View*> found;
    for (View* v : visibleViews())
        if (v->tag() == tag) found.push_back(v);
    return found;
}

View* Automation::viewWithText(const QString& text, Match match) const {
    auto found = findByText(text, match);
    return found.empty() ? nullptr : found.front();
}

View* Automation::viewWithClass(const QString& className) const {
    auto found = findByClass(className);
    return found.empty() ? nullptr : found.front();
}

QStringList Automation::textsIn(const View& view) const {
    QStringList texts;
    std::vector<View*> all;
    // The view itself comes first. Each entry must pass visibleRect on its own, so a view on
    // another window yields nothing.
    paintOrder(const_cast<View&>(view), all);
    for (View* v : all) {
        if (!isVisible(*v)) continue;
        const QString t = v->shownText();
        if (!t.isEmpty()) texts << t;
    }
    return texts;
}

QStringList Automation::textsOfClass(const QString& className) const {
    QStringList texts;
    // Each view's texts become one entry, joined by newlines.
    for (View* v : findByClass(className)) texts << textsIn(*v).join(QLatin1Char('\n'));
    return texts;
}

// --- acting -----------------------------------------------------------------------------------------

void Automation::touch(Touch::Phase phase, Point p) const {
    if (Window* w = window()) w->sendTouch(phase, p);
}

bool Automation::tap(View& view) {
    Window* w = window();
    if (!w) return false;
    w->layoutIfNeeded();
    const Rect r = visibleRect(view);
    // With no window or no visible part, false is returned before any touch is sent.
    if (r.isEmpty()) return false;
    // The shared reference keeps the view alive if the touch handlers remove it.
    auto keep = view.sharedFromThis();
    const Point centre = r.center();
    View* hit = w->hitTest(centre);
    // Decided by a hit test before the touches go out. Hitting an ancestor also counts, as with a
    // button holding a label. The touches are sent whatever the answer.
    const bool reached = hit && (hit == &view || hit->isDescendantOf(&view) || view.isDescendantOf(hit));
    touch(Touch::Phase::Began, centre);
    touch(Touch::Phase::Ended, centre);
    afterAction();
    return reached;
}

void Automation::tapAt(Point p) {
    if (Window* w = window()) w->layoutIfNeeded();
    touch(Touch::Phase::Began, p);
    touch(Touch::Phase::Ended, p);
    afterAction();
}

bool Automation::tapText(const QString& text, Match match) {
    View* v = viewWithText(text, match);
    return v && tap(*v);
}

void Automation::drag(Point from, Point to, int steps) {
    if (Window* w = window()) w->layoutIfNeeded();
    steps = std::max(1, steps);
    touch(Touch::Phase::Began, from);
    for (int i = 1; i <= steps; ++i) {
        advance(kFrame);
        // With 10 steps from (0, 0) to (100, 0), the finger moves through x = 10, 20 … 100, one
        // frame apart.
        const double t = double(i) / steps;
        touch(Touch::Phase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // The finger rests longer than a speed sample lasts, so it lifts without speed.
    advance(0.12);
    touch(Touch::Phase::Moved, to);
    touch(Touch::Phase::Ended, to);
    afterAction();
}

void Automation::fling(Point from, Point to, double seconds) {
    if (Window* w = window()) w->layoutIfNeeded();
    // The stroke is cut into frame-sized steps, at least two. For example, 0.1 s at 1/60 s makes 6
    // steps of about 0.0167 s.
    const int steps = std::max(2, int(std::lround(seconds / kFrame)));
    touch(Touch::Phase::Began, from);
    for (int i = 1; i <= steps; ++i) {
        advance(seconds / steps);
        const double t = double(i) / steps;
        touch(Touch::Phase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // The release comes right after the last move, with no rest, so the touch ends with speed.
    touch(Touch::Phase::Ended, to);
    afterAction();
}

void Automation::longPress(Point p, double seconds) {
    if (Window* w = window()) w->layoutIfNeeded();
    touch(Touch::Phase::Began, p);
    advance(seconds);
    touch(Touch::Phase::Ended, p);
    afterAction();
}

void Automation::type(const QString& text) {
    if (Window* w = window()) w->sendText(text);
    afterAction();
}

void Automation::pressReturn() {
    // Return is typed as a newline character.
    type(QStringLiteral("\n"));
}

void Automation::backspace() {
    if (Window* w = window()) w->sendBackspace();
    afterAction();
}

void Automation::cut() {
    if (Window* w = window()) w->sendCut();
    afterAction();
}

// --- reading ----------------------------------------------------------------------------------------

bool Automation::clickAlertButton(const QString& title) {
    auto top = Alert::topmost();
    if (!top) return false;
    const int index = top->indexOfButton(title);
    // A title the alert does not have fails before anything is tapped.
    if (index < 0) return false;
    for (View* v : findByText(title)) {
        // Prefers a real tap on a view of this alert that shows the title. If tap() returns false
        // for one such view, the next one is tried.
        if (v->isDescendantOf(top.get()) && tap(*v)) return true;
    }
    // When no view of the alert could be tapped, the alert is clicked by index.
    top->click(index);
    afterAction();
    return true;
}

bool Automation::clickAlertButton(int index) {
    auto top = Alert::topmost();
    if (!top || index < 0 || index >= top->numberOfButtons()) return false;
    // Goes through the title, so the on-screen tap is tried here too.
    return clickAlertButton(top->buttonTitleAtIndex(index));
}

std::vector<std::shared_ptr<ViewController>> Automation::presentedControllers() const {
    std::vector<std::shared_ptr<ViewController>> chain;
    Window* w = window();
    if (!w || !w->rootViewController()) return chain;
    // Walks each presented controller in turn, from the one over the root to the topmost.
    for (auto p = w->rootViewController()->presentedViewController(); p; p = p->presentedViewController())
        chain.push_back(p);
    return chain;
}

namespace {
// The first navigation controller, depth first, whose view is on the window.
std::shared_ptr<NavigationController> findNavigation(const std::shared_ptr<ViewController>& c,
                                                     const Window* w) {
    // A controller whose view is not loaded or sits on another window is skipped along with its
    // children.
    if (!c || !c->isViewLoaded() || c->view()->window() != w) return nullptr;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(c)) return nav;
    for (const auto& child : c->childViewControllers())
        if (auto nav = findNavigation(child, w)) return nav;
    return nullptr;
}
}  // namespace

std::shared_ptr<NavigationController> Automation::topNavigationController() const {
    Window* w = window();
    if (!w || !w->rootViewController()) return nullptr;
    std::vector<std::shared_ptr<ViewController>> layers{w->rootViewController()};
    for (auto& p : presentedControllers()) layers.push_back(p);
    // The search goes from the topmost presented layer down to the root.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (auto nav = findNavigation(*it, w)) return nav;
    return nullptr;
}

QStringList Automation::navigationStack() const {
    QStringList names;
    if (auto nav = topNavigationController())
        for (const auto& c : nav->viewControllers()) names << c->className();
    return names;
}

std::shared_ptr<ViewController> Automation::topViewController() const {
    // The stack's top is used only when nothing is presented over the navigation controller.
    if (auto nav = topNavigationController();
        nav && nav->topViewController() && !nav->presentedViewController())
        return nav->topViewController();
    auto presented = presentedControllers();
    if (!presented.empty()) return presented.back();
    Window* w = window();
    return w ? w->rootViewController() : nullptr;
}

}  // namespace ui
