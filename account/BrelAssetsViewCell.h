// A cell of the album picker's grid: the asset's thumbnail, for a video a dark band at the bottom with
// the video mark and the duration, a white veil while the asset is selected, and its own select button
// in the top right corner, which asks the grid (its delegate) to toggle the selection. The thumbnail
// is made in the background and shows once it is made; a cell put away to be reused holds no
// picture and waits for none. Made and reused by the grid's collection view (held by
// std::shared_ptr, which the thumbnail's answer needs to reach it); main thread only.
#pragma once

#include "platform/kits/AssetThumbnailView.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class BrelAssetsViewCellDelegate {
  public:
    virtual ~BrelAssetsViewCellDelegate() = default;
    // Whether the selection changed.
    virtual bool didSelectImageWithImageAsset(const kits::AssetPtr& asset) = 0;
    virtual bool isSelectedWithImageAsset(const kits::AssetPtr& asset) = 0;
};

class BrelAssetsViewCell : public ui::CollectionViewCell {
  public:
    static constexpr double kSide = 78;
    static constexpr double kTitleHeight = 20;
    static constexpr double kSelectButtonSide = 30;
    // The select button's tag, by which walks find it.
    static constexpr int kSelectButtonTag = 701;
    static inline const QString kVideoImage = QStringLiteral("BrelAssetsPickerVideo");
    static inline const QString kUnselectedImage = QStringLiteral("photo_unselect_img");
    static inline const QString kSelectedImage = QStringLiteral("photo_select_img");

    explicit BrelAssetsViewCell(ui::Rect frame = {0, 0, kSide, kSide});

    void setDelegate(std::weak_ptr<BrelAssetsViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // Shows the asset, asks for its thumbnail and asks the delegate whether it is selected.
    void bind(const kits::AssetPtr& asset);
    void setSelectButtonBackgroudImageWithSelected(bool selected);
    void selectButtonDidClick();

    const kits::AssetPtr& asset() const { return asset_; }
    // The thumbnail shown; null until it is made.
    ui::Image image() const { return thumbnail_->image(); }
    QString title() const { return title_; }
    const std::shared_ptr<ui::Button>& selectButton() const { return selectButton_; }
    // Whether the white veil of a selected asset is shown.
    bool showsSelection() const;

    void prepareForReuse() override;
    // Taken off its grid (put away to be reused), the cell lets go of its thumbnail and of the request.
    void didMoveToSuperview() override;

  private:
    // Shows the selection state the delegate gives.
    void redraw();

    std::weak_ptr<BrelAssetsViewCellDelegate> delegate_;
    kits::AssetPtr asset_;
    QString title_;
    std::shared_ptr<kits::AssetThumbnailView> thumbnail_;
    std::shared_ptr<ui::View> videoBand_;
    std::shared_ptr<ui::ImageView> videoImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::View> selectionVeil_;
    std::shared_ptr<ui::Button> selectButton_;
};
