// The base of the table lists' cells: a swipeable table cell that receives its row's index path and model
// from the list controller and fills itself from the model in dataFill, on a later turn of the main
// queue. Cells are made through CellClass (a cell class passed as a value), reused by their class
// name. Owned by the table while shown; main thread only.
#pragma once

#include "list/CellClass.h"
#include "list/ListCell.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"

#include <QString>

#include <memory>

class LTCell : public ui::SwipeableTableViewCell, public ListCell {
  public:
    // A subclass passes its class name as reuse identifier, so that the table reuses it.
    explicit LTCell(const QString& reuseIdentifier = QStringLiteral("LTCell"));

    // Stores the model; the cell fills itself on a later turn of the main queue, from the model it
    // holds by then.
    void setModel(std::shared_ptr<CoreListCommonModel> model);
};
