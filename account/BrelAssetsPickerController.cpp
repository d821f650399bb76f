#include "account/BrelAssetsPickerController.h"

#include "account/BrelAssetsViewController.h"
#include "platform/kits/AlbumListController.h"

BrelAssetsPickerController::BrelAssetsPickerController() = default;
BrelAssetsPickerController::~BrelAssetsPickerController() = default;

bool BrelAssetsPickerController::sameFileName(const kits::AssetPtr& a, const kits::AssetPtr& b) {
    if (!a || !b) return false;
    const auto first = a->defaultRepresentation();
    const auto second = first ? b->defaultRepresentation() : std::nullopt;
    return first && second && first->filename == second->filename;
}

void BrelAssetsPickerController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto albums = std::make_shared<kits::AlbumListController>();
    albums->setAssetsFilter(filter_);
    albums->setShowsCancelButton(showsCancelButton_);
    albums->setAlbumOpener([](const kits::AssetsGroupPtr& album) {
        auto grid = std::make_shared<BrelAssetsViewController>();
        grid->setAssetsGroup(album);
        return grid;
    });
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    albums->setCancelAction([weak] {
        auto self = std::static_pointer_cast<BrelAssetsPickerController>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate()) d->assetsPickerControllerDidCancel(*self);
        self->dismiss(true);
    });
    setViewControllers({albums});
}
