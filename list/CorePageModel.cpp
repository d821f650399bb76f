/*
 * Builds tabs either around a ready screen or around a maker that runs on the first call to
 * pageVC, and checks a list of tabs before a container takes it. A tab whose maker has run keeps
 * only the screen it returned.
 */
#include "list/CorePageModel.h"

#include <algorithm>

std::shared_ptr<CorePageModel> CorePageModel::model(std::shared_ptr<ui::ViewController> pageVC,
                                                    const QString& pageBarName) {
    auto tab = std::make_shared<CorePageModel>();
    tab->setPageVC(std::move(pageVC));
    tab->setPageBarName(pageBarName);
    return tab;
}

std::shared_ptr<CorePageModel> CorePageModel::model(PageMaker makePage, const QString& pageBarName) {
    auto tab = std::make_shared<CorePageModel>();
    tab->makePage_ = std::move(makePage);
    tab->setPageBarName(pageBarName);
    return tab;
}

bool CorePageModel::modelCheck(const Models& models) {
    // An empty list, or a single null element, refuses the whole list.
    return !models.empty() &&
           std::all_of(models.begin(), models.end(), [](const auto& tab) { return tab && tab->hasPage(); });
}

const std::shared_ptr<ui::ViewController>& CorePageModel::pageVC() {
    if (!pageVC_ && makePage_) {
        // Made once: the maker (and what it holds) goes with its first use.
        pageVC_ = std::exchange(makePage_, {})();
    }
    return pageVC_;
}
