#include "Dispatch.h"

#include "MainThread.h"
#include "Reset.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace platform {

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void dispatchMain(std::function<void()> fn) {
    // The queued call is shared: the posting thread holds it until it has been posted, and may be the
    // last to let go of it when the main thread has run it by then. So the function waits in a box of
    // its own that the main thread empties before running it: what it captured is let go of there.
    auto box = std::make_shared<std::function<void()>>(std::move(fn));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [box = std::move(box)] {
            const std::function<void()> run = std::exchange(*box, nullptr);
            run();
        },
        Qt::QueuedConnection);
}

void dispatchGlobal(std::function<void()> fn) {
    QThreadPool::globalInstance()->start(std::move(fn));
}

namespace {
std::atomic<int> ticketsHeld{0};

// The answers of dispatchGlobalThenMain whose work is under way, by number; main thread only.
class WaitingAnswers {
  public:
    using Answer = std::function<void(void*)>;

    static std::uint64_t keep(Answer answer) {
        const std::uint64_t id = ++lastId_;
        waiting().emplace(id, std::move(answer));
        return id;
    }
    static std::optional<Answer> take(std::uint64_t id) {
        auto& all = waiting();
        const auto found = all.find(id);
        if (found == all.end()) return std::nullopt;
        Answer answer = std::move(found->second);
        all.erase(found);
        return answer;
    }

  private:
    // Made once and never destroyed: answers still waiting when the program ends are not run or let
    // go of after the app's objects are gone.
    static std::unordered_map<std::uint64_t, Answer>& waiting() {
        static auto* all = [] {
            auto* made = new std::unordered_map<std::uint64_t, Answer>();
            registerReset([made] {
                // Let go of outside the map, so that what they tear down may dispatch again.
                auto dropped = std::move(*made);
                made->clear();
            });
            return made;
        }();
        return *all;
    }
    static inline std::uint64_t lastId_ = 0;
};
}  // namespace

void detail::globalThenMain(std::function<std::shared_ptr<void>()> work, std::function<void(void*)> answer) {
    const std::uint64_t id = WaitingAnswers::keep(std::move(answer));
    // The work counts as pending until its answer has run on the main thread, not only while a worker
    // holds it: a wait for background work must not end between the two.
    dispatchGlobal([work = std::move(work), id, busy = backgroundWorkTicket()] {
        std::shared_ptr<void> made = work();
        dispatchMain([made = std::move(made), id, busy] {
            if (std::optional<WaitingAnswers::Answer> waiting = WaitingAnswers::take(id))
                (*waiting)(made.get());
        });
    });
}

bool globalWorkPending() {
    return QThreadPool::globalInstance()->activeThreadCount() > 0 || ticketsHeld.load() > 0;
}

std::shared_ptr<void> backgroundWorkTicket() {
    ++ticketsHeld;
    return std::shared_ptr<void>(nullptr, [](void*) { --ticketsHeld; });
}

void dispatchAfter(Seconds delay, std::function<void()> fn) {
    if (isMainThread()) {
        Clock::current().schedule(delay, std::move(fn));
        return;
    }
    dispatchMain([delay, fn = std::move(fn)]() mutable { Clock::current().schedule(delay, std::move(fn)); });
}

std::shared_ptr<Timer> Timer::scheduled(Seconds interval, Repeat repeat, std::function<void(Timer&)> fn) {
    platform::assertMainThread();
    std::shared_ptr<Timer> timer(new Timer(interval, repeat, std::move(fn)));
    timer->arm();
    return timer;
}

Timer::Timer(Seconds interval, Repeat repeat, std::function<void(Timer&)> fn)
    : interval_(interval), repeat_(repeat), fn_(std::move(fn)) {}

Timer::~Timer() {
    invalidate();
}

void Timer::invalidate() {
    platform::assertMainThread();
    if (!valid_) return;
    valid_ = false;
    if (auto clock = clock_.lock(); clock && pending_) clock->cancel(pending_);
    pending_ = 0;
}

void Timer::arm() {
    std::weak_ptr<Timer> weak = weak_from_this();
    auto clock = Clock::currentShared();
    clock_ = clock;
    pending_ = clock->schedule(interval_, [weak]() {
        auto self = weak.lock();
        if (!self || !self->valid_) return;
        self->pending_ = 0;
        if (self->repeat_ == Repeat::Forever)
            self->arm();
        else
            self->valid_ = false;
        self->fn_(*self);
    });
}

}  // namespace platform
