#include "core/models/MsgModel.h"

const std::vector<QString>& MsgModel::fieldNames() {
    static const std::vector<QString> names = MsgModel().fields_.names();
    return names;
}
