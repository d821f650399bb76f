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
