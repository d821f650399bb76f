#include "core/models/UserModel.h"

const std::vector<QString>& UserModel::fieldNames() {
    static const std::vector<QString> names = UserModel().fields_.names();
    return names;
}
