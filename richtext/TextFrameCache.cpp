#include "richtext/TextFrameCache.h"

#include "platform/foundation/Reset.h"

#include <QCoreApplication>
#include <QHash>

#include <list>
#include <unordered_map>

namespace TextFrameCache {

namespace {

// About a feed's worth of rows, each a few kilobytes.
constexpr std::size_t kCapacity = 1024;

struct Key {
    ui::AttributedString text;
    double width;
    int maxLines;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const {
        return qHashMulti(0, key.text.string(), key.text.spans().size(), key.width, key.maxLines);
    }
};

struct Cache {
    using Entry = std::pair<Key, std::shared_ptr<const ui::TextFrame>>;
    std::list<Entry> entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    std::size_t framesSet = 0;

    void clear() {
        index.clear();
        entries.clear();
    }
};

Cache& cache() {
    static Cache c;
    static const bool registered = [] {
        platform::registerReset([] { c.clear(); });
        // Frames hold Qt's fonts and layouts, which must go before the application does.
        qAddPostRoutine([] { c.clear(); });
        return true;
    }();
    (void)registered;
    return c;
}

}  // namespace

std::shared_ptr<const ui::TextFrame> frame(const ui::AttributedString& text, double width, int maxLines) {
    Cache& c = cache();
    Key key{text, width > 0 ? width : 0, std::max(0, maxLines)};
    if (auto it = c.index.find(key); it != c.index.end()) {
        c.entries.splice(c.entries.begin(), c.entries, it->second);
        return it->second->second;
    }
    auto laidOut = std::make_shared<const ui::TextFrame>(ui::TextFrame::make(text, {0, 0, key.width, 0}, key.maxLines));
    ++c.framesSet;
    c.entries.emplace_front(key, laidOut);
    c.index.emplace(std::move(key), c.entries.begin());
    if (c.entries.size() > kCapacity) {
        c.index.erase(c.entries.back().first);
        c.entries.pop_back();
    }
    return laidOut;
}

std::size_t framesSet() {
    return cache().framesSet;
}

}  // namespace TextFrameCache
