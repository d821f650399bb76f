// The row of every list of users: avatar, nickname, a line of counts (points, watch-list items,
// fans), the self-description and the follow state. The follow button only shows the state, for a
// signed-in viewer; following happens on the profile. Made by the list framework as the configured
// cell class and reused by the table; main thread only.
#pragma once

#include "core/models/UserModel.h"
#include "list/LTCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class UserCell : public LTCell {
  public:
    static constexpr double kRowHeight = 72;

    UserCell();

    // The fixed look: round avatar corners, the follow button's colours, the labels' colours.
    void awakeFromNib() override;
    // Every text, colour and visibility from the row's user, so nothing of an earlier row stays.
    void dataFill() override;

    const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<ui::Button>& favorButton() const { return favorButton_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }

  private:
    void setUpViews();

    std::shared_ptr<ui::ImageView> avatarImageView_;
    std::shared_ptr<ui::Button> favorButton_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> infoLabel_;
    std::shared_ptr<ui::Label> descLabel_;
};
