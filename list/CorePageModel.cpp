#include "list/CorePageModel.h"

#include <algorithm>

std::shared_ptr<CorePageModel> CorePageModel::model(std::shared_ptr<ui::ViewController> pageVC,
                                                    const QString& pageBarName) {
    auto tab = std::make_shared<CorePageModel>();
    tab->setPageVC(std::move(pageVC));
    tab->setPageBarName(pageBarName);
    return tab;
}

bool CorePageModel::modelCheck(const Models& models) {
    return !models.empty() &&
           std::all_of(models.begin(), models.end(), [](const auto& tab) { return tab && tab->pageVC(); });
}
