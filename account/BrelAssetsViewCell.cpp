/*
 * Builds a grid cell from a thumbnail, a gradient band for videos, a selection veil and a select
 * button. bind shows an asset, wires the button on its first call and asks the delegate for the
 * selection state. A tap goes to the delegate to toggle the asset, and redraw then shows whatever
 * state the delegate reports. The accessibility label is set at once without the picture's
 * orientation and is set again when the thumbnail arrives.
 */
#include "account/BrelAssetsViewCell.h"

#include "account/DateTimeInterval.h"
#include "frame/Style.h"
#include "platform/foundation/Clock.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The band under a video's duration: from clear at the top to black at 0.8 three quarters down.
class VideoBand : public ui::View {
  public:
    using ui::View::View;
    void draw(QPainter& painter, const ui::Rect& rect) override {
        (void)rect;
        // The gradient runs from the band's top to its bottom; the rect argument is ignored and
        // the whole band is filled.
        const ui::Rect b = bounds();
        QLinearGradient gradient(b.x(), b.y(), b.x(), b.maxY());
        gradient.setColorAt(0, Style::kVideoBandClear);
        gradient.setColorAt(0.75, Style::kVideoBand);
        gradient.setColorAt(1, Style::kVideoBand);
        painter.fillRect(b.toQt(), gradient);
    }
};

// The asset's date in the medium date style with the short time, said relatively for today and
// yesterday.
QString dateText(const QDateTime& date) {
    // Today comes from the app's clock in seconds, scaled to milliseconds, not from the system
    // time, so that clock decides what counts as today.
    const QDate today =
        QDateTime::fromMSecsSinceEpoch(qint64(platform::Clock::current().now() * 1000)).date();
    const QDateTime local = date.toLocalTime();
    const QString time = local.toString(QStringLiteral("HH:mm"));
    // An asset from 09:05 yesterday reads "昨天 09:05"; anything older gets its year, month and day
    // before the time.
    if (local.date() == today) return QStringLiteral("今天 ") + time;
    if (local.date() == today.addDays(-1)) return QStringLiteral("昨天 ") + time;
    return local.toString(QStringLiteral("yyyy年M月d日 ")) + time;
}

// The kind, how the picture stands once its thumbnail tells (the picture's upright size), and the
// date.
QString accessibilityLabelOf(const kits::Asset& asset, QSize picture) {
    // Any asset that is not a video reads as Photo.
    QStringList parts{asset.type() == kits::AssetType::Video ? QStringLiteral("Video")
                                                             : QStringLiteral("Photo")};
    // An empty size, as before the thumbnail arrives, leaves out the orientation; a square picture
    // counts as portrait.
    if (!picture.isEmpty())
        parts << (picture.height() >= picture.width() ? QStringLiteral("Portrait")
                                                      : QStringLiteral("Landscape"));
    parts << dateText(asset.date());
    return parts.join(QStringLiteral(", "));
}

}  // namespace

BrelAssetsViewCell::BrelAssetsViewCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
    setOpaque(true);
    thumbnail_ = std::make_shared<kits::AssetThumbnailView>(ui::Rect{0, 0, kSide, kSide});
    thumbnail_->setContentMode(ui::ContentMode::ScaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    contentView()->addSubview(thumbnail_);

    videoBand_ = std::make_shared<VideoBand>(ui::Rect{0, kSide - kTitleHeight, kSide, kTitleHeight});
    const ui::Image mark = ui::Image::named(kVideoImage);
    // Without the image, the band still reserves 14 by 8 points for the mark, so the title keeps
    // its place.
    const ui::Size markSize = mark.isNull() ? ui::Size{14, 8} : mark.size();
    videoImage_ = std::make_shared<ui::ImageView>(
        ui::Rect{2, (kTitleHeight - markSize.height) / 2, markSize.width, markSize.height});
    videoImage_->setImage(mark);
    videoBand_->addSubview(videoImage_);
    // The title starts 2 points right of the mark and ends 2 points before the edge: a 14-point
    // mark at x 2 gives the title x 18 and width 58.
    titleLabel_ = std::make_shared<ui::Label>(
        ui::Rect{4 + markSize.width, 0, kSide - 6 - markSize.width, kTitleHeight});
    titleLabel_->setFont(Style::kRowDetailFont);
    titleLabel_->setTextColor(Style::kTextOnColour);
    titleLabel_->setTextAlignment(ui::TextAlignment::Right);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    videoBand_->addSubview(titleLabel_);
    videoBand_->setHidden(true);
    contentView()->addSubview(videoBand_);

    selectionVeil_ = std::make_shared<ui::View>(ui::Rect{0, 0, kSide, kSide});
    selectionVeil_->setBackgroundColor(Style::kSelectionVeil);
    selectionVeil_->setUserInteractionEnabled(false);
    selectionVeil_->setHidden(true);
    contentView()->addSubview(selectionVeil_);

    selectButton_ = std::make_shared<ui::Button>(
        ui::Rect{frame.width() - kSelectButtonSide, 0, kSelectButtonSide, kSelectButtonSide});
    selectButton_->setAutoresizingMask(ui::FlexibleLeftMargin);
    selectButton_->setTag(kSelectButtonTag);
    // The button starts unselected; redraw sets the real state when an asset is bound.
    setSelectButtonBackgroudImageWithSelected(false);
    contentView()->addSubview(selectButton_);
}

void BrelAssetsViewCell::bind(const kits::AssetPtr& asset) {
    // Wired once the cell is shared, so that the button reaches it only while it lives.
    if (!selectButton_->allControlEvents())
        selectButton_->addTarget(
            [weak = std::weak_ptr<ui::View>(weak_from_this())](ui::Control&) {
                if (auto self = std::static_pointer_cast<BrelAssetsViewCell>(weak.lock()))
                    self->selectButtonDidClick();
            },
            ui::ControlEventTouchUpInside);
    asset_ = asset;
    // A null asset gets the text for a zero duration.
    title_ = DateTimeInterval::timeDescriptionOfTimeInterval(asset ? asset->duration() : 0);
    titleLabel_->setText(title_);
    videoBand_->setHidden(!asset || asset->type() != kits::AssetType::Video);
    setAccessibilityLabel(asset ? accessibilityLabelOf(*asset, {}) : QString());
    redraw();
    // The label says how the picture stands once its thumbnail tells.
    thumbnail_->setAsset(asset, [weak = std::weak_ptr<ui::View>(weak_from_this()),
                                 asset](const kits::LibraryPicture& thumbnail) {
        if (auto self = weak.lock())
            self->setAccessibilityLabel(accessibilityLabelOf(*asset, thumbnail.pictureSize));
    });
}

void BrelAssetsViewCell::setSelectButtonBackgroudImageWithSelected(bool selected) {
    const ui::Image image = ui::Image::named(selected ? kSelectedImage : kUnselectedImage);
    // The same image is set for both control states, so only this call changes the button's look,
    // not the button's own selected state.
    selectButton_->setBackgroundImage(image, ui::ControlStateNormal);
    selectButton_->setBackgroundImage(image, ui::ControlStateSelected);
}

void BrelAssetsViewCell::selectButtonDidClick() {
    auto delegate = delegate_.lock();
    // With no delegate or no asset, a tap does nothing.
    if (!delegate || !asset_) return;
    if (delegate->didSelectImageWithImageAsset(asset_)) setNeedsDisplay();
    // Redraw runs whether or not the selection changed: at the maximum a tap is refused, and the
    // cell keeps showing unselected.
    redraw();
}

bool BrelAssetsViewCell::showsSelection() const {
    return !selectionVeil_->isHidden();
}

void BrelAssetsViewCell::redraw() {
    auto delegate = delegate_.lock();
    const bool selected = delegate && asset_ && delegate->isSelectedWithImageAsset(asset_);
    selectionVeil_->setHidden(!selected);
    setSelectButtonBackgroudImageWithSelected(selected);
}

// The delegate and the button's target stay for the next bind; only the asset, the picture and the
// title go.
void BrelAssetsViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    asset_.reset();
    thumbnail_->clear();
    title_.clear();
}

void BrelAssetsViewCell::didMoveToSuperview() {
    // Only removal (a null superview) drops the thumbnail; a move into a superview keeps it.
    if (!superview()) thumbnail_->clear();
}
