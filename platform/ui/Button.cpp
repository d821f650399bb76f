#include "Button.h"

#include <QPainter>

#include <algorithm>

namespace ui {

namespace {
enum class Adjustment { Darken, Fade };

Image adjusted(const Image& image, Adjustment how) {
    if (image.isNull()) return image;
    QImage pixels = image.pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&pixels);
    if (how == Adjustment::Darken) {
        // Only where the image has ink, so a transparent surround stays transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(pixels.rect(), QColor(0, 0, 0, 90));
    } else {
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(pixels.rect(), QColor(0, 0, 0, 110));
    }
    p.end();
    return Image::fromQImage(std::move(pixels), image.scale(), image.orientation())
        .resizable(image.capInsets());
}

// An image no larger than `room`, keeping its proportions.
Size fitted(Size size, Size room) {
    if (size.isEmpty()) return {};
    const double k =
        std::min({1.0, std::max(0.0, room.width) / size.width, std::max(0.0, room.height) / size.height});
    return {size.width * k, size.height * k};
}
}  // namespace

Button::Button(Rect frame)
    : Control(frame), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    setOpaque(false);
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setHidden(true);
    imageView_->setHidden(true);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

Button::~Button() = default;

template <class T>
const T* Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    if (auto it = values.find(state); it != values.end()) return &it->second;
    if (auto it = values.find(ControlStateNormal); it != values.end()) return &it->second;
    return nullptr;
}

void Button::setTitle(const QString& title, unsigned state) {
    if (title.isNull())
        titles_.erase(state);
    else
        titles_[state] = title;
    refresh();
}

void Button::setTitleColor(Color color, unsigned state) {
    titleColors_[state] = color;
    refresh();
}

void Button::setImage(const Image& image, unsigned state) {
    if (image.isNull() && image.name().isEmpty())
        images_.erase(state);
    else
        images_[state] = image;
    refresh();
}

void Button::setBackgroundImage(const Image& image, unsigned state) {
    if (image.isNull() && image.name().isEmpty())
        backgroundImages_.erase(state);
    else
        backgroundImages_[state] = image;
    refresh();
}

QString Button::titleForState(unsigned state) const {
    const QString* title = lookup(titles_, state);
    return title ? *title : QString();
}

Color Button::titleColorForState(unsigned state) const {
    const Color* color = lookup(titleColors_, state);
    return color ? *color : Color::whiteColor();
}

Image Button::imageForState(unsigned state) const {
    const Image* image = lookup(images_, state);
    return image ? *image : Image();
}

Image Button::backgroundImageForState(unsigned state) const {
    const Image* image = lookup(backgroundImages_, state);
    return image ? *image : Image();
}

Image Button::shownImage(const std::map<unsigned, Image>& images) const {
    const unsigned s = state();
    const Image* image = lookup(images, s);
    if (!image) return {};
    const bool own = images.count(s) != 0 && s != ControlStateNormal;
    if (own) return *image;
    if ((s & ControlStateDisabled) && adjustsWhenDisabled_) return adjusted(*image, Adjustment::Fade);
    if ((s & ControlStateHighlighted) && adjustsWhenHighlighted_) return adjusted(*image, Adjustment::Darken);
    return *image;
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool on) {
    adjustsWhenHighlighted_ = on;
    refresh();
}

void Button::setAdjustsImageWhenDisabled(bool on) {
    adjustsWhenDisabled_ = on;
    refresh();
}

void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    const QString title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setHidden(title.isEmpty());
    const Image image = shownImage(images_);
    imageView_->setImage(image);
    imageView_->setHidden(image.isNull());
    const Image background = shownImage(backgroundImages_);
    if (!(background == shownBackground_)) {
        shownBackground_ = background;
        setNeedsDisplay();
    }
    setNeedsLayout();
}

Size Button::sizeThatFits(Size) const {
    const Size image = imageView_->isHidden() ? Size{} : imageView_->image().size();
    const Size title = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    const EdgeInsets& c = contentInsets_;
    return {image.width + title.width + c.left + c.right,
            std::max(image.height, title.height) + c.top + c.bottom};
}

void Button::layoutSubviews() {
    const Rect content = bounds().inset(contentInsets_);
    const Rect imageArea = content.inset(imageInsets_);
    const Rect titleArea = content.inset(titleInsets_);

    const Size image = imageView_->isHidden() ? Size{} : fitted(imageView_->image().size(), imageArea.size);
    Size title;
    if (!titleLabel_->isHidden()) {
        const double room = std::max(0.0, titleArea.width() - image.width);
        title = titleLabel_->sizeThatFits({room, 0});
        title.width = std::min(title.width, room);
        title.height = std::min(title.height, std::max(0.0, titleArea.height()));
    }

    double imageX = 0, titleX = 0;
    const double both = image.width + title.width;
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
            imageX = imageArea.x();
            titleX = titleArea.x() + image.width;
            break;
        case ContentHorizontalAlignment::Right:
            titleX = titleArea.maxX() - title.width;
            imageX = imageArea.maxX() - title.width - image.width;
            break;
        case ContentHorizontalAlignment::Fill:
            imageX = imageArea.x();
            titleX = titleArea.x() + image.width;
            if (!titleLabel_->isHidden()) title.width = std::max(0.0, titleArea.width() - image.width);
            break;
        case ContentHorizontalAlignment::Center:
            imageX = imageArea.x() + (imageArea.width() - both) / 2;
            titleX = titleArea.x() + (titleArea.width() - both) / 2 + image.width;
            break;
    }
    auto placeY = [this](const Rect& area, double& height) {
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top:
                return area.y();
            case ContentVerticalAlignment::Bottom:
                return area.maxY() - height;
            case ContentVerticalAlignment::Fill:
                height = area.height();
                return area.y();
            case ContentVerticalAlignment::Center:
                break;
        }
        return area.y() + (area.height() - height) / 2;
    };
    double imageHeight = image.height, titleHeight = title.height;
    const double imageY = placeY(imageArea, imageHeight);
    const double titleY = placeY(titleArea, titleHeight);
    imageView_->setFrame({imageX, imageY, image.width, imageHeight});
    titleLabel_->setFrame({titleX, titleY, title.width, titleHeight});
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
            titleLabel_->setTextAlignment(TextAlignment::Left);
            break;
        case ContentHorizontalAlignment::Right:
            titleLabel_->setTextAlignment(TextAlignment::Right);
            break;
        default:
            titleLabel_->setTextAlignment(TextAlignment::Center);
            break;
    }
}

void Button::draw(QPainter& painter, const Rect& rect) {
    if (shownBackground_.isNull()) {
        View::draw(painter, rect);
        return;
    }
    shownBackground_.draw(painter, rect);
}

}  // namespace ui
