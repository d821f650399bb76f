/*
 * Builds and fills one market picker row. The constructor lays out a round icon, a name line and
 * two figure labels. loadViewWithMarketModel then writes one market's icon, name, volume and
 * turnover into that layout each time the table reuses the row.
 */
#include "market/CascadeTableViewCell.h"

#include "frame/Style.h"

#include <QUrl>

// The row's layout: the round icon on the left, the name on the first line, volume and turnover on
// the second.
CascadeTableViewCell::CascadeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setFrame({0, 0, 320, 44});
    setBackgroundColor(Style::kSurface);
    const auto& content = contentView();
    // At 30 × 30 with a corner radius of 15 and clipping on, the icon is drawn as a circle.
    avatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 7, 30, 30});
    avatarImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatarImageView_->layer().setCornerRadius(15);
    avatarImageView_->setClipsToBounds(true);
    content->addSubview(avatarImageView_);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{50, 4, 260, 20});
    nameLabel_->setFont(Style::kRowTitleFont);
    content->addSubview(nameLabel_);
    volumeLabel_ = std::make_shared<ui::Label>(ui::Rect{50, 24, 105, 16});
    volumeLabel_->setFont(Style::kRowMetaFont);
    volumeLabel_->setTextColor(Style::kSecondaryText120);
    content->addSubview(volumeLabel_);
    totalVolumeLabel_ = std::make_shared<ui::Label>(ui::Rect{158, 24, 152, 16});
    totalVolumeLabel_->setFont(Style::kRowMetaFont);
    totalVolumeLabel_->setTextColor(Style::kSecondaryText120);
    content->addSubview(totalVolumeLabel_);
}

void CascadeTableViewCell::loadViewWithMarketModel(const std::shared_ptr<MarketModel>& market) {
    // A null market is shown as a default-constructed model rather than dereferenced.
    const MarketModel empty;
    const MarketModel& m = market ? *market : empty;
    avatarImageView_->setImageWithURL(QUrl(m.icon()),
                                      ui::Image::named(QStringLiteral("timeline_image_loading")));
    nameLabel_->setText(m.market_name());
    // Each figure is the service's text as sent, after a fixed label prefix. Nothing is parsed or
    // formatted.
    volumeLabel_->setText(QStringLiteral("成交量：") + m.all_num());
    totalVolumeLabel_->setText(QStringLiteral("总成交额：") + m.all_money());
}
