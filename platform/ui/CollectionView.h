// A grid of items in sections on a vertically scrolling scroll view, placed by a flow layout: items
// fill lines left to right (item size, section insets, spacing between items and lines, header and
// footer heights, from the layout or asked of the delegate), spread over each line or in columns.
// Cells come from factories registered by identifier and are reused when they scroll away; items
// are selected by a tap, one or several. Cells are made only for the items that show: those within
// the view's bounds and within what the scroll views around it show (a grid as tall as its content
// on a scrolling screen makes the cells of the screen's part). The view owns its shown cells and its
// layout; data source and delegate are held weakly. Main thread only.
#pragma once

#include "ReusePool.h"
#include "ScrollView.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ui {

class CollectionView;

// A header, footer or cell of a collection view.
class CollectionReusableView : public View {
  public:
    explicit CollectionReusableView(Rect frame = {}) : View(frame) {}
    QString reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    // After the view and its subviews are made, as loading from an interface file would call it.
    virtual void awakeFromNib() {}

  private:
    friend class CollectionView;
    QString reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
  public:
    explicit CollectionViewCell(Rect frame = {});

    const ViewPtr& contentView() const { return contentView_; }
    ViewPtr backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    // Shown under the content while the cell is selected or highlighted (none unless set).
    ViewPtr selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(ViewPtr view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    void layoutSubviews() override;

  private:
    void updateSelectionLook();
    ViewPtr contentView_;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

// The measures of a vertical flow; the delegate may give other ones for a section or an item.
class CollectionViewFlowLayout {
  public:
    // How the items of a line stand across it. Justified: spread over the line's whole width (a lone
    // item centred). Leading: from the left, the minimum spacing apart, so that items of one size
    // stand in columns, those of a last line that is not full too.
    enum class LineAlignment { Justified, Leading };

    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size) { itemSize_ = size; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing; }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets inset) { sectionInset_ = inset; }
    // Only the heights count in a vertical flow.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size) { headerSize_ = size; }
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size) { footerSize_ = size; }
    LineAlignment lineAlignment() const { return lineAlignment_; }
    void setLineAlignment(LineAlignment alignment) { lineAlignment_ = alignment; }

  private:
    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_;
    Size footerSize_;
    LineAlignment lineAlignment_ = LineAlignment::Justified;
};

enum class CollectionElementKind { SectionHeader, SectionFooter };
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom };

class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int numberOfItemsInSection(CollectionView&, int /*section*/) { return 0; }
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView&, const IndexPath&) {
        return nullptr;
    }
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView&,
                                                                                      CollectionElementKind,
                                                                                      const IndexPath&) {
        return nullptr;
    }
};

// The collection's delegate, with the flow layout's questions: an answer left empty takes the
// layout's own measure.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}

    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewFlowLayout&,
                                                       const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewFlowLayout&,
                                                             int) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                      CollectionViewFlowLayout&, int) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                           CollectionViewFlowLayout&, int) {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewFlowLayout&,
                                                                int) {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewFlowLayout&,
                                                                int) {
        return std::nullopt;
    }
};

class CollectionView : public ScrollView {
  public:
    explicit CollectionView(Rect frame = {}, std::shared_ptr<CollectionViewFlowLayout> layout =
                                                 std::make_shared<CollectionViewFlowLayout>());
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);
    // Places the items again after the layout's measures changed.
    void invalidateLayout();

    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
        dataSource_ = std::move(dataSource);
    }
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(const QString& identifier, CellFactory factory);
    void registerSupplementaryView(CollectionElementKind kind, const QString& identifier,
                                   SupplementaryFactory factory);
    // A cell for the item: one to reuse, else a new one from the registered factory. An identifier
    // never registered is reported and gives a plain cell (ReusePool).
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const QString& identifier,
                                                                               const IndexPath& path);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(CollectionElementKind kind,
                                                                             const QString& identifier,
                                                                             const IndexPath& path);

    // Asks the data source again for counts and the delegate for measures; selection is cleared.
    void reloadData();
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfItemsInSection(int section) const;

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    // Programmatic selection tells the delegate nothing.
    void selectItemAtIndexPath(const IndexPath& path, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& path, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    // A tap on the item, as a finger gives it: selected (or, with several allowed, toggled), delegate told.
    void tapItemAtIndexPath(const IndexPath& path);

    void scrollToItemAtIndexPath(const IndexPath& path, CollectionViewScrollPosition position, bool animated);
    // Whether a resize keeps the last item whole in view when it was whole before: a grid opened on its
    // last item (an album on its newest photo) stays there as its screen takes its final size, or
    // changes size later. Off by default; a grid scrolled away from its end is left where it is.
    void setKeepsLastItemInView(bool on) { keepsLastItemInView_ = on; }
    Rect frameForItemAtIndexPath(const IndexPath& path) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForSection(CollectionElementKind kind,
                                                                        int section) const;

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;

  protected:
    void visibleAreaDidChange(const Rect& area) override;
    std::shared_ptr<View> selectableCell(View& subview) override;
    void setCellHighlighted(View& cell, bool highlighted) override;
    void cellTapped(View& cell) override;

  private:
    // A line of items: where it starts among the section's items, and how far down it reaches.
    struct Line {
        int first = 0;
        double top = 0, bottom = 0;
    };
    struct Section {
        Rect header;
        Rect footer;
        std::vector<Rect> items;
        std::vector<Line> lines;  // top to bottom
    };
    using SupplementaryKey = std::pair<int, int>;  // kind, section

    void ensureLoaded();
    void layoutItems();
    void tile(const Rect& area);
    // Calls `each` with every item that meets `area`, in order, finding the lines by their heights.
    void forEachItemIn(const Rect& area, const std::function<void(const IndexPath&)>& each) const;
    bool isValid(const IndexPath& path) const;
    std::optional<IndexPath> lastItem() const;
    // Whether the item stands whole within the bounds, inside the content inset.
    bool showsWhole(const IndexPath& path) const;
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
    void select(const IndexPath& path, bool tellDelegate);
    void deselect(const IndexPath& path, bool tellDelegate);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    ReusePool<CollectionViewCell> cells_;
    std::map<int, ReusePool<CollectionReusableView>> supplementaryViews_;  // by kind
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    bool loaded_ = false;
    bool tiling_ = false;
    bool reloadRequested_ = false;
    bool retileRequested_ = false;
    int followUps_ = 0;
    double laidOutWidth_ = -1;
    bool keepsLastItemInView_ = false;
    std::vector<int> counts_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> supplementary_;
    std::set<IndexPath> selected_;
};

}  // namespace ui
