#include "list/CellClass.h"

#include "frame/Style.h"
#include "list/LTCell.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/TableView.h"

std::shared_ptr<LTCell> CellClass::cellWithTableView(ui::TableView& table) const {
    if (auto reused = std::dynamic_pointer_cast<LTCell>(table.dequeueReusableCellWithIdentifier(name_)))
        return reused;
    return cellPrepare();
}

std::shared_ptr<LTCell> CellClass::cellPrepare() const {
    auto cell = make<LTCell>();
    if (cell) cell->setBackgroundColor(Style::kPage);
    return cell;
}

void CellClass::registerWithCollectionView(ui::CollectionView& collectionView) const {
    collectionView.registerCell(name_, [make = make_]() -> std::shared_ptr<ui::CollectionViewCell> {
        return std::dynamic_pointer_cast<ui::CollectionViewCell>(make());
    });
}
