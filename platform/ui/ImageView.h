// An image view: draws an image (or its highlighted image while highlighted) by its content mode,
// and loads images from URLs through the image cache with a placeholder shown until they arrive. A
// load that is overtaken (another URL, another image) never lands. Takes no touches unless told to.
// Held by std::shared_ptr; main thread only.
#pragma once

#include "Image.h"
#include "ImageCache.h"
#include "View.h"

#include <QUrl>

#include <memory>

namespace ui {

class ImageView : public View {
  public:
    explicit ImageView(Rect frame = {});
    // Sized to the image, at the origin.
    explicit ImageView(const Image& image);
    ~ImageView() override;

    Image image() const { return image_; }
    // Shows the image and drops any load still on its way.
    void setImage(const Image& image);
    Image highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Shows `placeholder` at once, then the image of `url` from memory, disk or the network. The
    // placeholder stays when the load fails. `completion` hears the outcome unless the load is
    // overtaken or the view goes first.
    void setImageWithURL(const QUrl& url, const Image& placeholder = {}, ImageLoadCompletion completion = {});
    void cancelImageLoad();
    // The address last asked of this view, and the placeholder given with it.
    QUrl imageURL() const { return imageURL_; }
    Image placeholderImage() const { return placeholder_; }
    bool isLoadingImage() const { return load_ != nullptr; }

    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;

  private:
    void show(const Image& image);

    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
    QUrl imageURL_;
    Image placeholder_;
    std::shared_ptr<ImageLoad> load_;
    std::uint64_t loadGeneration_ = 0;
};

// Where an image of `imageSize` lands in `bounds` under a content mode.
Rect imageRectForContentMode(ContentMode mode, Size imageSize, const Rect& bounds);

}  // namespace ui
