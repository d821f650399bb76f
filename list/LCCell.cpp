#include "list/LCCell.h"

void LCCell::setModel(std::shared_ptr<CoreListCommonModel> model) {
    model_ = std::move(model);
    dataFill();
}
