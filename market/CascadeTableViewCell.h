// One row of the market picker: the market's icon, name, traded volume and turnover, shown as the
// service sent them. Made by the picker's table and reused by it; main thread only.
#pragma once

#include "core/models/MarketModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class CascadeTableViewCell : public ui::TableViewCell {
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("CascadeTableViewCell");

    CascadeTableViewCell();

    // The icon from the market's "icon" address (the loading picture until it arrives, and for good
    // when the address is empty or not a web address), the name and the two figures.
    void loadViewWithMarketModel(const std::shared_ptr<MarketModel>& market);

    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& volumeLabel() const { return volumeLabel_; }
    const std::shared_ptr<ui::Label>& totalVolumeLabel() const { return totalVolumeLabel_; }

  private:
    std::shared_ptr<ui::ImageView> avatarImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> volumeLabel_;
    std::shared_ptr<ui::Label> totalVolumeLabel_;
};
