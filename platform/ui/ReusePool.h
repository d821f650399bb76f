// The views of a scrolling list that wait to be shown again (a table's or a collection's cells, a
// collection's headers and footers), kept by reuse identifier, with the factory registered for each
// identifier. A view put back leaves its superview and returns to the look it was made with: full
// alpha (a fade or a deletion may have left it transparent) and not highlighted. One pool serves
// every list view, so that a reused cell looks the same in each. Main thread only.
//
// What a request for an identifier that has neither a view waiting nor a factory gives depends on
// the form of the request, the same in every view: the form without an index path (a table's) gives
// nothing, since its caller makes the cell itself when none waits; the form with one (a
// collection's, which must place a view at that path) reports the miss in the log and gives a plain
// view, so that the list still shows.
#pragma once

#include "Animation.h"
#include "View.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace reuse {
// Off screen and back to full alpha, at once.
void putAway(View& view);
void logMiss(const QString& owner, const QString& what, const QString& identifier, const QString& where);

// The cells a list made for its rows in one tiling, in the order made, as it shows them: each placed
// by `place` (its frame), then those new to the list put in at `index` in one move, under the cells
// shown and each under the one made before it. Without animation.
template <class Cell, class Place>
void enterCells(View& list, std::size_t index,
                const std::vector<std::pair<IndexPath, std::shared_ptr<Cell>>>& made, Place place) {
    std::vector<ViewPtr> entering;
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (it->second->superview() != &list) entering.push_back(it->second);
    Animation::performWithoutAnimation([&] {
        for (const auto& [path, cell] : made) place(path, *cell);
        list.insertSubviews(entering, index);
    });
}
}  // namespace reuse

template <class V>
class ReusePool {
  public:
    using Factory = std::function<std::shared_ptr<V>(const QString& identifier)>;

    void registerFactory(const QString& identifier, Factory factory) {
        factories_[identifier] = std::move(factory);
    }

    // A view waiting with this identifier, made ready for its new place; else a new one from the
    // factory registered for it; else null.
    std::shared_ptr<V> dequeue(const QString& identifier) {
        if (auto it = waiting_.find(identifier); it != waiting_.end() && !it->second.empty()) {
            auto view = it->second.back();
            it->second.pop_back();
            view->prepareForReuse();
            return view;
        }
        if (auto it = factories_.find(identifier); it != factories_.end() && it->second)
            return it->second(identifier);
        return nullptr;
    }

    // The same for a view that must be placed: a miss is logged as "<owner>: no <what> is registered
    // as "<identifier>" (for <where>)" and gives a plain V.
    std::shared_ptr<V> dequeueOrPlain(const QString& identifier, const QString& owner, const QString& what,
                                      const QString& where) {
        if (auto view = dequeue(identifier)) return view;
        reuse::logMiss(owner, what, identifier, where);
        return std::make_shared<V>();
    }

    // Takes the view off screen and keeps it for its identifier; a view without one is let go.
    void enqueue(const std::shared_ptr<V>& view, const QString& identifier) {
        reuse::putAway(*view);
        if constexpr (requires { view->setHighlighted(false); }) view->setHighlighted(false);
        if (!identifier.isEmpty()) waiting_[identifier].push_back(view);
    }

    // How many views wait.
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& [identifier, views] : waiting_) n += views.size();
        return n;
    }

  private:
    std::map<QString, std::vector<std::shared_ptr<V>>> waiting_;
    std::map<QString, Factory> factories_;
};

}  // namespace ui
