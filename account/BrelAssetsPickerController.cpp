/*
 * Runs the picker's navigation stack. viewDidLoad puts an album list at its root; the list opens
 * each album as a new grid and, on cancel, tells the delegate and dismisses. finishPicking hands
 * the one shared selection to the delegate and dismisses unless told to stay.
 */
#include "account/BrelAssetsPickerController.h"

#include "platform/kits/AlbumListController.h"

BrelAssetsPickerController::BrelAssetsPickerController() = default;
BrelAssetsPickerController::~BrelAssetsPickerController() = default;

void BrelAssetsPickerController::finishPicking() {
    // A delegate that is already gone is skipped, but the picker still closes.
    if (auto d = delegate()) d->didFinishPickingAssets(*this, selectedAssets_);
    if (!notDismissImagePicker_) dismiss(true);
}

void BrelAssetsPickerController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    auto albums = std::make_shared<kits::AlbumListController>();
    // The filter and the cancel button are read only when the view loads, so later changes do not
    // reach the list.
    albums->setAssetsFilter(filter_);
    albums->setShowsCancelButton(showsCancelButton_);
    // The grid is given only the album; it finds the picker through its navigation controller.
    albums->setAlbumOpener([](const kits::AssetsGroupPtr& album) {
        auto grid = std::make_shared<BrelAssetsViewController>();
        grid->setAssetsGroup(album);
        return grid;
    });
    // Weak, so that the list's cancel action does not keep the picker alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    albums->setCancelAction([weak] {
        auto self = std::static_pointer_cast<BrelAssetsPickerController>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate()) d->assetsPickerControllerDidCancel(*self);
        self->dismiss(true);
    });
    setViewControllers({albums});
}
