// The base of the collection lists' cells, the twin of LTCell: a collection cell that receives its
// item's model from the list controller and fills itself from it in dataFill at once. Registered
// with the collection view through CellClass and dequeued by its class name. Owned by the collection
// view while shown; main thread only.
#pragma once

#include "list/CellClass.h"
#include "list/ListCell.h"
#include "platform/ui/CollectionView.h"

#include <memory>

class LCCell : public ui::CollectionViewCell, public ListCell {
  public:
    explicit LCCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}

    // Stores the model and fills the cell from it.
    void setModel(std::shared_ptr<CoreListCommonModel> model);
};
