#include "account/KeshTagList.h"

#include "account/TagChips.h"
#include "platform/ui/Font.h"

#include <QPainter>

#include <algorithm>

namespace {

const ui::Color kCrossBlue{0.71, 0.867, 0.953, 1};
const ui::Color kImagePurple{0.5, 0, 0.5, 1};

}  // namespace

KeshTagCloseButton::KeshTagCloseButton(ui::Rect frame, ui::Color color) : ui::View(frame), cColor_(color) {
    setBackgroundColor(ui::Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(true);
    TagChips::addTap(*this, [this] { tagClose(); });
}

void KeshTagCloseButton::tagClose() {
    if (auto* chip = dynamic_cast<KeshTag*>(superview())) chip->tagClose();
}

void KeshTagCloseButton::draw(QPainter& painter, const ui::Rect&) {
    TagChips::drawCross(painter, bounds().size, cColor_, 2);
}

KeshTag::KeshTag(ui::Rect frame)
    : ui::View(frame),
      tLabelColor_(TagChips::kTitleColor),
      tBackgroundColor_(TagChips::kChipBackground),
      tCloseButtonColor_(kCrossBlue) {
    setBackgroundColor(tBackgroundColor_);
    setOpaque(false);
    setUserInteractionEnabled(true);
    setContentMode(ui::ContentMode::Redraw);
    layer().setCornerRadius(3);
    setClipsToBounds(true);
    TagChips::addTap(*this, [this] {
        const ui::ViewPtr keep = shared_from_this();
        tagSelected();
    });
}

void KeshTag::setTTitle(const QString& title) {
    tTitle_ = title;
    setNeedsDisplay();
}

void KeshTag::setTLabelColor(ui::Color color) {
    tLabelColor_ = color;
    setNeedsDisplay();
}

void KeshTag::setTBackgroundColor(ui::Color color) {
    tBackgroundColor_ = color;
    setBackgroundColor(color);
}

void KeshTag::setTURL(const QUrl& url) {
    tURL_ = url;
    if (!url.isValid() || url.isEmpty()) return;
    tImageURL_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 25, 25});
    tImageURL_->setBackgroundColor(kImagePurple);
    std::weak_ptr<ui::View> weak = weak_from_this();
    tImageURL_->setImageWithURL(url, tImage_, [weak](const ui::ImageLoadResult& result) {
        auto self = std::static_pointer_cast<KeshTag>(weak.lock());
        if (!self) return;
        if (auto d = self->delegate()) {
            if (result.succeeded())
                d->tagDistantImageDidLoad(*self);
            else
                d->tagDistantImageDidFailLoad(*self, result.error);
        }
    });
}

ui::Size KeshTag::getTagSize() const {
    return {TagChips::titleSize(tTitle_).width + 10, TagChips::kChipHeight};
}

void KeshTag::tagSelected() {
    if (auto d = delegate()) d->tagDidSelectTag(*this);
}

void KeshTag::tagClose() {
    const ui::ViewPtr keep = shared_from_this();
    if (auto d = delegate()) d->tagDidRemoveTag(*this);
    if (auto* list = dynamic_cast<KeshTagList*>(superview())) list->removeTag(*this);
}

void KeshTag::draw(QPainter& painter, const ui::Rect&) {
    ui::TextStyle style = TagChips::oneLine(ui::Font::named(QStringLiteral("Helvetica-Light"), 12));
    style.color = tLabelColor_;
    const ui::Size title = ui::measureText(tTitle_, style, {0, 0});
    ui::drawText(painter, tTitle_, style,
                 {5, (bounds().height() - title.height) / 2, title.width, title.height});
}

KeshTagList::KeshTagList(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(true);
}

std::shared_ptr<KeshTag> KeshTagList::generateTagWithLabel(const QString& title, const QString& imageName,
                                                           const QString& tagId) {
    auto chip = std::make_shared<KeshTag>();
    chip->setDelegate(delegate_);
    if (!imageName.isEmpty()) chip->setTImage(ui::Image::named(imageName));
    chip->setTTitle(title);
    chip->setTagId(tagId);
    tags_.push_back(chip);
    return chip;
}

void KeshTagList::addTag(const QString& title, const QString& imageName, const QString& tagId) {
    generateTagWithLabel(title.isNull() ? QStringLiteral("") : title, imageName, tagId);
    setNeedsLayout();
}

void KeshTagList::addTag(const QString& title, const QUrl& imageURL, const QString& placeholderName,
                         std::optional<ui::Color> labelColor, std::optional<ui::Color> backgroundColor,
                         std::optional<ui::Color> closeButtonColor) {
    auto chip = generateTagWithLabel(title.isNull() ? QStringLiteral("") : title, placeholderName, QString());
    if (labelColor) chip->setTLabelColor(*labelColor);
    if (backgroundColor) chip->setTBackgroundColor(*backgroundColor);
    if (closeButtonColor) chip->setTCloseButtonColor(*closeButtonColor);
    chip->setTURL(imageURL);
    setNeedsLayout();
}

void KeshTagList::addTags(const std::vector<std::shared_ptr<UserTagModel>>& tags) {
    for (const auto& tag : tags)
        if (tag) generateTagWithLabel(tag->tag_name(), QString(), QStringLiteral(""));
    setNeedsLayout();
}

void KeshTagList::removeTag(const KeshTag& tag) {
    const auto found =
        std::find_if(tags_.begin(), tags_.end(), [&](const auto& t) { return t.get() == &tag; });
    if (found == tags_.end()) return;
    tags_.erase(found);
    setNeedsLayout();
}

void KeshTagList::removeAllTag() {
    const auto copy = tags_;
    for (const auto& tag : copy) removeTag(*tag);
}

void KeshTagList::layoutSubviews() {
    layoutTags();
}

void KeshTagList::layoutTags() {
    const std::vector<ui::ViewPtr> placed = subviews();
    for (const ui::ViewPtr& view : placed)
        if (dynamic_cast<KeshTag*>(view.get())) view->removeFromSuperview();

    TagChips::Flow flow;
    const double limit = bounds().width();
    const auto chips = tags_;
    for (const auto& chip : chips) {
        chip->setFrame(flow.place(chip->getTagSize(), limit));
        addSubview(chip);
        if (auto d = delegate()) d->tagDidAddTag(*chip);
    }
    const double height = flow.y + TagChips::kChipHeight;
    if (auto d = delegate()) d->tagChangeHeight(height);
    ui::Rect frame = this->frame();
    frame.size.height = height;
    setFrame(frame);
}
