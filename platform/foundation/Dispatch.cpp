#include "Dispatch.h"

#include "MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace platform {

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void dispatchMain(std::function<void()> fn) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void dispatchGlobal(std::function<void()> fn) {
    QThreadPool::globalInstance()->start(std::move(fn));
}

namespace {
std::atomic<int> ticketsHeld{0};
}  // namespace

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
