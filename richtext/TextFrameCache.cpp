#include "richtext/TextFrameCache.h"

#include "platform/foundation/Reset.h"

#include <QCoreApplication>
#include <QHash>

#include <list>
#include <unordered_map>

namespace TextFrameCache {

namespace {

// A few feeds' worth of rows with their quotes, each a few kilobytes. Rows are drawn in the order
// they were measured; were the texts of one list more than the cache holds, each would evict the
// next one due, and every row would be set again as it comes in.
constexpr std::size_t kCapacity = 4096;

struct Entry {
    ui::AttributedString text;
    double width;
    int maxLines;
    std::size_t hash;
    std::shared_ptr<const ui::TextFrame> frame;
};

std::size_t hashOf(const ui::AttributedString& text, double width, int maxLines) {
    return qHashMulti(0, text.string(), text.spans().size(), width, maxLines);
}

// The entries in the order of their use, the latest first, found through their hashes; a lookup
// copies nothing.
struct Cache {
    std::list<Entry> entries;
    std::unordered_map<std::size_t, std::vector<std::list<Entry>::iterator>> byHash;
    std::size_t framesSet = 0;

    void clear() {
        byHash.clear();
        entries.clear();
    }

    void forget(std::list<Entry>::iterator entry) {
        auto bucket = byHash.find(entry->hash);
        std::erase(bucket->second, entry);
        if (bucket->second.empty()) byHash.erase(bucket);
        entries.erase(entry);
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
    width = std::max(0.0, width);
    maxLines = std::max(0, maxLines);
    const std::size_t hash = hashOf(text, width, maxLines);
    auto& bucket = c.byHash[hash];
    for (const auto& entry : bucket) {
        if (entry->width == width && entry->maxLines == maxLines && entry->text == text) {
            c.entries.splice(c.entries.begin(), c.entries, entry);
            return entry->frame;
        }
    }
    auto laidOut =
        std::make_shared<const ui::TextFrame>(ui::TextFrame::make(text, {0, 0, width, 0}, maxLines));
    ++c.framesSet;
    c.entries.push_front({text, width, maxLines, hash, laidOut});
    bucket.push_back(c.entries.begin());
    if (c.entries.size() > kCapacity) c.forget(std::prev(c.entries.end()));
    return laidOut;
}

std::size_t framesSet() {
    return cache().framesSet;
}

}  // namespace TextFrameCache
