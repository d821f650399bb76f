/*
 * A vertically scrolling list of sections and rows. It asks a data source for counts, titles and
 * cells, and a delegate for heights and for header and footer views. reloadData loads each
 * section's row heights, layoutSections turns them into section tops and running row tops, and
 * updateContentSize sets the scroll height from them. tile then gives cells only to the rows that
 * meet the shown area and hands all other cells back to the reuse queue. Inserts, deletes and
 * reloads are queued between beginUpdates and endUpdates, checked against the data source, mapped
 * from old rows to new rows, and placed with or without animation. While tiling_ is set, reloads
 * and retiles asked for from callbacks are only flagged and run once the current pass ends.
 */
#include "TableView.h"

#include "Animation.h"

#include "platform/foundation/Log.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {
// Colours of the default title views that makeDefaultHeader builds for section headers and
// footers.
const Color kHeaderBackground = Color::rgb(247, 247, 247);
const Color kHeaderText = Color::rgb(109, 109, 114);

// The separators a plain table draws on below its last row, where rows would be.
class FillerSeparators : public View {
  public:
    // Takes no touches and is not opaque, so it only adds lines over whatever lies behind it.
    FillerSeparators() {
        setUserInteractionEnabled(false);
        setOpaque(false);
    }
    // Redraws only when a value really changes, because layoutFillerSeparators calls this on every
    // tile pass with the same values.
    void configure(double rowHeight, Color color, EdgeInsets inset) {
        if (rowHeight == rowHeight_ && color == color_ && inset == inset_) return;
        rowHeight_ = rowHeight;
        color_ = color;
        inset_ = inset;
        setNeedsDisplay();
    }
    // One hairline at the bottom of each row-sized band, in the view's own coordinates. With a row
    // height of 44 and a rect 100 high, lines start at 44 and 88 less the hairline, and 132 stops
    // the loop. The guard on a zero or negative row height keeps the loop from never advancing.
    void draw(QPainter& painter, const Rect& rect) override {
        if (rowHeight_ <= 0) return;
        for (double y = rowHeight_ - kHairline; y < rect.maxY(); y += rowHeight_)
            painter.fillRect(QRectF(inset_.left, y, rect.width() - inset_.left - inset_.right, kHairline),
                             color_.toQt());
    }

  private:
    double rowHeight_ = 0;
    Color color_;
    EdgeInsets inset_;
};

// The header or footer of a section that has a title and no view of its own.
class SectionTitleView : public View {
  public:
    explicit SectionTitleView(const QString& title) : label_(std::make_shared<Label>()) {
        setBackgroundColor(kHeaderBackground);
        label_->setFont(Font::boldSystemFont(14));
        label_->setTextColor(kHeaderText);
        label_->setText(title);
        addSubview(label_);
    }
    void layoutSubviews() override {
        const Rect b = bounds();
        // The label keeps a 15-point margin on each side, and its width is clamped at zero for
        // views narrower than 30 points.
        label_->setFrame({15, 0, std::max(0.0, b.width() - 30), b.height()});
    }

  private:
    std::shared_ptr<Label> label_;
};

// Text used in log messages and in the reasons applyUpdates gives when it refuses an update.
QString describe(const IndexPath& p) {
    return QStringLiteral("row %1 in section %2").arg(p.row).arg(p.section);
}
}  // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(Color::whiteColor());
    setAlwaysBounceVertical(true);
    // visibleAreaDidChange compares against this width and lays the sections out again only when
    // the width changes.
    laidOutWidth_ = bounds().width();
    layOutOnlyWhatShows();
}

TableView::~TableView() = default;

// The same object also becomes the scroll view's delegate, which needs TableViewDelegate to
// convert to ScrollViewDelegate.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

// --- sizes and surrounding views --------------------------------------------------------------------

void TableView::setRowHeight(double height) {
    // Before the first load the height is only stored, and reloadData uses it. Rows without a
    // height of their own take this value through rowHeightAt.
    rowHeight_ = height;
    if (!loaded_) return;
    layoutSections();
    updateContentSize();
    tile(areaToShow(), false);
}

void TableView::setEstimatedRowHeight(double height) {
    // Negative values become zero. A positive value makes heightToAsk skip the delegate, so rows
    // are asked only as measureRowsIn finds them in view. Rows loaded earlier keep the heights
    // they already have.
    estimatedRowHeight_ = std::max(0.0, height);
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height;
    if (!loaded_) return;
    layoutSections();
    updateContentSize();
    tile(areaToShow(), false);
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height;
    if (!loaded_) return;
    layoutSections();
    updateContentSize();
    tile(areaToShow(), false);
}

// Unlike the height setters, this lays out even before the first load. layoutSections then only
// places this view and sectionsTop_, and tile does nothing until the table is loaded.
void TableView::setTableHeaderView(ViewPtr view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    layoutSections();
    updateContentSize();
    tile(areaToShow(), false);
}

void TableView::setTableFooterView(ViewPtr view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    layoutSections();
    updateContentSize();
    tile(areaToShow(), false);
}

// Goes in at index 0, behind everything else, and cellInsertionIndex then puts cells above it.
// Each tile pass sets its frame to the bounds again, so it stays in place while the content
// scrolls.
void TableView::setBackgroundView(ViewPtr view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setUserInteractionEnabled(false);
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // tile passes the new separator values to every visible cell through configureShownCell, and
    // to the filler separators.
    tile(areaToShow(), false);
}

void TableView::setSeparatorColor(Color color) {
    separatorColor_ = color;
    tile(areaToShow(), false);
}

void TableView::setSeparatorInset(EdgeInsets inset) {
    separatorInset_ = inset;
    tile(areaToShow(), false);
}

// --- data -------------------------------------------------------------------------------------------

void TableView::ensureLoaded() {
    // layoutSubviews calls this, so the first layout loads the data when nobody has asked for it
    // yet.
    if (!loaded_) reloadData();
}

void TableView::reloadData() {
    if (tiling_) {
        // Asked from inside a data source or delegate call while cells are being placed: done once
        // the placing is over, so that the cells being placed are not pulled away under it.
        reloadRequested_ = true;
        return;
    }
    // Holds the table alive while data source and delegate calls run, in case one of them drops
    // the last other owner.
    auto keep = sharedFromThis();
    loaded_ = true;
    // Walks a copy, because recycle calls the delegate and the delegate may call back into the
    // table.
    for (auto& [path, cell] : std::map(visible_)) recycle(cell);
    visible_.clear();
    for (auto& [section, view] : headers_) view->removeFromSuperview();
    for (auto& [section, view] : footers_) view->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    // A reload always clears the selection.
    selected_.clear();

    auto source = dataSource();
    // A missing data source gives no sections, and negative counts are treated as zero, for
    // sections here and for rows below.
    const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    sections_.assign(std::size_t(count), Section{});
    for (int s = 0; s < count; ++s)
        loadSection(sections_[std::size_t(s)], s, std::max(0, source->numberOfRowsInSection(*this, s)));
    layoutSections();
    updateContentSize();
    tile(areaToShow(), false);
}

// Only fills in the heights; layoutSections fills rowTops, sized here to one more than the number
// of rows.
void TableView::loadSection(Section& section, int index, int rows) {
    loadSectionEnds(section, index);
    section.rowHeights.assign(std::size_t(rows), kTableAutomaticDimension);
    for (int r = 0; r < rows; ++r) section.rowHeights[std::size_t(r)] = heightToAsk(index, r);
    section.rowTops.assign(std::size_t(rows) + 1, 0);
}

double TableView::heightToAsk(int section, int row) {
    // With estimation on, the delegate is not asked yet. The row is marked kNotAsked and measured
    // once it comes into view. Without a delegate the row takes the automatic value, which
    // rowHeightAt turns into rowHeight_.
    if (estimatedRowHeight_ > 0) return kNotAsked;
    auto d = delegate();
    return d ? d->heightForRowAtIndexPath(*this, {section, row}) : kTableAutomaticDimension;
}

// Negative given heights leave layoutSections to choose the header and footer heights from the
// titles.
void TableView::loadSectionEnds(Section& section, int index) {
    auto source = dataSource();
    auto d = delegate();
    section.headerTitle = source ? source->titleForHeaderInSection(*this, index) : QString();
    section.footerTitle = source ? source->titleForFooterInSection(*this, index) : QString();
    section.givenHeaderHeight = d ? d->heightForHeaderInSection(*this, index) : kTableAutomaticDimension;
    section.givenFooterHeight = d ? d->heightForFooterInSection(*this, index) : kTableAutomaticDimension;
}

// oldToNew maps each old row to its new index, or to -1 for a deleted row. For example, with four
// old rows, row 1 deleted and a row inserted at 0, the map is [1,-1,2,3]. New rows 1 to 3 copy the
// old heights of rows 0, 2 and 3, and only new row 0 is asked.
void TableView::updateSectionRows(Section& section, int index, int rows, const std::vector<int>& oldToNew,
                                  const std::set<int>& reloaded) {
    loadSectionEnds(section, index);
    // A row that moved keeps the height the delegate gave it; only the rows new to the section and
    // the rows reloaded are asked, so that a change costs what it changes, not what the section holds.
    std::vector<double> heights(std::size_t(rows), kTableAutomaticDimension);
    std::vector<char> known(std::size_t(rows), 0);
    for (std::size_t old = 0; old < oldToNew.size(); ++old) {
        const int to = oldToNew[old];
        // Deleted rows have no new place, and reloaded rows are left unknown so that their height
        // is asked again.
        if (to < 0 || reloaded.count(int(old))) continue;
        heights[std::size_t(to)] = section.rowHeights[old];
        known[std::size_t(to)] = 1;
    }
    for (int r = 0; r < rows; ++r)
        if (!known[std::size_t(r)]) heights[std::size_t(r)] = heightToAsk(index, r);
    section.rowHeights = std::move(heights);
    section.rowTops.assign(std::size_t(rows) + 1, 0);
}

double TableView::rowHeightAt(const Section& s, int row) const {
    const double given = s.rowHeights[std::size_t(row)];
    // Zero or more is used as given. kNotAsked uses the estimate, and any other negative value
    // uses rowHeight_.
    return given >= 0 ? given : given == kNotAsked ? estimatedRowHeight_ : rowHeight_;
}

// Returns true when at least one row was asked. Only rows still marked kNotAsked that reach into
// the area are asked.
bool TableView::measureRowsIn(const Rect& area) {
    if (estimatedRowHeight_ <= 0 || area.isEmpty()) return false;
    auto d = delegate();
    bool any = false;
    // Each round asks at least one row, so the rounds end; rows measured shorter than the estimate
    // bring further rows into the area.
    for (bool asked = true; asked;) {
        asked = false;
        for (int s = 0; s < int(sections_.size()); ++s) {
            Section& sec = sections_[std::size_t(s)];
            // Sections lie in order down the table, so those wholly above the area are skipped and
            // the first one below it ends the search.
            if (sec.top + sec.height() <= area.minY()) continue;
            if (sec.top >= area.maxY()) break;
            const double rowsTop = sec.top + sec.headerHeight;
            // Searches the row bottoms for the first row whose bottom lies past the area's top.
            // With rowTops [0,44,88,132] and the area starting 50 below the rows' top, the search
            // finds 88, which is row 1, the row that spans 44 to 88.
            const auto first =
                std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), area.minY() - rowsTop);
            for (int r = int(first - (sec.rowTops.begin() + 1));
                 r < sec.rows() && rowsTop + sec.rowTops[std::size_t(r)] < area.maxY(); ++r) {
                double& height = sec.rowHeights[std::size_t(r)];
                if (height != kNotAsked) continue;
                height = d ? d->heightForRowAtIndexPath(*this, {s, r}) : kTableAutomaticDimension;
                // A delegate that answered kNotAsked would leave the row asked again in every
                // round, so that answer is treated as automatic.
                if (height == kNotAsked) height = kTableAutomaticDimension;
                asked = true;
            }
        }
        if (asked) {
            any = true;
            // The row tops are recomputed before the next round, so that the next round finds the
            // rows that the new heights bring into the area.
            layoutSections();
        }
    }
    if (!any) return false;
    const double before = contentSize().height;
    updateContentSize();
    // Rows shorter than their estimate may leave the offset past the end of the content.
    if (contentSize().height < before) moveOffsetIntoRange();
    return true;
}

// Stacks the table header view, then each section as header, rows and footer, then the table
// footer view. Header and footer views are stretched to the table's width and keep their own
// heights. Frames are set without animation, so a layout inside an animation block does not
// animate them.
void TableView::layoutSections() {
    const double width = bounds().width();
    double y = 0;
    if (tableHeaderView_) {
        const Rect f = tableHeaderView_->frame();
        Animation::performWithoutAnimation([&] { tableHeaderView_->setFrame({0, 0, width, f.height()}); });
        y = f.height();
    }
    sectionsTop_ = y;
    for (auto& s : sections_) {
        s.top = y;
        // A delegate height of zero or more wins. Otherwise a section with a title gets
        // sectionHeaderHeight_ and one without a title gets zero; footers follow the same rule.
        s.headerHeight = s.givenHeaderHeight >= 0 ? s.givenHeaderHeight
                                                  : (s.headerTitle.isEmpty() ? 0 : sectionHeaderHeight_);
        s.footerHeight = s.givenFooterHeight >= 0 ? s.givenFooterHeight
                                                  : (s.footerTitle.isEmpty() ? 0 : sectionFooterHeight_);
        // The extra last entry holds the total height of the rows, which indexPathForRowAtPoint
        // uses as the lower edge of the rows.
        s.rowTops.resize(s.rowHeights.size() + 1);
        s.rowTops[0] = 0;
        for (int r = 0; r < s.rows(); ++r)
            s.rowTops[std::size_t(r) + 1] = s.rowTops[std::size_t(r)] + rowHeightAt(s, r);
        y += s.height();
    }
    // The bottom of the last section. The content size and the filler separators both measure from
    // here.
    sectionsBottom_ = y;
    if (tableFooterView_) {
        const Rect f = tableFooterView_->frame();
        Animation::performWithoutAnimation([&] { tableFooterView_->setFrame({0, y, width, f.height()}); });
    }
}

void TableView::updateContentSize() {
    const double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    // The content is as wide as the table and as tall as the sections plus any table footer view.
    setContentSize({bounds().width(), sectionsBottom_ + footer});
}

int TableView::numberOfRowsInSection(int section) const {
    // A section out of range reports zero rows.
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[std::size_t(section)].rows();
}

bool TableView::isValid(const IndexPath& p) const {
    return p.section >= 0 && p.section < int(sections_.size()) && p.row >= 0 &&
           p.row < sections_[std::size_t(p.section)].rows();
}

// --- cells ------------------------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
    return cells_.dequeue(identifier);
}

void TableView::registerCell(const QString& identifier, CellFactory factory) {
    cells_.registerFactory(identifier, std::move(factory));
}

std::size_t TableView::reusableCellCount() const {
    return cells_.size();
}

// A missing cell is logged and replaced by a plain TableViewCell, so that tiling can go on.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
    auto source = dataSource();
    std::shared_ptr<TableViewCell> cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
    if (!cell) {
        platform::log(QStringLiteral("TableView: the data source gave no cell for ") + describe(path));
        cell = std::make_shared<TableViewCell>();
    }
    // A cell handed out twice leaves the row it was shown for.
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (it->second == cell) {
            visible_.erase(it);
            break;
        }
    }
    return cell;
}

void TableView::configureShownCell(TableViewCell& cell, const IndexPath& path) {
    const Rect frame = rectForRowAtIndexPath(path);
    // The frame is set only when it differs, so that unchanged cells make no frame change inside
    // animation blocks.
    if (cell.frame() != frame) cell.setFrame(frame);
    cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, separatorInset_);
}

// Looks up the cell's path so that the delegate hears which row it left. A cell not in visible_ is
// queued without that call. Removing it from visible_ is left to the caller.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    std::optional<IndexPath> path;
    for (const auto& [p, c] : visible_)
        if (c == cell) path = p;
    if (auto d = delegate(); d && path) d->didEndDisplayingCell(*this, *cell, *path);
    enqueue(cell);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cells_.enqueue(cell, cell->reuseIdentifier());
}

std::size_t TableView::cellInsertionIndex() const {
    // One when the background view is a subview of this table, so that cells and filler separators
    // go above it.
    return backgroundView_ && backgroundView_->superview() == this ? 1 : 0;
}

// --- tiling -----------------------------------------------------------------------------------------

void TableView::visibleAreaDidChange(const Rect& area) {
    // holdTiling_ is set by applyUpdates while it changes the content size, because the update
    // places the rows itself.
    if (!loaded_ || holdTiling_) return;
    // Row and view widths follow the table's width, so a change in width needs a full layout
    // again.
    if (bounds().width() != laidOutWidth_) {
        laidOutWidth_ = bounds().width();
        layoutSections();
        updateContentSize();
    }
    tile(area, false);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLoaded();
    tile(areaToShow(), false);
}

// Reconciles visible_ with the rows that meet the shown parts of the area. Cells that left are
// reported to the delegate and queued, rows newly in view get cells from makeCell, and every
// visible cell is framed again. A call made while a pass is running only sets retileRequested_.
void TableView::tile(const Rect& area, bool animateMoves) {
    if (!loaded_) return;
    if (tiling_) {
        retileRequested_ = true;
        return;
    }
    tiling_ = true;
    auto keep = sharedFromThis();
    const std::vector<Rect> parts = shownParts(area);
    // Heights are measured first, so that the rows chosen below use measured heights rather than
    // estimates.
    for (const Rect& part : parts) measureRowsIn(part);

    // The rows that meet the parts shown, in order; none when no part of the table shows.
    std::vector<IndexPath> wanted;
    for (const Rect& part : parts) {
        const double top = part.minY(), bottom = part.maxY();
        for (int s = 0; s < int(part.isEmpty() ? 0 : sections_.size()); ++s) {
            const Section& sec = sections_[std::size_t(s)];
            if (sec.top + sec.height() <= top) continue;
            if (sec.top >= bottom) break;
            const double rowsTop = sec.top + sec.headerHeight;
            const auto first = std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), top - rowsTop);
            for (int r = int(first - (sec.rowTops.begin() + 1)); r < sec.rows(); ++r) {
                if (rowsTop + sec.rowTops[std::size_t(r)] >= bottom) break;
                // Rows with no height get no cell.
                if (rowHeightAt(sec, r) > 0) wanted.push_back({s, r});
            }
        }
    }
    // The shown parts may overlap and give the same row twice. Sorting also gives the order that
    // binary_search below needs.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    for (auto it = visible_.begin(); it != visible_.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        if (auto d = delegate()) d->didEndDisplayingCell(*this, *cell, it->first);
        it = visible_.erase(it);
        enqueue(cell);
    }

    std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> made;
    for (const IndexPath& path : wanted) {
        if (visible_.count(path)) continue;
        auto cell = makeCell(path);
        // When makeCell hands back a cell made earlier in this pass, makeCell has already removed
        // that earlier path from visible_. The cell's earlier entry here goes too, so it is
        // entered and told once, for its last path only.
        std::erase_if(made, [&](const auto& entry) { return entry.second == cell; });
        visible_[path] = cell;
        made.emplace_back(path, cell);
    }
    // New cells go in at cellInsertionIndex, above the background view, and configureShownCell
    // gives each one its frame and separator.
    reuse::enterCells(*this, cellInsertionIndex(), made,
                      [&](const IndexPath& path, TableViewCell& cell) { configureShownCell(cell, path); });
    for (const auto& [path, cell] : made) {
        // A reused cell may still carry the state of its previous row, so selection comes from
        // selected_ without animation and any highlight is cleared.
        cell->setSelected(selected_.count(path) > 0, false);
        cell->setHighlighted(false);
        if (auto d = delegate()) d->willDisplayCell(*this, *cell, path);
    }

    for (auto& [path, cell] : visible_) {
        // Inside applyUpdates' animation block the cells that stay slide to their new frames. In
        // any other pass they jump there.
        if (animateMoves)
            configureShownCell(*cell, path);
        else
            Animation::performWithoutAnimation([&] { configureShownCell(*cell, path); });
    }
    if (backgroundView_) Animation::performWithoutAnimation([&] { backgroundView_->setFrame(bounds()); });
    tileSupplementary(area);
    layoutFillerSeparators(area);
    // Cleared before the follow-ups so that they can run. The flags are taken and reset first, so
    // a request made while the follow-up runs starts the next one. followUps_ allows at most three
    // nested follow-ups; past that depth, requests are dropped.
    tiling_ = false;
    // What callbacks asked for meanwhile; a few rounds at most, in case they keep asking.
    const bool reload = std::exchange(reloadRequested_, false);
    const bool retile = std::exchange(retileRequested_, false);
    if ((reload || retile) && followUps_ < 3) {
        ++followUps_;
        if (reload)
            reloadData();
        else
            tile(areaToShow(), false);
        --followUps_;
    }
}

// With no value, tileSupplementary pins headers below the content inset's top edge instead.
void TableView::setFloatingHeaderInset(std::optional<double> top) {
    if (top == floatingHeaderInset_) return;
    floatingHeaderInset_ = top;
    if (loaded_) tileSupplementary(areaToShow());
}

ViewPtr TableView::makeDefaultHeader(const QString& title) const {
    return std::make_shared<SectionTitleView>(title);
}

void TableView::tileSupplementary(const Rect& area) {
    const double width = bounds().width();
    // The offset and the inset as the screen shows them: a refresh that opens its header animates both
    // together, and the pinned header keeps its place while they move.
    const Rect shown = presentationBounds();
    const EdgeInsets inset = presentationContentInset();
    const std::vector<Rect> parts = shownParts(area);
    auto d = delegate();
    // Removes the section's view when it is not wanted now. Otherwise it makes the view once per
    // section, preferring the delegate's view and falling back to a title view, and keeps its
    // frame current without animation. A section with neither a view nor a title gets nothing.
    auto show = [&](std::map<int, ViewPtr>& views, int s, bool wantedNow, bool header, const Rect& frame) {
        auto it = views.find(s);
        if (!wantedNow) {
            if (it != views.end()) {
                it->second->removeFromSuperview();
                views.erase(it);
            }
            return;
        }
        if (it == views.end()) {
            const Section& sec = sections_[std::size_t(s)];
            ViewPtr view =
                d ? (header ? d->viewForHeaderInSection(*this, s) : d->viewForFooterInSection(*this, s))
                  : nullptr;
            const QString& title = header ? sec.headerTitle : sec.footerTitle;
            if (!view && !title.isEmpty()) view = makeDefaultHeader(title);
            if (!view) return;
            addSubview(view);
            it = views.emplace(s, view).first;
        }
        if (it->second->frame() != frame)
            Animation::performWithoutAnimation([&] { it->second->setFrame(frame); });
    };
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[std::size_t(s)];
        const double end = sec.top + sec.height();
        const bool onScreen = std::any_of(parts.begin(), parts.end(), [&](const Rect& part) {
            return sec.top < part.maxY() && end > part.minY();
        });
        // Plain style: the header stays at the top of the visible area while its section passes under it,
        // and the footer at the bottom.
        double headerY = std::max(sec.top, shown.y() + floatingHeaderInset_.value_or(inset.top));
        headerY = std::min(headerY, end - sec.headerHeight);
        show(headers_, s, onScreen && sec.headerHeight > 0, true, {0, headerY, width, sec.headerHeight});
        // A footer stays at the bottom of the visible area, no lower than its section's end and no
        // higher than just below the section's header.
        double footerY = std::min(end - sec.footerHeight, shown.maxY() - inset.bottom - sec.footerHeight);
        footerY = std::max(footerY, sec.top + sec.headerHeight);
        show(footers_, s, onScreen && sec.footerHeight > 0, false, {0, footerY, width, sec.footerHeight});
    }
}

void TableView::layoutFillerSeparators(const Rect& area) {
    // Shown only when there is no table footer view, separators are on, the row height is positive
    // and the shown area reaches past the last section.
    const bool wanted = !tableFooterView_ && separatorStyle_ != TableViewCellSeparatorStyle::None &&
                        rowHeight_ > 0 && area.maxY() > sectionsBottom_;
    if (!wanted) {
        if (fillerSeparators_) fillerSeparators_->setHidden(true);
        return;
    }
    if (!fillerSeparators_) {
        fillerSeparators_ = std::make_shared<FillerSeparators>();
        // Made the first time it is needed and put in above the background view, at the same index
        // as cells.
        insertSubview(fillerSeparators_, cellInsertionIndex());
    }
    auto& filler = static_cast<FillerSeparators&>(*fillerSeparators_);
    filler.configure(rowHeight_, separatorColor_, separatorInset_);
    // Whole rows, so that the drawing changes only when another row comes into view.
    const double rows = std::ceil((area.maxY() - sectionsBottom_) / rowHeight_);
    const Rect frame{0, sectionsBottom_, bounds().width(), rows * rowHeight_};
    if (filler.frame() != frame) {
        Animation::performWithoutAnimation([&] { filler.setFrame(frame); });
        filler.setNeedsDisplay();
    }
    filler.setHidden(false);
}

// --- updates ----------------------------------------------------------------------------------------

void TableView::beginUpdates() {
    // Calls nest; queued changes are applied only when the outermost endUpdates is reached.
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An endUpdates with no matching beginUpdates is ignored.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    // The queue is emptied before it is applied, so changes queued during the apply start a fresh
    // batch.
    applyUpdates(std::exchange(pendingUpdates_, {}));
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    // Outside a batch this applies at once; inside one it waits for the outermost endUpdates.
    pendingUpdates_.push_back({Update::Insert, paths, animation});
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    pendingUpdates_.push_back({Update::Delete, paths, animation});
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    beginUpdates();
    pendingUpdates_.push_back({Update::Reload, paths, animation});
    endUpdates();
}

void TableView::applyUpdates(std::vector<Update> updates) {
    // Before the first load, or during a tile pass, the whole table is reloaded instead.
    // reloadData itself waits for the pass to end.
    if (!loaded_ || tiling_) {
        reloadData();
        return;
    }
    auto keep = sharedFromThis();
    auto source = dataSource();
    // A change the data source does not agree with is reported and the table shows what the data
    // source says, rather than rows that no longer exist.
    auto refuse = [&](const QString& why) {
        platform::log(
            QStringLiteral("TableView: invalid update (%1); the table reloads its data instead").arg(why));
        reloadData();
    };
    // Only rows change here. Any change in the number of sections is refused.
    const int sectionCount = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    if (sectionCount != int(sections_.size()))
        return refuse(QStringLiteral("the number of sections changed from %1 to %2")
                          .arg(sections_.size())
                          .arg(sectionCount));

    const std::size_t n = sections_.size();
    // Insert paths use the new row numbers, while delete and reload paths are checked against the
    // current rows, which are the old numbers.
    std::vector<std::set<int>> deleted(n), reloaded(n), inserted(n);
    bool animated = false;
    for (const Update& u : updates) {
        if (u.animation != TableViewRowAnimation::None) animated = true;
        for (const IndexPath& p : u.paths) {
            if (u.kind == Update::Insert) {
                if (p.section < 0 || p.section >= int(n))
                    return refuse(QStringLiteral("no section for inserting ") + describe(p));
                if (!inserted[std::size_t(p.section)].insert(p.row).second)
                    return refuse(QStringLiteral("inserting ") + describe(p) + QStringLiteral(" twice"));
                continue;
            }
            if (!isValid(p)) return refuse(describe(p) + QStringLiteral(" does not exist"));
            const auto s = std::size_t(p.section);
            // A row given twice, whether deleted or reloaded, or both, is refused.
            if (deleted[s].count(p.row) || reloaded[s].count(p.row))
                return refuse(describe(p) + QStringLiteral(" is changed twice"));
            (u.kind == Update::Delete ? deleted : reloaded)[s].insert(p.row);
        }
    }
    std::vector<int> counts(n);
    for (std::size_t s = 0; s < n; ++s) {
        counts[s] = std::max(0, source->numberOfRowsInSection(*this, int(s)));
        // For example, a section of 10 rows with 2 deleted and 1 inserted must now have 9 rows in
        // the data source.
        const int expected = sections_[s].rows() - int(deleted[s].size()) + int(inserted[s].size());
        if (counts[s] != expected)
            return refuse(
                QStringLiteral("section %1 should have %2 rows after the change, the data source has %3")
                    .arg(s)
                    .arg(expected)
                    .arg(counts[s]));
        // Insert positions must fall inside the new row count.
        for (int row : inserted[s])
            if (row < 0 || row >= counts[s])
                return refuse(QStringLiteral("inserting ") + describe({int(s), row}));
    }

    // Where each old row goes: one walk down the old rows beside the sorted deletions and insertions.
    std::vector<std::vector<int>> oldToNew(n);
    // Each kept old row takes the next new index that is not an insert position. For four old rows
    // with row 1 deleted and a row inserted at 0, this gives old 0 to 1, old 2 to 2 and old 3 to
    // 3, while new row 0 stays free for the insert.
    for (std::size_t s = 0; s < n; ++s) {
        oldToNew[s].assign(std::size_t(sections_[s].rows()), -1);
        auto del = deleted[s].begin();
        auto ins = inserted[s].begin();
        int next = 0;
        for (int old = 0; old < sections_[s].rows(); ++old) {
            if (del != deleted[s].end() && *del == old) {
                ++del;
                continue;
            }
            for (; ins != inserted[s].end() && *ins == next; ++ins) ++next;
            oldToNew[s][std::size_t(old)] = next++;
        }
    }
    // Deleted and reloaded rows have no place to move to, so they lose both their selection and
    // their cells.
    auto moved = [&](const IndexPath& p) -> std::optional<IndexPath> {
        const int to = oldToNew[std::size_t(p.section)][std::size_t(p.row)];
        if (to < 0 || reloaded[std::size_t(p.section)].count(p.row)) return std::nullopt;
        return IndexPath{p.section, to};
    };

    // The selection follows its rows to their new indexes. Selected rows that were deleted or
    // reloaded drop out without a call to the delegate.
    std::set<IndexPath> selection;
    for (const IndexPath& p : selected_)
        if (auto to = moved(p)) selection.insert(*to);
    selected_ = std::move(selection);

    // Animation only happens when some update asked for it and animations are enabled.
    animated = animated && Animation::areAnimationsEnabled();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    // Cells of kept rows are filed under their new paths. Cells of deleted rows stay on screen to
    // fade out when the change is animated, and all other cells are queued, so reloaded rows get
    // fresh cells from tile.
    for (auto& [path, cell] : visible_) {
        if (auto to = moved(path)) {
            kept[*to] = cell;
            continue;
        }
        if (auto d = delegate()) d->didEndDisplayingCell(*this, *cell, path);
        if (animated && deleted[std::size_t(path.section)].count(path.row))
            leaving.push_back(cell);
        else
            enqueue(cell);
    }
    visible_ = std::move(kept);

    // Heights are updated before layout, so that the row tops reflect the new rows.
    for (std::size_t s = 0; s < n; ++s)
        updateSectionRows(sections_[s], int(s), counts[s], oldToNew[s], reloaded[s]);
    layoutSections();
    // The rows are placed below, in the animation, not by the content size's own change.
    holdTiling_ = true;
    updateContentSize();
    holdTiling_ = false;
    if (!animated) {
        tile(areaToShow(), false);
        return;
    }
    // The paths that already had cells, so that only rows coming into view fade in below.
    std::set<IndexPath> before;
    for (const auto& [path, cell] : visible_) before.insert(path);
    std::weak_ptr<View> weakSelf = weak_from_this();
    // The completion holds weak pointers only, so it keeps neither the table nor the cells alive.
    std::vector<std::weak_ptr<TableViewCell>> fading(leaving.begin(), leaving.end());
    Animation::animate(
        kRowAnimationDuration,
        [&] {
            // Run inside the animation block with moves animated, so kept cells slide to their new
            // places while the deleted rows fade out.
            tile(areaToShow(), true);
            for (auto& cell : leaving) cell->setAlpha(0);
        },
        [weakSelf, fading](bool) {
            auto self = std::static_pointer_cast<TableView>(weakSelf.lock());
            if (!self) return;
            for (const auto& weak : fading) {
                auto cell = weak.lock();
                if (!cell || cell->superview() != self.get()) continue;
                bool shown = false;
                for (const auto& [path, c] : self->visible_) shown = shown || c == cell;
                if (!shown) self->enqueue(cell);
            }
        });
    // Rows that came into view with the change fade in.
    for (const auto& [path, cell] : visible_) {
        if (before.count(path)) continue;
        Animation::performWithoutAnimation([&] { cell->setAlpha(0); });
        Animation::animate(kRowAnimationDuration, [&] { cell->setAlpha(1); });
    }
}

// --- selection --------------------------------------------------------------------------------------

void TableView::select(const IndexPath& path, bool animated, bool tellDelegate) {
    if (!isValid(path)) return;
    auto keep = sharedFromThis();
    // With single selection, other rows are deselected first and the delegate is told about each
    // one as the caller asked. The loop walks a copy because deselect erases from selected_.
    if (!allowsMultipleSelection_) {
        for (const IndexPath& other : std::set<IndexPath>(selected_))
            if (other != path) deselect(other, animated, tellDelegate);
    }
    selected_.insert(path);
    // Only a visible cell is updated now; tile applies selected_ when a row's cell is made later.
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true, animated);
    if (tellDelegate)
        if (auto d = delegate()) d->didSelectRowAtIndexPath(*this, path);
}

void TableView::deselect(const IndexPath& path, bool animated, bool tellDelegate) {
    // Deselecting a row that is not selected does nothing and tells no one.
    if (!selected_.erase(path)) return;
    if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false, animated);
    if (tellDelegate)
        if (auto d = delegate()) d->didDeselectRowAtIndexPath(*this, path);
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position) {
    // Selection made in code does not call the delegate. Scrolling happens only for a row that
    // exists.
    select(path, animated, false);
    if (position != TableViewScrollPosition::None && isValid(path))
        scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    deselect(path, animated, false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    // With several rows selected, this is the first in the set's order.
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

void TableView::tapRowAtIndexPath(const IndexPath& path) {
    // With multiple selection a tap toggles the row. With single selection it always selects, and
    // tapping the selected row tells the delegate again.
    if (!allowsSelection_ || !isValid(path)) return;
    if (allowsMultipleSelection_ && selected_.count(path))
        deselect(path, false, true);
    else
        select(path, false, true);
}

std::shared_ptr<View> TableView::selectableCell(View& subview) {
    // Only cells now shown for a row count, and none do while selection is off.
    if (!allowsSelection_) return nullptr;
    for (const auto& [path, cell] : visible_)
        if (cell.get() == &subview) return cell;
    return nullptr;
}

void TableView::setCellHighlighted(View& cell, bool highlighted) {
    static_cast<TableViewCell&>(cell).setHighlighted(highlighted);
}

void TableView::cellTapped(View& cell) {
    if (const auto path = indexPathForCell(static_cast<TableViewCell&>(cell))) tapRowAtIndexPath(*path);
}

// --- geometry ---------------------------------------------------------------------------------------

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const {
    // A path that does not exist gives an empty rect.
    if (!isValid(path)) return {};
    const Section& s = sections_[std::size_t(path.section)];
    return {0, s.top + s.headerHeight + s.rowTops[std::size_t(path.row)], bounds().width(),
            rowHeightAt(s, path.row)};
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[std::size_t(section)];
    return {0, s.top, bounds().width(), s.height()};
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= int(sections_.size())) return {};
    const Section& s = sections_[std::size_t(section)];
    return {0, s.top, bounds().width(), s.headerHeight};
}

ViewPtr TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position,
                                       bool animated) {
    if (!isValid(path)) {
        platform::log(QStringLiteral("TableView: cannot scroll to ") + describe(path) +
                      QStringLiteral(", it does not exist"));
        return;
    }
    // Each position gives a target offset, which is then clamped to the scrollable range. For Top,
    // a row at 500 with a header 28 high and a top inset of 64 gives 408, leaving room for the
    // floating header and the inset. Middle centres the row in the height left between the insets.
    // None scrolls only when the row is under the header or below the visible bottom.
    const Rect row = rectForRowAtIndexPath(path);
    const Rect b = bounds();
    const EdgeInsets inset = contentInset();
    // The section's header floats over the top of the visible area.
    const double header = sections_[std::size_t(path.section)].headerHeight;
    const double visibleTop = b.y() + inset.top + header;
    const double visibleBottom = b.maxY() - inset.bottom;
    double y = b.y();
    switch (position) {
        case TableViewScrollPosition::Top:
            y = row.y() - header - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            y = row.midY() - inset.top - (b.height() - inset.top - inset.bottom) / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = row.maxY() - b.height() + inset.bottom;
            break;
        case TableViewScrollPosition::None:
            if (row.y() < visibleTop)
                y = row.y() - header - inset.top;
            else if (row.maxY() > visibleBottom)
                y = row.maxY() - b.height() + inset.bottom;
            break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != b.y()) setContentOffset({b.x(), y}, animated);
}

// Only rows count; a point in a header, a footer or the table's own header or footer view gives
// nothing. Within a section the row is found by a binary search of the row bottoms.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section& sec = sections_[std::size_t(s)];
        const double rowsTop = sec.top + sec.headerHeight;
        if (point.y < rowsTop || point.y >= rowsTop + sec.rowTops.back()) continue;
        const auto it = std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), point.y - rowsTop);
        const int row = int(it - (sec.rowTops.begin() + 1));
        if (row < sec.rows()) return IndexPath{s, row};
    }
    return std::nullopt;
}

// Only cells currently shown are found, by a linear search of visible_.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, c] : visible_)
        if (c.get() == &cell) return path;
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    // Rows that are out of view have no cell, and give null.
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

}  // namespace ui
