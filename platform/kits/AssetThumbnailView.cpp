#include "platform/kits/AssetThumbnailView.h"

namespace kits {

void AssetThumbnailView::setAsset(AssetPtr asset, std::function<void(const LibraryPicture&)> made) {
    asset_ = std::move(asset);
    request_.reset();
    setImage({});
    if (!asset_) return;
    std::weak_ptr<ui::View> weak = weak_from_this();
    request_ = asset_->requestThumbnail(
        [weak, asset = asset_, made = std::move(made)](const LibraryPicture& thumbnail) {
            auto self = std::static_pointer_cast<AssetThumbnailView>(weak.lock());
            if (!self || self->asset_ != asset) return;
            self->setImage(thumbnail.image);
            if (made) made(thumbnail);
        });
}

}  // namespace kits
