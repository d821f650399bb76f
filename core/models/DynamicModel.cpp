#include "core/models/DynamicModel.h"

const std::vector<QString>& DynamicModel::fieldNames() {
    static const std::vector<QString> names = DynamicModel().fields_.names();
    return names;
}
