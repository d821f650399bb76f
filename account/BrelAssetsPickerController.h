// The album picker: a navigation stack that starts at the album list and opens an album's grid, in
// which (and in whose full-screen browser) photos are selected up to a maximum. The selection is one
// list for every screen of the picker, so it can span albums. Finishing hands the selection to the
// delegate; the picker then closes unless it is told to stay for its delegate to close. Held by the
// screen that presents it (and it holds one associated object as long as it lives); main thread only.
#pragma once

#include "account/BrelAssetsViewController.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"

#include <limits>
#include <memory>
#include <vector>

class BrelAssetsPickerController;

class BrelAssetsPickerControllerDelegate {
  public:
    virtual ~BrelAssetsPickerControllerDelegate() = default;
    virtual void didFinishPickingAssets(BrelAssetsPickerController& picker,
                                        const std::vector<kits::AssetPtr>& assets) = 0;
    // The album list's "取消"; the list closes the picker after it.
    virtual void assetsPickerControllerDidCancel(BrelAssetsPickerController&) {}
};

class BrelAssetsPickerController : public ui::NavigationController, public BrelAssetsPicking {
  public:
    BrelAssetsPickerController();
    ~BrelAssetsPickerController() override;

    std::vector<kits::AssetPtr>& selectedAssets() override { return selectedAssets_; }
    const std::vector<kits::AssetPtr>& selectedAssets() const { return selectedAssets_; }
    std::shared_ptr<BrelAssetsPickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BrelAssetsPickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    kits::AssetsFilter assetsFilter() const override { return filter_; }
    void setAssetsFilter(kits::AssetsFilter filter) { filter_ = filter; }
    qint64 maximumNumberOfSelection() const override { return maximum_; }
    void setMaximumNumberOfSelection(qint64 maximum) { maximum_ = maximum; }
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows) { showsCancelButton_ = shows; }
    bool notDismissImagePicker() const { return notDismissImagePicker_; }
    void setNotDismissImagePicker(bool on) { notDismissImagePicker_ = on; }
    // An object that lives as long as the picker does, as the platform lets any object carry one.
    void setAssociatedObject(std::shared_ptr<void> object) { associated_ = std::move(object); }

    // The delegate hears the selection; then the picker closes unless it is told to stay.
    void finishPicking() override;

    void viewDidLoad() override;
    // The bars wear the app's look, so the status bar is light on them.
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

  private:
    std::vector<kits::AssetPtr> selectedAssets_;
    std::weak_ptr<BrelAssetsPickerControllerDelegate> delegate_;
    kits::AssetsFilter filter_ = kits::AssetsFilter::AllAssets;
    qint64 maximum_ = std::numeric_limits<qint64>::max();
    bool showsCancelButton_ = true;
    bool notDismissImagePicker_ = false;
    std::shared_ptr<void> associated_;
};
