// A plain-style list of rows in sections, on a scroll view: it asks its data source for counts and for
// the cells of the rows on screen only (within its bounds and what the scroll views around it show), reuses
// the cells that scroll away, keeps each section's header at the top while the section scrolls under it,
// selects rows on a tap, and inserts, deletes and reloads rows after checking the data source agrees. The
// table owns its cells while they are shown; data source and delegate are held weakly. Main thread only.
#pragma once

#include "ReusePool.h"
#include "ScrollView.h"
#include "TableViewCell.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ui {

class TableView;

// A height the table works out itself: the row height, or the section header height when the
// section has a title.
constexpr double kTableAutomaticDimension = -1;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int /*section*/) { return 0; }
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) {
        return nullptr;
    }
    virtual QString titleForHeaderInSection(TableView&, int /*section*/) { return QString(); }
    virtual QString titleForFooterInSection(TableView&, int /*section*/) { return QString(); }
};

class TableViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return kTableAutomaticDimension; }
    virtual double heightForHeaderInSection(TableView&, int /*section*/) { return kTableAutomaticDimension; }
    virtual double heightForFooterInSection(TableView&, int /*section*/) { return kTableAutomaticDimension; }
    // Shown only where the section's header (footer) height is not zero.
    virtual ViewPtr viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual ViewPtr viewForFooterInSection(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
};

enum class TableViewStyle { Plain };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableView : public ScrollView {
  public:
    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    // --- sizes ---
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // The height rows are placed by until they are measured (0, the default: none). With one, the
    // delegate is asked a row's height only once the row meets the area shown, and the rows not asked
    // yet count the estimate in the content size: a list whose rows measure their text costs what shows
    // of it, however many rows it holds.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);

    // How far below the top of the visible area a section header floats: by default the top content
    // inset, the band a bar over the table's top covers. A table whose top inset is also room above
    // its content that opens and closes (a pull-down header's) sets the bar's part alone, so that its
    // headers stay at the top while that room opens, closes or scrolls away.
    std::optional<double> floatingHeaderInset() const { return floatingHeaderInset_; }
    void setFloatingHeaderInset(std::optional<double> top);

    // --- views around the rows ---
    ViewPtr tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr view);
    // Below the last section. Without one, separators are drawn on below the rows as far as the view
    // goes; an empty view ends them.
    ViewPtr tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr view);
    // Behind the rows, filling the visible area.
    ViewPtr backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);

    // --- data ---
    // Asks the data source again for every count and height, and for the cells on screen. Selection
    // is cleared.
    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;

    // A cell to reuse with this identifier, ready for its new row; else a new one from the factory
    // registered for it; else null, and the data source makes the cell itself (ReusePool).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const QString& identifier);
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const QString& identifier)>;
    void registerCell(const QString& identifier, CellFactory factory);

    // --- changes ---
    // Changes between begin and end are checked and applied together. Only the rows inserted and
    // the rows reloaded are asked their heights: the rows kept keep theirs, so that a page added at
    // the end costs its own rows whatever stands above it.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    // Duration of the row animations of the changes above.
    static constexpr double kRowAnimationDuration = 0.3;

    // --- selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    // Programmatic selection tells the delegate nothing.
    void selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // A tap on the row, as a finger gives it: the row is selected and the delegate told.
    void tapRowAtIndexPath(const IndexPath& path);

    // --- geometry and the cells on screen ---
    void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    Rect rectForRowAtIndexPath(const IndexPath& path) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    // The header view shown for a section now, if it is on screen.
    ViewPtr headerViewForSection(int section) const;
    // How many cells wait for reuse, for tests.
    std::size_t reusableCellCount() const;

    void layoutSubviews() override;

  protected:
    void visibleAreaDidChange(const Rect& area) override;
    std::shared_ptr<View> selectableCell(View& subview) override;
    void setCellHighlighted(View& cell, bool highlighted) override;
    void cellTapped(View& cell) override;

  private:
    struct Section {
        double top = 0;  // where the section's header starts
        double headerHeight = 0;
        double footerHeight = 0;
        double givenHeaderHeight = kTableAutomaticDimension;  // as the delegate gave them
        double givenFooterHeight = kTableAutomaticDimension;
        QString headerTitle;
        QString footerTitle;
        // As the delegate gave them (kTableAutomaticDimension: the table's row height; kNotAsked: the
        // estimate, until the row is measured).
        std::vector<double> rowHeights;
        std::vector<double> rowTops;  // from the section's first row, one more than the rows
        double height() const { return headerHeight + rowTops.back() + footerHeight; }
        int rows() const { return int(rowHeights.size()); }
    };
    struct Update {
        enum Kind { Insert, Delete, Reload } kind;
        std::vector<IndexPath> paths;
        TableViewRowAnimation animation;
    };

    void ensureLoaded();
    // Everything of a section asked afresh, as a reload does.
    void loadSection(Section& section, int index, int rows);
    // The section's titles and the heights of its header and footer.
    void loadSectionEnds(Section& section, int index);
    // After inserting, deleting and reloading rows: the heights of the rows kept follow them to their
    // new places (`oldToNew`, -1 for a row deleted); the rows inserted and `reloaded` are asked.
    void updateSectionRows(Section& section, int index, int rows, const std::vector<int>& oldToNew,
                           const std::set<int>& reloaded);
    // The height of a row to ask the delegate for now: kNotAsked when the table estimates its rows.
    double heightToAsk(int section, int row);
    // Asks the heights of the rows the area meets that were not asked yet and places the rows again by
    // them, until every row the area meets has its own. Returns whether any was asked.
    bool measureRowsIn(const Rect& area);
    void layoutSections();
    void updateContentSize();
    void tile(const Rect& area, bool animateMoves);
    void tileSupplementary(const Rect& area);
    void layoutFillerSeparators(const Rect& area);
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& path);
    void configureShownCell(TableViewCell& cell, const IndexPath& path);
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void applyUpdates(std::vector<Update> updates);
    bool isValid(const IndexPath& path) const;
    double rowHeightAt(const Section& s, int row) const;
    ViewPtr makeDefaultHeader(const QString& title) const;
    std::size_t cellInsertionIndex() const;
    void select(const IndexPath& path, bool animated, bool tellDelegate);
    void deselect(const IndexPath& path, bool animated, bool tellDelegate);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    static constexpr double kNotAsked = -2;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = 22;
    std::optional<double> floatingHeaderInset_;
    double sectionFooterHeight_ = 22;
    ViewPtr tableHeaderView_;
    ViewPtr tableFooterView_;
    ViewPtr backgroundView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(200, 199, 204);
    EdgeInsets separatorInset_ = kDefaultSeparatorInset;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    bool loaded_ = false;
    std::vector<Section> sections_;
    double sectionsTop_ = 0;
    double sectionsBottom_ = 0;
    double laidOutWidth_ = -1;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, ViewPtr> headers_;
    std::map<int, ViewPtr> footers_;
    ReusePool<TableViewCell> cells_;
    std::set<IndexPath> selected_;
    ViewPtr fillerSeparators_;
    int updateDepth_ = 0;
    std::vector<Update> pendingUpdates_;
    bool tiling_ = false;
    bool reloadRequested_ = false;
    bool retileRequested_ = false;
    int followUps_ = 0;
    bool holdTiling_ = false;
};

}  // namespace ui
