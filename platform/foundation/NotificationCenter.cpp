/*
 * Keeps observations in one flat vector of entries, each matched by name and optionally by sender.
 * Entries from shared_ptr owners hold a weak reference to the owner and are pruned once it
 * expires; entries from raw owners stay until removed. Before calling anyone, post takes a
 * snapshot of the matching entries as weak pointers, so callbacks may add or remove observers
 * while a notification is being delivered.
 */
#include "NotificationCenter.h"

#include "MainThread.h"
#include "Reset.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    // The static initialiser registers the reset exactly once; a reset then drops every observer.
    static const bool registered = (registerReset([] { center.removeAll(); }), true);
    (void)registered;
    return center;
}

void NotificationCenter::addObserver(const std::shared_ptr<const void>& owner, const QString& name,
                                     Callback callback, const void* sender) {
    // The raw owner is stored alongside the weak one, so removeObserver with the same pointer also
    // ends these entries.
    entries_.push_back(
        {owner.get(), owner, true, name, sender, std::make_shared<Callback>(std::move(callback))});
}

void NotificationCenter::addObserver(const void* owner, const QString& name, Callback callback,
                                     const void* sender) {
    entries_.push_back({owner, {}, false, name, sender, std::make_shared<Callback>(std::move(callback))});
}

void NotificationCenter::removeObserver(const void* owner) {
    // Removes every observation of the owner, whatever its name or sender.
    std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const QString& name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::prune() {
    std::erase_if(entries_, [](const Entry& e) { return e.tracksLifetime && e.weakOwner.expired(); });
}

void NotificationCenter::post(const QString& name, const void* sender, const QVariantMap& userInfo) {
    platform::assertMainThread();
    prune();
    // Observers may add or remove observations while being told; deliver to those present now and
    // still present (and alive) at their turn.
    struct Target {
        std::weak_ptr<Callback> callback;
        std::weak_ptr<const void> weakOwner;
        bool tracksLifetime;
    };
    std::vector<Target> targets;
    for (const auto& e : entries_) {
        // An entry without a sender matches any poster, while a post without a sender reaches only
        // entries with no sender of their own.
        if (e.name == name && (!e.sender || e.sender == sender)) {
            targets.push_back({e.callback, e.weakOwner, e.tracksLifetime});
        }
    }
    const Notification note{name, sender, userInfo};
    for (const auto& t : targets) {
        // The owner is kept alive for the length of the call, so it cannot be destroyed while its
        // callback runs.
        std::shared_ptr<const void> keepOwner;
        if (t.tracksLifetime) {
            keepOwner = t.weakOwner.lock();
            if (!keepOwner) continue;
        }
        auto callback = t.callback.lock();
        // Entries own the only strong reference to the callback, so an entry erased since the
        // snapshot fails this lock.
        if (!callback) continue;  // removed meanwhile
        (*callback)(note);
    }
}

std::size_t NotificationCenter::observerCount() const {
    // Counts owners that have expired but are not yet pruned as gone.
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const Entry& e) { return !e.tracksLifetime || !e.weakOwner.expired(); });
}

void NotificationCenter::removeAll() {
    entries_.clear();
}

}  // namespace platform
