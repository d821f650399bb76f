#include "community/CommentCell.h"

#include "community/DynamicCell.h"
#include "community/ReplyQuote.h"
#include "community/RowTextLabel.h"
#include "core/AppCache.h"
#include "frame/PromptAlert.h"
#include "frame/Style.h"
#include "frame/VTAlertView.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Window.h"
#include "views/ViewFrame.h"

#include <QVariantMap>

#include <algorithm>

namespace {

const QString kCommentIdKey = QStringLiteral("commentId");
const QString kSectionKey = QStringLiteral("section");
const QString kRowKey = QStringLiteral("row");

// The commenter stands a little higher than a post's author, with a smaller name.
const RowAuthor::Look kAuthorLook{8, 6, Style::kCommentAuthorFont};

}  // namespace

CommentCell::CommentCell() : LTCell(QStringLiteral("CommentCell")) {
    setUpViews();
}

// --- rules ---------------------------------------------------------------------------------------------

double CommentCell::heightForCellWithObject(const DynamicModel& comment) {
    // The text's preferred height as the row's label lays it out, no minimum, fractions kept.
    RovaEmojiLabel& measure = RowTextLabel::measuring();
    measure.setEmojiText(comment.content());
    return measure.preferredSizeWithMaxWidth(DynamicCell::textWidth()).height + kBelowText;
}

QString CommentCell::replyText(const DynamicModel& comment) {
    return ReplyQuote::of(comment.nick_name(), comment.content());
}

bool CommentCell::isOwnComment(const DynamicModel& comment) {
    const QString me = AppCache::getUserId();
    return !me.isEmpty() && comment.user_id() == me;
}

// --- the layout ----------------------------------------------------------------------------------------

// The avatar at the left; the name and the mark at the top beside it; the text under the name; the
// touch area under the text at the right, its icon before its title.
void CommentCell::setUpViews() {
    const double width = ui::screenBounds().width();
    setFrame({0, 0, width, 67});
    const auto& content = contentView();
    content->setBackgroundColor(Style::kSurface);

    author_ = RowAuthor::make(*content, kTextLeft, kAuthorLook);
    author_.name->setTextColor(Style::kAccent);

    commentLabel_ = std::make_shared<RovaEmojiLabel>(
        ui::Rect{kTextLeft, kTextTop, DynamicCell::textWidth(), kMinTextHeight});
    content->addSubview(commentLabel_);

    menuView_ = std::make_shared<ui::View>(ui::Rect{width - 8 - kMenuWidth, 0, kMenuWidth, kMenuHeight});
    menuImageView_ = std::make_shared<ui::ImageView>(ui::Rect{8, 3, 16, 16});
    menuView_->addSubview(menuImageView_);
    menuTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{26, 0, kMenuWidth - 26, kMenuHeight});
    menuTitleLabel_->setFont(Style::kRowDetailFont);
    menuTitleLabel_->setTextColor(Style::kSecondaryText136);
    menuView_->addSubview(menuTitleLabel_);
    content->addSubview(menuView_);
}

void CommentCell::awakeFromNib() {
    LTCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    RowTextLabel::setUp(*commentLabel_);
    std::weak_ptr<ui::View> weak = weak_from_this();
    menuView_->setUserInteractionEnabled(true);
    menuView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::GestureRecognizer::Recognized) return;
            if (auto cell = std::static_pointer_cast<CommentCell>(weak.lock())) cell->replyOrDeleteAction();
        }));
}

std::shared_ptr<DynamicModel> CommentCell::comment() const {
    return std::dynamic_pointer_cast<DynamicModel>(model());
}

void CommentCell::dataFill() {
    const auto shown = comment();
    const DynamicModel empty;
    const DynamicModel& c = shown ? *shown : empty;
    const double width = ui::screenBounds().width();

    const bool own = isOwnComment(c);
    menuImageView_->setImage(own ? ui::Image() : ui::Image::named(QStringLiteral("Image_commentIcon")));
    menuTitleLabel_->setText(own ? kDeleteTitle : kReplyTitle);

    RowAuthor::fill(author_, c.user_id(), c.user_icon(), c.nick_name(), c.user_check());
    commentLabel_->setEmojiText(c.content());

    // As wide as the row lets it be, and as high as its text at that width, at least one line.
    const double textWidth = width - ViewFrame::left(*commentLabel_) - 8;
    const double fitted = commentLabel_->sizeThatFits({textWidth, 0}).height;
    commentLabel_->setFrame(
        {ViewFrame::left(*commentLabel_), kTextTop, textWidth, std::max(kMinTextHeight, fitted)});
    ViewFrame::setTop(*menuView_, ViewFrame::bottom(*commentLabel_) + kMenuGap);
}

// --- the touch -----------------------------------------------------------------------------------------

void CommentCell::replyOrDeleteAction() {
    const auto shown = comment();
    if (!shown) return;
    if (isOwnComment(*shown))
        deleteComment();
    else
        reply(*shown);
}

void CommentCell::deleteComment() {
    const auto shown = comment();
    if (!shown) return;
    // The alert carries the comment and row it asks about: by the time it is answered the cell may
    // show another row.
    auto alert = std::make_shared<VTAlertView>(
        kPromptAlertTitle, kDeleteQuestion,
        std::weak_ptr<ui::AlertViewDelegate>(std::static_pointer_cast<CommentCell>(shared_from_this())),
        QStringLiteral("取消"), QStringList{QStringLiteral("确认")});
    alert->setData(QVariantMap{{kCommentIdKey, QString::number(shown->hostID())},
                               {kSectionKey, indexPath().section},
                               {kRowKey, indexPath().row}});
    alert->show();
}

void CommentCell::clickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (index != 1) return;
    const auto* asked = dynamic_cast<VTAlertView*>(&alert);
    auto d = delegate();
    if (!asked || !d) return;
    const QVariantMap data = asked->data().toMap();
    d->deleteComment(data.value(kCommentIdKey).toString(),
                     ui::IndexPath{data.value(kSectionKey).toInt(), data.value(kRowKey).toInt()});
}

void CommentCell::reply(const DynamicModel& comment) {
    if (auto d = delegate()) d->replyComment(replyText(comment));
}
