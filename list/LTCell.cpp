#include "list/LTCell.h"

#include "platform/foundation/Dispatch.h"

LTCell::LTCell(const QString& reuseIdentifier)
    : ui::SwipeableTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void LTCell::setModel(std::shared_ptr<CoreListCommonModel> model) {
    model_ = std::move(model);
    std::weak_ptr<View> weak = weak_from_this();
    platform::dispatchMain([weak] {
        if (auto self = std::static_pointer_cast<LTCell>(weak.lock())) self->dataFill();
    });
}

std::shared_ptr<LTCell> CellClass::cellWithTableView(ui::TableView& table) const {
    if (auto reused = std::dynamic_pointer_cast<LTCell>(table.dequeueReusableCellWithIdentifier(name_)))
        return reused;
    return cellPrepare();
}

std::shared_ptr<LTCell> CellClass::cellPrepare() const {
    auto cell = make();
    cell->setBackgroundColor(ui::Color::rgb(246, 242, 233));
    return cell;
}
