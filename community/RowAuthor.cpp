/*
 * Builds and fills the author views of a community row: make lays out the avatar, name label and
 * verified mark once, and fill then sizes the name to its text and places the mark after it each
 * time the row shows an author.
 */
#include "community/RowAuthor.h"

#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/ui/Window.h"
#include "views/ViewFrame.h"

#include <QUrl>

#include <algorithm>

namespace {

const QString kDefaultAvatar = Style::kDefaultAvatarImage;
constexpr double kAvatarSize = Style::kAvatarSide;
constexpr double kNameHeight = 20;
constexpr double kCheckedGap = 8;
constexpr double kCheckedWidth = 15;

}  // namespace

namespace RowAuthor {

Views make(ui::View& content, double left, const Look& look) {
    Views views;
    views.avatar = std::make_shared<HeadImageView>(ui::Rect{8, look.avatarTop, kAvatarSize, kAvatarSize});
    views.avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    views.avatar->awakeFromNib();
    content.addSubview(views.avatar);

    views.name = std::make_shared<ui::Label>(ui::Rect{left, look.nameTop, 120, kNameHeight});
    views.name->setFont(look.nameFont);
    views.name->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    content.addSubview(views.name);
    // The mark's x is 0 here; fill moves it to follow the name's right edge.
    views.checked = std::make_shared<ui::ImageView>(ui::Rect{0, look.nameTop + 2.5, kCheckedWidth, 15});
    views.checked->setImage(ui::Image::named(QStringLiteral("Image_userChecked")));
    content.addSubview(views.checked);
    return views;
}

bool fill(const Views& views, const QString& userId, const QString& icon, const QString& name,
          const QString& userCheck) {
    views.avatar->setUserId(userId);
    views.avatar->setImageWithURL(QUrl(icon), ui::Image::named(kDefaultAvatar));

    ui::Label& label = *views.name;
    label.setText(name);
    // sizeToFit gives the drawn width; the height is then set back to the fixed 20 so the line
    // does not change height with the text.
    label.sizeToFit();
    ViewFrame::setHeight(label, kNameHeight);
    const double left = ViewFrame::left(label);
    // For example, on a 375-wide screen with the name at 54, the name is at most 375 - 135 - 54 =
    // 186 points wide.
    ViewFrame::setWidth(label, std::min(ViewFrame::width(label), ui::screenBounds().width() - 135 - left));

    // "1" or "2" counts as verified; "0" does not.
    const bool checked = NumberText::integerValue(userCheck) >= 1;
    views.checked->setHidden(!checked);
    // A hidden mark gets zero width, but its left still moves to 8 after the name.
    ViewFrame::setWidth(*views.checked, checked ? kCheckedWidth : 0);
    ViewFrame::setLeft(*views.checked, ViewFrame::right(label) + kCheckedGap);
    return checked;
}

}  // namespace RowAuthor
