/*
 * Draws one list row: the picture at the left, a title of up to two lines, and a line below
 * holding the sort's name and the right-aligned date. The constructor creates and styles the four
 * subviews once. layoutSubviews places them from the content view's current bounds. fill sets
 * their content and asks for a new layout, so the title's height is measured again.
 */
#include "community/ContentCell.h"

#include "frame/Style.h"

#include <QUrl>

#include <algorithm>

namespace {
constexpr double kPictureWidth = 70;
constexpr double kPictureHeight = 51;
constexpr double kMargin = 10;
constexpr double kInfoWidth = 70;
constexpr double kTitleHeight = 41;
}  // namespace

ContentCell::ContentCell(const QString& reuseIdentifier) : LTCell(reuseIdentifier) {
    imgView_ = std::make_shared<VTImageView>();
    imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    contentView()->addSubview(imgView_);

    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setFont(Style::kRowTextFont);
    titleLabel_->setTextColor(Style::kTextDark);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    contentView()->addSubview(titleLabel_);

    infoLabel_ = std::make_shared<ui::Label>();
    infoLabel_->setFont(Style::kRowDetailFont);
    infoLabel_->setTextColor(Style::kSortText);
    contentView()->addSubview(infoLabel_);

    dateLabel_ = std::make_shared<ui::Label>();
    dateLabel_->setFont(Style::kRowDetailFont);
    dateLabel_->setTextColor(Style::kSecondaryText150);
    dateLabel_->setTextAlignment(ui::TextAlignment::Right);
    contentView()->addSubview(dateLabel_);
}

void ContentCell::awakeFromNib() {
    LTCell::awakeFromNib();
    // The image view gets its own awake call, which the base class does not make.
    imgView_->awakeFromNib();
}

void ContentCell::layoutSubviews() {
    LTCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double height = contentView()->bounds().height();
    // The picture is centred vertically; in a 67-point row its top is (67 - 51) / 2 = 8.
    imgView_->setFrame({kMargin, (height - kPictureHeight) / 2, kPictureWidth, kPictureHeight});
    // Text starts after margin, picture and margin: 10 + 70 + 10 = 90.
    const double textLeft = kMargin + kPictureWidth + kMargin;
    // Clamped at zero; a 320-point row gives 320 - 90 - 10 = 220.
    const double textWidth = std::max(0.0, width - textLeft - kMargin);
    // Up to two lines of title from the top, above one line of sort and date.
    const double titleHeight =
        std::min(kTitleHeight, titleLabel_->sizeThatFits({textWidth, kTitleHeight}).height);
    titleLabel_->setFrame({textLeft, 4, textWidth, titleHeight});
    // The sort name takes at most 70 points, and the date fills whatever width is left.
    const double infoWidth = std::min(kInfoWidth, textWidth);
    // The bottom line sits 4 above the foot: in a 67-point row it spans 47 to 63.
    const double infoTop = height - 4 - 16;
    infoLabel_->setFrame({textLeft, infoTop, infoWidth, 16});
    dateLabel_->setFrame({textLeft + infoWidth, infoTop, textWidth - infoWidth, 16});
}

void ContentCell::fill(const QString& picture, const QString& sortName, const QString& title,
                       const QString& date) {
    // The placeholder image stays up until the picture at that address has loaded.
    imgView_->setImageWithURL(QUrl(picture), ui::Image::named(kPlaceholder));
    infoLabel_->setText(sortName);
    titleLabel_->setText(title);
    dateLabel_->setText(date);
    setNeedsLayout();
}
