/*
 * Lays out and fills one feed row for a post. It holds the author's avatar and name, a level
 * badge, emoji text, an optional box for the quoted post, and a bar with the date and forward,
 * comment and like touch areas. heightForDynamic computes the same stack that dataFill lays out,
 * so a table can size rows before filling them. The constructor builds the views, and awakeFromNib
 * styles them and attaches the taps. Each tap passes the current post to the delegate, and only
 * when both the post and the delegate exist.
 */
#include "community/DynamicCell.h"

#include "community/RowAuthor.h"
#include "community/RowTextLabel.h"
#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Window.h"
#include "views/ViewAddBorder.h"
#include "views/ViewFrame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBoxTextInset = 8;

QString levelImageName(long level) {
    // Only levels 1 to 3 have a badge; level 2 gives "Image_level2", and any other level gives an
    // empty name and no image.
    if (level < 1 || level > 3) return QString();
    return QStringLiteral("Image_level%1").arg(level);
}

}  // namespace

DynamicCell::DynamicCell() : LTCell(QStringLiteral("DynamicCell")) {
    setUpViews();
}

// --- the height rule ---------------------------------------------------------------------------------

double DynamicCell::textWidth() {
    // Text runs 60 points narrower than the screen: 315 on a 375-point screen.
    return ui::screenBounds().width() - 60;
}

double DynamicCell::textHeight(const QString& title) {
    // The shared measuring label means measuring never touches a visible row.
    RovaEmojiLabel& measure = RowTextLabel::measuring();
    measure.setEmojiText(title);
    // Rounded up and kept at least kMinTextHeight, so an empty text still takes one line.
    return std::max(kMinTextHeight, std::ceil(measure.sizeThatFits({textWidth(), 0}).height));
}

double DynamicCell::heightForDynamic(const DynamicModel& post, ObjBox box) {
    double height = kTextTop + textHeight(post.title()) + kBoxGap + kBarGap + kBarHeight;
    // The box's height counts only when it is shown and the quoted title is non-empty; this
    // matches the check in dataFill.
    if (box == ObjBox::Shown && !post.obj_title().isEmpty()) height += kBoxHeight;
    return height;
}

// --- the layout ----------------------------------------------------------------------------------------

// The row as laid out before a post fills it: the avatar at the left, the author's line beside it, the
// text under that line, the box and the bar below the text, all starting where the text starts.
void DynamicCell::setUpViews() {
    const double width = ui::screenBounds().width();
    const double inner = textWidth();
    // A provisional 130-point frame; the table resizes the row from the height rule.
    setFrame({0, 0, width, 130});
    const auto& content = contentView();
    content->setBackgroundColor(Style::kSurface);

    author_ = RowAuthor::make(*content, kTextLeft);
    author_.name->setTextColor(Style::kAccent);
    // The badge's x is set in dataFill, after the author's check mark is placed.
    levelImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 12, 28, 14});
    content->addSubview(levelImageView_);

    titleLabel_ = std::make_shared<RovaEmojiLabel>(ui::Rect{kTextLeft, kTextTop, inner, kMinTextHeight});
    content->addSubview(titleLabel_);

    objView_ = std::make_shared<ui::View>(ui::Rect{kTextLeft, 0, inner, kBoxHeight});
    objView_->setBackgroundColor(Style::kQuoteBox);
    content->addSubview(objView_);
    // One line of the box: its text starts 8 in, and the box ends 8 below it.
    objTitleLabel_ = std::make_shared<RovaEmojiLabel>(
        ui::Rect{kBoxTextInset, kBoxTextInset, inner - 2 * kBoxTextInset, kMinTextHeight});
    objView_->addSubview(objTitleLabel_);

    menuContainerView_ = std::make_shared<ui::View>(ui::Rect{kTextLeft, 0, inner, kBarHeight});
    content->addSubview(menuContainerView_);
    // The date label ends where the forward area begins, 150 points from the bar's right end.
    dateLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, inner - 150, kBarHeight});
    dateLabel_->setFont(Style::kRowMetaFont);
    dateLabel_->setTextColor(Style::kSecondaryText136);
    menuContainerView_->addSubview(dateLabel_);
    // With a 315-point inner width the areas span 165–205 (forward), 209–263 (comment) and 263–315
    // (like).
    forwardView_ = makeTouchArea(inner - 150, 40, QStringLiteral("Image_forwardIcon"), nullptr);
    commentView_ = makeTouchArea(inner - 106, 54, QStringLiteral("Image_commentIcon"), &commentNumLabel_);
    upView_ = makeTouchArea(inner - 52, 52, QStringLiteral("Image_upIcon"), &upNumLabel_);
}

// A touch area of the bar: its icon, and the count beside it when it has one.
std::shared_ptr<ui::View> DynamicCell::makeTouchArea(double x, double width, const QString& image,
                                                     std::shared_ptr<ui::Label>* count) {
    auto area = std::make_shared<ui::View>(ui::Rect{x, 0, width, kBarHeight});
    area->setUserInteractionEnabled(true);
    // An icon with a count sits at x 2; an icon alone is centred, (40 - 16) / 2 = 12 in the
    // forward area.
    const double iconLeft = count ? 2 : (width - 16) / 2;
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{iconLeft, 6.5, 16, 16});
    icon->setImage(ui::Image::named(image));
    area->addSubview(icon);
    if (count) {
        *count = std::make_shared<ui::Label>(ui::Rect{22, 0, width - 22, kBarHeight});
        (*count)->setFont(Style::kRowMetaFont);
        (*count)->setTextColor(Style::kSecondaryText136);
        area->addSubview(*count);
    }
    menuContainerView_->addSubview(area);
    return area;
}

void DynamicCell::awakeFromNib() {
    LTCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The box stays hidden until dataFill finds a quoted title.
    objView_->setHidden(true);
    objView_->layer().setCornerRadius(3);
    ViewAddBorder::addTopBorderWithColor(*menuContainerView_, Style::kLine, Style::kHairline);
    menuContainerView_->setBackgroundColor(ui::Color::clear());
    RowTextLabel::setUp(*titleLabel_);
    RowTextLabel::setUp(*objTitleLabel_);
    // The box shows one line of the quoted title; a longer one ends in an ellipsis.
    objTitleLabel_->setNumberOfLines(1);
    objTitleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    objTitleLabel_->setTextColor(Style::kQuotedTitle);
    // Taps exist only after this call, so a row that never gets awakeFromNib does not respond to
    // touches.
    addTap(*forwardView_, &DynamicCell::forwardAction);
    addTap(*commentView_, &DynamicCell::commentAction);
    addTap(*upView_, &DynamicCell::upAction);
    addTap(*titleLabel_, &DynamicCell::showDetailAction);
    addTap(*objView_, &DynamicCell::showObjDetailAction);
}

void DynamicCell::addTap(ui::View& view, void (DynamicCell::*action)()) {
    // A weak reference, so the recognizer's closure does not keep the cell alive through its own
    // subview.
    std::weak_ptr<ui::View> weak = weak_from_this();
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak, action](ui::GestureRecognizer& g) {
            // Only a recognized tap acts.
            if (g.state() != ui::GestureRecognizer::Recognized) return;
            if (auto cell = std::static_pointer_cast<DynamicCell>(weak.lock())) ((*cell).*action)();
        }));
}

std::shared_ptr<DynamicModel> DynamicCell::post() const {
    return std::dynamic_pointer_cast<DynamicModel>(model());
}

void DynamicCell::dataFill() {
    const auto shown = post();
    // Without a post, a default model fills the row, so the labels of a reused row are cleared.
    const DynamicModel empty;
    const DynamicModel& p = shown ? *shown : empty;

    titleLabel_->setEmojiText(p.title());
    objTitleLabel_->setEmojiText(p.obj_title());
    // A count above zero shows the number; zero or non-numeric text shows the word "评论".
    commentNumLabel_->setText(NumberText::integerValue(p.comment_num()) > 0 ? p.comment_num()
                                                                            : QStringLiteral("评论"));
    upNumLabel_->setText(p.love_num());
    dateLabel_->setText(p.create_time());

    titleLabel_->setFrame({kTextLeft, kTextTop, textWidth(), textHeight(p.title())});
    ViewFrame::setHeight(*objTitleLabel_, std::max(kMinTextHeight, ViewFrame::height(*objTitleLabel_)));
    // A hidden box also drops to zero height, so the bar moves up right under the text.
    if (p.obj_title().isEmpty() || hiddenObjView_) {
        objView_->setHidden(true);
        ViewFrame::setHeight(*objView_, 0);
    } else {
        objView_->setHidden(false);
        // The box is the label's bottom plus 8: a label at 8 with height h gives a box of h + 16.
        ViewFrame::setHeight(*objView_, ViewFrame::bottom(*objTitleLabel_) + kBoxTextInset);
    }
    // The box then the bar are stacked under the text in this order, since each top depends on the
    // bottom above it.
    ViewFrame::setTop(*objView_, ViewFrame::bottom(*titleLabel_) + kBoxGap);
    ViewFrame::setTop(*menuContainerView_, ViewFrame::bottom(*objView_) + kBarGap);

    const bool checked = RowAuthor::fill(author_, p.user_id(), p.user_icon(), p.nick_name(), p.user_check());
    // The badge follows the check mark, with a 3-point gap only when the author is verified.
    ViewFrame::setLeft(*levelImageView_, ViewFrame::right(*author_.checked) + (checked ? 3 : 0));
    const QString level = levelImageName(NumberText::integerValue(p.user_level()));
    levelImageView_->setImage(level.isEmpty() ? ui::Image() : ui::Image::named(level));
}

// --- touches -------------------------------------------------------------------------------------------

void DynamicCell::forwardAction() {
    // Each action needs both a delegate and a post; post() is cast from the model again on each
    // call.
    if (auto d = delegate(); d && post()) d->forwardDynamic(post());
}

void DynamicCell::commentAction() {
    if (auto d = delegate(); d && post()) d->commentOnDynamic(post());
}

void DynamicCell::showDetailAction() {
    if (auto d = delegate(); d && post()) d->showDynamicDetail(post());
}

void DynamicCell::showObjDetailAction() {
    if (auto d = delegate(); d && post()) d->showObjDynamicDetail(post());
}

void DynamicCell::upAction() {
    if (auto d = delegate(); d && post()) d->likeDynamic(post());
}
