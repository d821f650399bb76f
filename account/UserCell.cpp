/*
 * Builds a user row in code and fills it from the row's model on each dataFill. The constructor
 * runs setUpViews, which makes the subviews that awakeFromNib styles and dataFill writes into, so
 * they always exist before either is called.
 */
#include "account/UserCell.h"

#include "core/AppCache.h"
#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/ui/Image.h"

#include <QUrl>

namespace {
// The text shown, in the placeholder colour, when the user's description is empty.
const QString kNoDescription = QStringLiteral("这家伙很懒，什么都没留下");
}  // namespace

UserCell::UserCell() : LTCell(QStringLiteral("UserCell")) {
    setUpViews();
}

// The row's layout: the avatar on the left; name, counts and description stacked beside it; the
// follow button at the right end of the name's line, clear of the counts below it.
void UserCell::setUpViews() {
    // The frame is laid out for a fixed 320-point width. The follow button spans x 250 to 310 and
    // ends at y 34, so the name label (x 70 to 240) stays clear of it, and so do the counts
    // starting at y 37. The avatar (y 11 to 61) and the description (y 53 to 68) both fit inside
    // the 72-point row.
    const double width = 320;
    setFrame({0, 0, width, kRowHeight});
    const auto& content = contentView();
    avatarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 11, 50, 50});
    avatarImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    content->addSubview(avatarImageView_);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 10, 170, 20});
    nameLabel_->setFont(Style::kRowTitleFont);
    content->addSubview(nameLabel_);
    favorButton_ = std::make_shared<ui::Button>(ui::Rect{width - 70, 10, 60, 24});
    favorButton_->titleLabel()->setFont(Style::kSmallButtonFont);
    content->addSubview(favorButton_);
    infoLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 37, width - 80, 15});
    infoLabel_->setFont(Style::kRowMetaFont);
    content->addSubview(infoLabel_);
    descLabel_ = std::make_shared<ui::Label>(ui::Rect{70, 53, width - 80, 15});
    descLabel_->setFont(Style::kRowMetaFont);
    content->addSubview(descLabel_);
}

void UserCell::awakeFromNib() {
    LTCell::awakeFromNib();
    avatarImageView_->setClipsToBounds(true);
    avatarImageView_->layer().setCornerRadius(8);
    favorButton_->layer().setCornerRadius(10);
    favorButton_->setBackgroundColor(Style::kAccent);
    favorButton_->setTitleColor(Style::kTextOnColour, ui::ControlStateNormal);
    nameLabel_->setTextColor(Style::kAccent);
    descLabel_->setTextColor(Style::kAccent);
    infoLabel_->setTextColor(Style::kText);
    contentView()->setBackgroundColor(Style::kPage);
}

void UserCell::dataFill() {
    // When the model is missing or is not a UserModel, the row fills from a default UserModel, so
    // every label is still rewritten.
    const auto user = std::dynamic_pointer_cast<UserModel>(model());
    const UserModel empty;
    const UserModel& u = user ? *user : empty;
    // The loading image shows until the avatar arrives, and it also replaces any avatar a reused
    // row had before.
    avatarImageView_->setImageWithURL(QUrl(u.user_icon()),
                                      ui::Image::named(QStringLiteral("timeline_image_loading")));
    nameLabel_->setText(u.nick_name());
    // A figure the service left out shows as nothing.
    infoLabel_->setText(QStringLiteral("积分：%1  自选藏品：%2  粉丝数：%3")
                            .arg(u.point(), u.stock_num_collect(), u.fans_num()));
    // The colour is set in both branches because the placeholder branch greys the label, and a
    // reused cell would otherwise keep the grey.
    if (!u.user_desc().isEmpty()) {
        descLabel_->setText(u.user_desc());
        descLabel_->setTextColor(Style::kAccent);
    } else {
        descLabel_->setText(kNoDescription);
        descLabel_->setTextColor(Style::kPlaceholder);
    }
    // With no signed-in user there is no follow state to show. The button is hidden and its title
    // and colour are left as they were.
    if (!AppCache::getUserInfo()) {
        favorButton_->setHidden(true);
        return;
    }
    favorButton_->setHidden(false);
    // A value of is_at that reads as any nonzero integer, for example "1", counts as followed; one
    // that reads as 0 does not.
    const bool follows = NumberText::integerValue(u.is_at()) != 0;
    favorButton_->setTitle(follows ? QStringLiteral("已关注") : QStringLiteral("关注"),
                           ui::ControlStateNormal);
    // The button's colour follows the same state as its title.
    favorButton_->setBackgroundColor(follows ? Style::kFollowed : Style::kAccent);
}
