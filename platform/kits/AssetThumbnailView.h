// An image view that shows an asset's thumbnail: given the asset, it asks the photo library for the
// thumbnail (made in the background, or at once from the library's cache) and shows it once made. An
// answer for an asset given before is dropped, and so is the request when another asset is given or
// the view is cleared. The grids' cells show their photos with it. Held by std::shared_ptr; main
// thread only.
#pragma once

#include "platform/kits/PhotoLibrary.h"

#include "platform/ui/ImageView.h"

#include <functional>

namespace kits {

class AssetThumbnailView : public ui::ImageView {
  public:
    using ui::ImageView::ImageView;

    const AssetPtr& asset() const { return asset_; }
    // Shows nothing until the asset's thumbnail is made, then the thumbnail; `made` hears what the
    // library made, the picture's size with it. A null asset shows nothing.
    void setAsset(AssetPtr asset, std::function<void(const LibraryPicture&)> made = {});
    // Lets go of the asset, its thumbnail and the request (a cell put away to be reused).
    void clear() { setAsset(nullptr); }

  private:
    AssetPtr asset_;
    PictureRequestPtr request_;
};

}  // namespace kits
