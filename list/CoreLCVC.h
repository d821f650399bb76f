// The collection flavour of the paged list: CoreListVC's paging, refresh, overlays and back-to-top
// button, with the rows shown as the items of one section of a collection view laid out by the layout
// the screen makes it with. The screen registers its cell class with the collection view
// (CellClass::registerWithCollectionView); each item's cell is dequeued by that class's name and
// filled from its row. Held by shared_ptr like every screen; main thread only.
#pragma once

#include "list/CoreListVC.h"
#include "list/LCCell.h"
#include "platform/ui/CollectionView.h"

#include <memory>

class CoreLCVC : public CoreListVC, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
  public:
    explicit CoreLCVC(std::shared_ptr<ui::CollectionViewFlowLayout> layout) : layout_(std::move(layout)) {}

    const std::shared_ptr<ui::CollectionViewFlowLayout>& layout() const { return layout_; }
    // Made on first use with the layout, over the whole of the screen's view, with the controller as
    // data source and delegate.
    const std::shared_ptr<ui::CollectionView>& collectionView();
    std::shared_ptr<ui::ScrollView> scrollView() override { return collectionView(); }
    // Reloads the collection view on a later turn of the main queue.
    void reloadData() override;

    int numberOfSectionsInCollectionView(ui::CollectionView&) override { return 1; }
    int numberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const ui::IndexPath& path) override;

  private:
    std::shared_ptr<ui::CollectionViewFlowLayout> layout_;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
