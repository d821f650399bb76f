// The grid of one album in the album picker: the album's assets in 78-point squares, each with its
// select button, titled with the album's name or with what is selected, and "Done" to finish. A tap
// on a square opens the full-screen browser at that photo, where photos can be selected too. The
// selection is the picker's, and an asset counts as selected when a selected asset has the same
// file name, so a selection reaches across albums. Made by the album list for each opening and
// pushed onto the picker, which owns it; main thread only.
#pragma once

#include "account/BrelAssetsViewCell.h"
#include "account/TaviPhotoBrowser.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// What a grid asks of the album picker it stands in: the picker's one selection, its maximum and
// filter, and the end of the pick.
class BrelAssetsPicking {
  public:
    virtual ~BrelAssetsPicking() = default;
    virtual std::vector<kits::AssetPtr>& selectedAssets() = 0;
    virtual qint64 maximumNumberOfSelection() const = 0;
    virtual kits::AssetsFilter assetsFilter() const = 0;
    // The picker's delegate hears the selection; then the picker closes unless it is told to stay.
    virtual void finishPicking() = 0;
};

class BrelAssetsViewController : public ui::ViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegate,
                                 public BrelAssetsViewCellDelegate,
                                 public TaviPhotoBrowserDelegate {
  public:
    static inline const QString kCellIdentifier = QStringLiteral("AssetsViewCellIdentifier");
    static inline const QString kFooterIdentifier = QStringLiteral("AssetsSupplementaryViewIdentifier");
    static inline const QString kDoneTitle = QStringLiteral("Done");
    static constexpr double kItemSide = 78;
    static constexpr double kSpacing = 2;
    static constexpr double kTopInset = 9;
    static constexpr double kFooterHeight = 44;

    BrelAssetsViewController();

    const kits::AssetsGroupPtr& assetsGroup() const { return assetsGroup_; }
    void setAssetsGroup(kits::AssetsGroupPtr group) { assetsGroup_ = std::move(group); }
    const std::vector<kits::AssetPtr>& assets() const { return assets_; }
    qint64 numberOfPhotos() const { return numberOfPhotos_; }
    qint64 numberOfVideos() const { return numberOfVideos_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
    // The picker this grid stands in, or null.
    std::shared_ptr<BrelAssetsPicking> picker() const;
    // Whether two assets are the same photo for the selection: both have a representation and their
    // file names are equal, whichever album they come from.
    static bool sameFileName(const kits::AssetPtr& a, const kits::AssetPtr& b);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loads the album: the title, the assets in the album's order and the counts; the grid shows the
    // last asset.
    void setupAssets();
    bool checkIfContainsAsset(const kits::AssetPtr& asset) const;
    void setTitleWithSelectedIndexPaths(const std::vector<kits::AssetPtr>& selected);
    void pushImageDetailPickerControllerWithAsset(const kits::AssetPtr& asset);
    // The grid's "Done" and the browser's "完成": the pick ends in the picker.
    void finishPickingAssets();

    // --- the cells' delegate ---
    // Toggles the asset unless the maximum is reached and it is not selected; whether it changed.
    bool didSelectImageWithImageAsset(const kits::AssetPtr& asset) override;
    bool isSelectedWithImageAsset(const kits::AssetPtr& asset) override {
        return checkIfContainsAsset(asset);
    }

    // --- the collection ---
    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(assets_.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const ui::IndexPath& path) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& view, ui::CollectionElementKind kind, const ui::IndexPath& path) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;
    void didDeselectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;

    // --- the browser's delegate ---
    unsigned numberOfPhotosInPhotoBrowser(TaviPhotoBrowser&) override { return unsigned(assets_.size()); }
    TaviPhotoPtr photoAtIndex(TaviPhotoBrowser&, unsigned index) override;
    bool countsSelectedPhotos() const override { return true; }
    qint64 numberOfPhotosSelectedInPhotoBrowser(TaviPhotoBrowser&) override;
    bool keepsSelection() const override { return true; }
    bool isPhotoSelectedAtIndex(TaviPhotoBrowser&, unsigned index) override;
    bool photoAtIndexSelectedChanged(TaviPhotoBrowser&, unsigned index, bool selected) override;
    void photoBrowserDidFinishSelectImageWithBrowser(TaviPhotoBrowser&) override { finishPickingAssets(); }

    // The footer's text: how many photos and videos the album holds.
    QString footerText() const;

  private:
    const kits::AssetPtr* assetAt(unsigned index) const;

    kits::AssetsGroupPtr assetsGroup_;
    std::vector<kits::AssetPtr> assets_;
    qint64 numberOfPhotos_ = 0;
    qint64 numberOfVideos_ = 0;
    bool appeared_ = false;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
