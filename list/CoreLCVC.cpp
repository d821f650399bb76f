#include "list/CoreLCVC.h"

#include "platform/foundation/Dispatch.h"

const std::shared_ptr<ui::CollectionView>& CoreLCVC::collectionView() {
    if (collectionView_) return collectionView_;
    collectionView_ = std::make_shared<ui::CollectionView>(view()->bounds(), layout_);
    collectionView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    auto me = std::dynamic_pointer_cast<CoreLCVC>(shared_from_this());
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(me));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(me));
    view()->addSubview(collectionView_);
    return collectionView_;
}

void CoreLCVC::reloadData() {
    std::weak_ptr<CoreListVC> weak = weakSelf();
    platform::dispatchMain([weak] {
        if (auto list = std::static_pointer_cast<CoreLCVC>(weak.lock())) list->collectionView()->reloadData();
    });
}

int CoreLCVC::numberOfItemsInSection(ui::CollectionView&, int) {
    return int(listModel()->rows().size());
}

std::shared_ptr<ui::CollectionViewCell> CoreLCVC::cellForItemAtIndexPath(ui::CollectionView& view,
                                                                         const ui::IndexPath& path) {
    const auto row = cellRowAt(path.item());
    if (!row) return std::make_shared<ui::CollectionViewCell>();
    auto cell = view.dequeueReusableCellWithReuseIdentifier(row->cellClass->name(), path);
    if (auto listCell = std::dynamic_pointer_cast<LCCell>(cell)) listCell->setModel(row->model);
    return cell;
}
