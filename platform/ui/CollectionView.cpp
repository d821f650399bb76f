#include "CollectionView.h"

#include "Animation.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {
QString describe(const IndexPath& p) {
    return QStringLiteral("item %1 in section %2").arg(p.row).arg(p.section);
}
}  // namespace

// --- CollectionViewCell -----------------------------------------------------------------------------

CollectionViewCell::CollectionViewCell(Rect frame) : CollectionReusableView(frame) {
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (!backgroundView_) return;
    backgroundView_->setFrame(bounds());
    insertSubview(backgroundView_, 0);
}

void CollectionViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (!selectedBackgroundView_) return;
    selectedBackgroundView_->setFrame(bounds());
    insertSubviewBelow(selectedBackgroundView_, contentView_.get());
    updateSelectionLook();
}

void CollectionViewCell::setSelected(bool selected) {
    selected_ = selected;
    updateSelectionLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    updateSelectionLook();
}

void CollectionViewCell::updateSelectionLook() {
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    const Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

// --- CollectionView ---------------------------------------------------------------------------------

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    setBackgroundColor(Color::blackColor());
    laidOutWidth_ = bounds().width();
    layOutOnlyWhatShows();
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout) {
    if (!layout) return;
    layout_ = std::move(layout);
    invalidateLayout();
}

void CollectionView::invalidateLayout() {
    if (!loaded_) return;
    layoutItems();
    tile(areaToShow());
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void CollectionView::registerCell(const QString& identifier, CellFactory factory) {
    cells_.registerFactory(identifier, [factory = std::move(factory)](const QString&) { return factory(); });
}

void CollectionView::registerSupplementaryView(CollectionElementKind kind, const QString& identifier,
                                               SupplementaryFactory factory) {
    supplementaryViews_[int(kind)].registerFactory(
        identifier, [factory = std::move(factory)](const QString&) { return factory(); });
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const QString& identifier, const IndexPath& path) {
    auto cell = cells_.dequeueOrPlain(identifier, QStringLiteral("CollectionView"), QStringLiteral("cell"),
                                      describe(path));
    cell->reuseIdentifier_ = identifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    CollectionElementKind kind, const QString& identifier, const IndexPath& path) {
    auto view = supplementaryViews_[int(kind)].dequeueOrPlain(identifier, QStringLiteral("CollectionView"),
                                                              QStringLiteral("view"),
                                                              QStringLiteral("section %1").arg(path.section));
    view->reuseIdentifier_ = identifier;
    return view;
}

// --- data and layout --------------------------------------------------------------------------------

void CollectionView::ensureLoaded() {
    if (!loaded_) reloadData();
}

void CollectionView::reloadData() {
    if (tiling_) {
        // Asked from inside a data source or delegate call while cells are being placed: done once
        // the placing is over.
        reloadRequested_ = true;
        return;
    }
    auto keep = sharedFromThis();
    loaded_ = true;
    for (auto& [path, cell] : visible_) enqueue(cell);
    visible_.clear();
    for (auto& [key, view] : supplementary_)
        supplementaryViews_[key.first].enqueue(view, view->reuseIdentifier());
    supplementary_.clear();
    selected_.clear();
    auto source = dataSource();
    const int count = source ? std::max(0, source->numberOfSectionsInCollectionView(*this)) : 0;
    counts_.assign(std::size_t(count), 0);
    for (int s = 0; s < count; ++s)
        counts_[std::size_t(s)] = std::max(0, source->numberOfItemsInSection(*this, s));
    layoutItems();
    tile(areaToShow());
}

void CollectionView::layoutItems() {
    auto d = delegate();
    CollectionViewFlowLayout& L = *layout_;
    const double width = bounds().width();
    // The counts of the last reload: a new layout never asks about items that were not loaded.
    const int count = int(counts_.size());
    sections_.assign(std::size_t(count), Section{});
    double y = 0;
    for (int s = 0; s < count; ++s) {
        Section& sec = sections_[std::size_t(s)];
        const int items = counts_[std::size_t(s)];
        const Size header = (d ? d->referenceSizeForHeaderInSection(*this, L, s) : std::nullopt)
                                .value_or(L.headerReferenceSize());
        const Size footer = (d ? d->referenceSizeForFooterInSection(*this, L, s) : std::nullopt)
                                .value_or(L.footerReferenceSize());
        const EdgeInsets inset =
            (d ? d->insetForSectionAtIndex(*this, L, s) : std::nullopt).value_or(L.sectionInset());
        const double lineSpacing = (d ? d->minimumLineSpacingForSectionAtIndex(*this, L, s) : std::nullopt)
                                       .value_or(L.minimumLineSpacing());
        const double spacing = (d ? d->minimumInteritemSpacingForSectionAtIndex(*this, L, s) : std::nullopt)
                                   .value_or(L.minimumInteritemSpacing());
        sec.header = {0, y, width, header.height};
        y += header.height + inset.top;

        std::vector<Size> sizes(static_cast<std::size_t>(items));
        for (int i = 0; i < items; ++i)
            sizes[std::size_t(i)] =
                (d ? d->sizeForItemAtIndexPath(*this, L, {s, i}) : std::nullopt).value_or(L.itemSize());
        sec.items.assign(std::size_t(items), Rect{});
        const double available = std::max(0.0, width - inset.left - inset.right);
        // Lines as full as the spacing allows; the items of a line spread over its whole width (a lone
        // item is centred), or stand from the left the spacing apart, and sit in the middle of the
        // line's height.
        const bool leading = L.lineAlignment() == CollectionViewFlowLayout::LineAlignment::Leading;
        int first = 0;
        bool firstLine = true;
        while (first < items) {
            int last = first;
            double used = sizes[std::size_t(first)].width;
            while (last + 1 < items &&
                   used + spacing + sizes[std::size_t(last) + 1].width <= available + 1e-9) {
                ++last;
                used += spacing + sizes[std::size_t(last)].width;
            }
            if (!firstLine) y += lineSpacing;
            firstLine = false;
            double lineHeight = 0;
            double itemsWidth = 0;
            for (int i = first; i <= last; ++i) {
                lineHeight = std::max(lineHeight, sizes[std::size_t(i)].height);
                itemsWidth += sizes[std::size_t(i)].width;
            }
            sec.lines.push_back({first, y, y + lineHeight});
            const int n = last - first + 1;
            const double gap = leading ? spacing : n > 1 ? (available - itemsWidth) / (n - 1) : 0;
            double x = leading || n > 1 ? inset.left : inset.left + (available - itemsWidth) / 2;
            for (int i = first; i <= last; ++i) {
                const Size sz = sizes[std::size_t(i)];
                sec.items[std::size_t(i)] = {x, y + (lineHeight - sz.height) / 2, sz.width, sz.height};
                x += sz.width + gap;
            }
            y += lineHeight;
            first = last + 1;
        }
        y += inset.bottom;
        sec.footer = {0, y, width, footer.height};
        y += footer.height;
    }
    laidOutWidth_ = width;
    setContentSize({width, y});
}

int CollectionView::numberOfItemsInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return 0;
    return int(sections_[std::size_t(section)].items.size());
}

void CollectionView::forEachItemIn(const Rect& area,
                                   const std::function<void(const IndexPath&)>& each) const {
    if (area.isEmpty()) return;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[std::size_t(s)];
        if (sec.footer.maxY() <= area.minY()) continue;
        if (sec.header.y() >= area.maxY()) break;
        auto line = std::partition_point(sec.lines.begin(), sec.lines.end(),
                                         [&](const Line& l) { return l.bottom <= area.minY(); });
        for (; line != sec.lines.end() && line->top < area.maxY(); ++line) {
            const int end = line + 1 == sec.lines.end() ? int(sec.items.size()) : (line + 1)->first;
            for (int i = line->first; i < end; ++i)
                if (sec.items[std::size_t(i)].intersects(area)) each({s, i});
        }
    }
}

bool CollectionView::isValid(const IndexPath& p) const {
    return p.section >= 0 && p.section < int(sections_.size()) && p.row >= 0 &&
           p.row < int(sections_[std::size_t(p.section)].items.size());
}

std::optional<IndexPath> CollectionView::lastItem() const {
    for (int s = int(sections_.size()) - 1; s >= 0; --s)
        if (const auto& items = sections_[std::size_t(s)].items; !items.empty())
            return IndexPath{s, int(items.size()) - 1};
    return std::nullopt;
}

bool CollectionView::showsWhole(const IndexPath& path) const {
    // Within half a point: an offset a gesture left between pixels still shows the item.
    constexpr double kSlack = 0.5;
    const Rect item = frameForItemAtIndexPath(path);
    const Rect b = bounds();
    const EdgeInsets inset = contentInset();
    return item.y() >= b.y() + inset.top - kSlack && item.maxY() <= b.maxY() - inset.bottom + kSlack;
}

void CollectionView::setFrame(const Rect& frame) {
    const std::optional<IndexPath> last = keepsLastItemInView_ && loaded_ ? lastItem() : std::nullopt;
    const bool keep = last && showsWhole(*last);
    ScrollView::setFrame(frame);
    // The items stand where the new width puts them by now (visibleAreaDidChange).
    if (keep && !showsWhole(*last))
        scrollToItemAtIndexPath(*last, CollectionViewScrollPosition::Bottom, false);
}

// --- tiling -----------------------------------------------------------------------------------------

void CollectionView::visibleAreaDidChange(const Rect& area) {
    if (!loaded_) return;
    if (bounds().width() != laidOutWidth_) layoutItems();
    tile(area);
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLoaded();
    tile(areaToShow());
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
    cells_.enqueue(cell, cell->reuseIdentifier());
}

void CollectionView::tile(const Rect& area) {
    if (!loaded_) return;
    if (tiling_) {
        retileRequested_ = true;
        return;
    }
    tiling_ = true;
    auto keep = sharedFromThis();
    const std::vector<Rect> parts = shownParts(area);
    std::vector<IndexPath> wanted;
    for (const Rect& part : parts)
        forEachItemIn(part, [&](const IndexPath& path) { wanted.push_back(path); });
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = visible_.erase(it);
        enqueue(cell);
    }
    auto source = dataSource();
    std::vector<std::pair<IndexPath, std::shared_ptr<CollectionViewCell>>> made;
    for (const IndexPath& path : wanted) {
        if (visible_.count(path)) continue;
        std::shared_ptr<CollectionViewCell> cell =
            source ? source->cellForItemAtIndexPath(*this, path) : nullptr;
        if (!cell) {
            platform::log(QStringLiteral("CollectionView: the data source gave no cell for ") +
                          describe(path));
            cell = std::make_shared<CollectionViewCell>();
        }
        // A cell given again leaves the item it stood for.
        for (auto it = visible_.begin(); it != visible_.end(); ++it)
            if (it->second == cell) {
                visible_.erase(it);
                break;
            }
        std::erase_if(made, [&](const auto& entry) { return entry.second == cell; });
        visible_[path] = cell;
        made.emplace_back(path, cell);
    }
    reuse::enterCells(*this, 0, made, [&](const IndexPath& path, CollectionViewCell& cell) {
        cell.setFrame(frameForItemAtIndexPath(path));
    });
    for (const auto& [path, cell] : made) {
        cell->setSelected(selected_.count(path) > 0);
        if (auto d = delegate()) d->willDisplayCell(*this, *cell, path);
    }
    for (auto& [path, cell] : visible_) {
        const Rect frame = frameForItemAtIndexPath(path);
        if (cell->frame() != frame) Animation::performWithoutAnimation([&] { cell->setFrame(frame); });
    }

    // Headers and footers.
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[std::size_t(s)];
        for (auto kind : {CollectionElementKind::SectionHeader, CollectionElementKind::SectionFooter}) {
            const Rect frame = kind == CollectionElementKind::SectionHeader ? sec.header : sec.footer;
            const SupplementaryKey key{int(kind), s};
            auto it = supplementary_.find(key);
            const bool shown =
                frame.height() > 0 && std::any_of(parts.begin(), parts.end(),
                                                  [&](const Rect& part) { return frame.intersects(part); });
            if (!shown) {
                if (it != supplementary_.end()) {
                    supplementaryViews_[key.first].enqueue(it->second, it->second->reuseIdentifier());
                    supplementary_.erase(it);
                }
                continue;
            }
            if (it == supplementary_.end()) {
                auto view = source ? source->viewForSupplementaryElementOfKind(*this, kind, {s, 0}) : nullptr;
                if (!view) continue;
                addSubview(view);
                it = supplementary_.emplace(key, view).first;
            }
            if (it->second->frame() != frame)
                Animation::performWithoutAnimation([&] { it->second->setFrame(frame); });
        }
    }
    tiling_ = false;
    // What callbacks asked for meanwhile; a few rounds at most, in case they keep asking.
    const bool reload = std::exchange(reloadRequested_, false);
    const bool retile = std::exchange(retileRequested_, false);
    if ((reload || retile) && followUps_ < 3) {
        ++followUps_;
        if (reload)
            reloadData();
        else
            tile(areaToShow());
        --followUps_;
    }
}

// --- selection --------------------------------------------------------------------------------------

void CollectionView::select(const IndexPath& path, bool tellDelegate) {
    if (!isValid(path)) return;
    auto keep = sharedFromThis();
    if (!allowsMultipleSelection_)
        for (const IndexPath& other : std::set<IndexPath>(selected_))
            if (other != path) deselect(other, tellDelegate);
    selected_.insert(path);
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true);
    if (tellDelegate)
        if (auto d = delegate()) d->didSelectItemAtIndexPath(*this, path);
}

void CollectionView::deselect(const IndexPath& path, bool tellDelegate) {
    if (!selected_.erase(path)) return;
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false);
    if (tellDelegate)
        if (auto d = delegate()) d->didDeselectItemAtIndexPath(*this, path);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& path, bool animated,
                                           CollectionViewScrollPosition position) {
    select(path, false);
    if (position != CollectionViewScrollPosition::None && isValid(path))
        scrollToItemAtIndexPath(path, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& path, bool) {
    deselect(path, false);
}

void CollectionView::tapItemAtIndexPath(const IndexPath& path) {
    if (!allowsSelection_ || !isValid(path)) return;
    if (allowsMultipleSelection_ && selected_.count(path)) {
        deselect(path, true);
        return;
    }
    if (auto d = delegate(); d && !d->shouldSelectItemAtIndexPath(*this, path)) return;
    select(path, true);
}

std::shared_ptr<View> CollectionView::selectableCell(View& subview) {
    if (!allowsSelection_) return nullptr;
    for (const auto& [path, cell] : visible_)
        if (cell.get() == &subview) return cell;
    return nullptr;
}

void CollectionView::setCellHighlighted(View& cell, bool highlighted) {
    static_cast<CollectionViewCell&>(cell).setHighlighted(highlighted);
}

void CollectionView::cellTapped(View& cell) {
    if (const auto path = indexPathForCell(static_cast<CollectionViewCell&>(cell))) tapItemAtIndexPath(*path);
}

// --- geometry ---------------------------------------------------------------------------------------

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& path) const {
    if (!isValid(path)) return {};
    return sections_[std::size_t(path.section)].items[std::size_t(path.row)];
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& path, CollectionViewScrollPosition position,
                                             bool animated) {
    if (!isValid(path)) {
        platform::log(QStringLiteral("CollectionView: cannot scroll to ") + describe(path) +
                      QStringLiteral(", it does not exist"));
        return;
    }
    const Rect item = frameForItemAtIndexPath(path);
    const Rect b = bounds();
    const EdgeInsets inset = contentInset();
    double y = b.y();
    switch (position) {
        case CollectionViewScrollPosition::Top:
            y = item.y() - inset.top;
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            y = item.midY() - inset.top - (b.height() - inset.top - inset.bottom) / 2;
            break;
        case CollectionViewScrollPosition::Bottom:
            y = item.maxY() - b.height() + inset.bottom;
            break;
        case CollectionViewScrollPosition::None:
            if (item.y() < b.y() + inset.top)
                y = item.y() - inset.top;
            else if (item.maxY() > b.maxY() - inset.bottom)
                y = item.maxY() - b.height() + inset.bottom;
            break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != b.y()) setContentOffset({b.x(), y}, animated);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
    std::optional<IndexPath> found;
    forEachItemIn({point.x - 0.5, point.y - 0.5, 1, 1}, [&](const IndexPath& path) {
        if (!found && frameForItemAtIndexPath(path).contains(point)) found = path;
    });
    return found;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (const auto& [path, c] : visible_)
        if (c.get() == &cell) return path;
    return std::nullopt;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [path, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForSection(
    CollectionElementKind kind, int section) const {
    auto it = supplementary_.find({int(kind), section});
    return it == supplementary_.end() ? nullptr : it->second;
}

}  // namespace ui
