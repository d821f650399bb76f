/*
 * Builds the simple list's chips and lays them out. Every add path makes its chip through makeChip
 * and marks the list for layout; layoutTags then flows the chips across the list's width and takes
 * the height they need, telling the delegate first.
 */
#include "account/KeshTagList.h"

#include "account/TagChips.h"
#include "frame/Style.h"
#include "platform/ui/Font.h"

#include <QPainter>

KeshTag::KeshTag(ui::Rect frame) : TagChipBase(frame, Style::kChipCross) {}

// Stored for the chip and applied to the view at once.
void KeshTag::setTBackgroundColor(ui::Color color) {
    tBackgroundColor_ = color;
    setBackgroundColor(color);
}

void KeshTag::setTURL(const QUrl& url) {
    tURL_ = url;
    // The address is stored even when invalid or empty; only a valid, non-empty one makes an image
    // view, and each such call makes a new one in place of the last.
    if (!url.isValid() || url.isEmpty()) return;
    tImageURL_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 25, 25});
    tImageURL_->setBackgroundColor(Style::kChipPicture);
    // Held weakly, so the load keeps no chip alive; a chip freed before the load ends tells no
    // delegate.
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
    // 5 points on each side of the title, matching draw's x of 5: a 40-wide title makes a 50-wide
    // chip.
    return {TagChips::titleSize(tTitle_).width + 10, TagChips::kChipHeight};
}

void KeshTag::draw(QPainter& painter, const ui::Rect&) {
    ui::TextStyle style = TagChips::oneLine(Style::kTagSmallFont);
    style.color = tLabelColor_;
    const ui::Size title = ui::measureText(tTitle_, style, {0, 0});
    ui::drawText(painter, tTitle_, style,
                 {5, (bounds().height() - title.height) / 2, title.width, title.height});
}

KeshTagList::KeshTagList(ui::Rect frame) : TagListBase(frame) {}

std::shared_ptr<KeshTag> KeshTagList::generateTagWithLabel(const QString& title, const QString& imageName,
                                                           const QString& tagId) {
    return makeChip(title, imageName, tagId);
}

void KeshTagList::addTag(const QString& title, const QString& imageName, const QString& tagId) {
    // A null title becomes an empty one, so no chip carries a null string.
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

void KeshTagList::layoutTags() {
    const TagChips::Flow flow = placeChips(bounds().width(), [](KeshTag&) {});
    const double height = flow.y + TagChips::kChipHeight;
    // One chip height added to the flow's y gives the height; the delegate hears it before the
    // list takes it.
    if (auto d = delegate()) d->tagChangeHeight(height);
    takeHeight(height);
}
