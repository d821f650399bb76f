/*
 * Lays out a message row once at construction, styles it and wires its reply tap in awakeFromNib,
 * then fills and re-lays the views from the row's message in dataFill on each reuse. The static
 * height rule measures text at the width dataFill gives the label: screen width less 60, that is
 * 52 at the left and 8 at the right. This keeps the table's heights in step with the layout. A tap
 * on the reply control goes through replyAction to the weakly held delegate, with the quote built
 * by replyText.
 */
#include "community/MsgCell.h"

#include "community/ReplyQuote.h"
#include "community/RowAuthor.h"
#include "community/RowTextLabel.h"
#include "frame/Style.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Window.h"
#include "views/ViewFrame.h"

#include <algorithm>

namespace {

constexpr double kMenuWidth = 48;
constexpr double kRightMargin = 8;

}  // namespace

MsgCell::MsgCell() : LTCell(QStringLiteral("MsgCell")) {
    setUpViews();
}

// --- the height rule ---------------------------------------------------------------------------------

double MsgCell::heightForCellWithObject(const MsgModel& message) {
    // One shared measuring label serves every height, so no cell is built to measure. Example: 40
    // of text gives 40 + 29 + 6 + 19 + 8 = 102.
    RovaEmojiLabel& measure = RowTextLabel::measuring();
    measure.setEmojiText(message.content());
    const double text = measure.preferredSizeWithMaxWidth(ui::screenBounds().width() - 60).height;
    return text + kTextTop + kMenuGap + kMenuHeight + kBottomMargin;
}

QString MsgCell::replyText(const MsgModel& message) {
    return ReplyQuote::of(message.nick_name_from(), message.content());
}

// --- the layout ----------------------------------------------------------------------------------------

// The avatar at the left; beside it the name line, the text under it and the reply control at the
// right under the text.
void MsgCell::setUpViews() {
    const double width = ui::screenBounds().width();
    // The height of 70 is only a starting frame; the table takes each row's height from the height
    // rule.
    setFrame({0, 0, width, 70});
    const auto& content = contentView();
    content->setBackgroundColor(Style::kSurface);

    author_ = RowAuthor::make(*content, kTextLeft);

    commentLabel_ = std::make_shared<RovaEmojiLabel>(
        ui::Rect{kTextLeft, kTextTop, width - kTextLeft - kRightMargin, kMinTextHeight});
    content->addSubview(commentLabel_);

    menuView_ =
        std::make_shared<ui::View>(ui::Rect{width - kRightMargin - kMenuWidth, 0, kMenuWidth, kMenuHeight});
    content->addSubview(menuView_);
    // The 16-high icon sits 1.5 down so it is centred in the 19-high control; the title fills the
    // 26 to its right.
    menuImageView_ = std::make_shared<ui::ImageView>(ui::Rect{4, 1.5, 16, 16});
    menuView_->addSubview(menuImageView_);
    menuTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{22, 0, kMenuWidth - 22, kMenuHeight});
    menuTitleLabel_->setFont(Style::kRowDetailFont);
    menuView_->addSubview(menuTitleLabel_);
}

void MsgCell::awakeFromNib() {
    LTCell::awakeFromNib();
    RowTextLabel::setUp(*commentLabel_);
    menuView_->setUserInteractionEnabled(true);
    // Weak so the recognizer, held inside the cell's own view tree, never keeps the cell alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    menuView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            // Only a finished tap counts; every other recognizer state does nothing.
            if (g.state() != ui::GestureRecognizer::Recognized) return;
            if (auto cell = std::static_pointer_cast<MsgCell>(weak.lock())) cell->replyAction();
        }));
}

std::shared_ptr<MsgModel> MsgCell::message() const {
    return std::dynamic_pointer_cast<MsgModel>(model());
}

void MsgCell::dataFill() {
    const auto shown = message();
    // A row without a message is filled from an empty one, so no name or text of a reused row
    // stays.
    const MsgModel empty;
    const MsgModel& m = shown ? *shown : empty;
    const double width = ui::screenBounds().width();

    const bool read = m.isRead();
    author_.name->setTextColor(read ? Style::kReadText : Style::kAccent);
    commentLabel_->setTextColor(read ? Style::kReadText : Style::kText);
    menuTitleLabel_->setTextColor(read ? Style::kReadText : Style::kText);

    menuImageView_->setImage(ui::Image::named(QStringLiteral("Image_commentIcon")));
    menuTitleLabel_->setText(QStringLiteral("回复"));

    RowAuthor::fill(author_, m.user_id_from(), m.user_icon_from(), m.nick_name_from(), m.user_check());
    commentLabel_->setEmojiText(m.content());

    // Measured at the row's width without a height limit; one line at the least.
    ViewFrame::setWidth(*commentLabel_, width - ViewFrame::left(*commentLabel_) - kRightMargin);
    // Height 0 before sizeToFit lets the label fit its text instead of keeping the last row's
    // height. Example: a one-line text measured at 17 is raised to 21, and the reply control moves
    // to 29 + 21 + 6 = 56.
    ViewFrame::setHeight(*commentLabel_, 0);
    commentLabel_->sizeToFit();
    ViewFrame::setHeight(*commentLabel_, std::max(kMinTextHeight, ViewFrame::height(*commentLabel_)));
    ViewFrame::setTop(*menuView_, ViewFrame::bottom(*commentLabel_) + kMenuGap);
}

// --- touches -------------------------------------------------------------------------------------------

void MsgCell::replyAction() {
    const auto replied = message();
    if (!replied) return;
    if (auto d = delegate()) d->replyMsg(*this, replyText(*replied));
}
