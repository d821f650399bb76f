#include "ImageView.h"

#include <QPainter>

#include <algorithm>

namespace ui {

Rect imageRectForContentMode(ContentMode mode, Size s, const Rect& b) {
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            if (s.isEmpty()) return b;
            const double sx = b.width() / s.width, sy = b.height() / s.height;
            const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = s.width * k, h = s.height * k;
            return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
        }
        case ContentMode::Center:
            return {b.x() + (b.width() - s.width) / 2, b.y() + (b.height() - s.height) / 2, s.width,
                    s.height};
        case ContentMode::Top:
            return {b.x() + (b.width() - s.width) / 2, b.y(), s.width, s.height};
        case ContentMode::Bottom:
            return {b.x() + (b.width() - s.width) / 2, b.maxY() - s.height, s.width, s.height};
        case ContentMode::Left:
            return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
        case ContentMode::Right:
            return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
    }
    return b;
}

ImageView::ImageView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(const Image& image) : ImageView(Rect{{0, 0}, image.size()}) {
    image_ = image;
}

ImageView::~ImageView() {
    if (load_) load_->cancel();
}

void ImageView::show(const Image& image) {
    if (image == image_) return;
    const bool resized = image.size() != image_.size();
    image_ = image;
    setNeedsDisplay();
    // A container that places the image by its size (a table cell) lays out again.
    if (View* parent = superview(); parent && resized) parent->setNeedsLayout();
}

void ImageView::setImage(const Image& image) {
    cancelImageLoad();
    show(image);
}

void ImageView::setHighlightedImage(const Image& image) {
    highlightedImage_ = image;
    if (highlighted_) setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (!highlightedImage_.isNull()) setNeedsDisplay();
}

void ImageView::cancelImageLoad() {
    ++loadGeneration_;
    if (auto load = std::move(load_)) load->cancel();
}

void ImageView::setImageWithURL(const QUrl& url, const Image& placeholder, ImageLoadCompletion completion) {
    cancelImageLoad();
    imageURL_ = url;
    placeholder_ = placeholder;
    show(placeholder);
    const std::uint64_t generation = loadGeneration_;
    // The cache answers at once when it has the image; then load_ is still empty and stays so.
    auto load = ImageCache::shared().loadImage(
        url, [this, generation, completion = std::move(completion)](const ImageLoadResult& result) {
            // The view cancels its load when it goes or moves on, so `this` is alive and current here;
            // the generation check guards the answer that comes before loadImage() returns.
            if (generation != loadGeneration_) return;
            load_.reset();
            if (result.succeeded()) show(result.image);
            if (completion) completion(result);
        });
    if (generation == loadGeneration_ && !load->isCancelled()) load_ = std::move(load);
}

Size ImageView::sizeThatFits(Size) const {
    const Image& shown = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
    return shown.size();
}

void ImageView::draw(QPainter& painter, const Rect& rect) {
    const Image& shown = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
    if (shown.isNull()) {
        View::draw(painter, rect);
        return;
    }
    shown.draw(painter, imageRectForContentMode(contentMode(), shown.size(), rect));
}

}  // namespace ui
