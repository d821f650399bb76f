/*
 * Builds two chat-bar panels. FennChatBarMoreView lays its buttons out eight to a page in a
 * horizontally paging scroll view, adds a page control when there is more than one page, and
 * reports a tap to the delegate as the button's index. RichEditMoreView places one row of four
 * buttons and turns each tap into its own delegate call through tell. In both panels, buttons
 * reach the panel through weak pointers, so a panel must already be owned by a std::shared_ptr
 * when it builds them.
 */
#include "richtext/chat/FennChatBarMoreView.h"

#include "frame/Style.h"
#include "platform/foundation/Log.h"

#include <cmath>

namespace {

// Eight per page in four columns give two rows per page, 80 apart, starting from a top of 10.
constexpr int kButtonsPerPage = 8;
constexpr int kColumns = 4;
constexpr double kButtonSide = 48;
constexpr double kRowStep = 80;
constexpr double kTop = 10;

// The title under a button, as both panels set it.
std::shared_ptr<ui::Label> labelUnder(const ui::Button& button, const QString& title) {
    // The label starts 2 below the button and is as wide as the button.
    const ui::Rect b = button.frame();
    auto label = std::make_shared<ui::Label>(ui::Rect{b.x(), b.maxY() + 2, kButtonSide, 15});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(Style::kRowDetailFont);
    label->setTextColor(Style::kTipText);
    label->setText(title);
    return label;
}

// The chat kinds' buttons: a one-to-one chat has the first four.
const QStringList kTitles = {QStringLiteral("图片"), QStringLiteral("拍照"), QStringLiteral("名片"),
                             QStringLiteral("位置"), QStringLiteral("公告"), QStringLiteral("任务"),
                             QStringLiteral("文章"), QStringLiteral("活动"), QStringLiteral("投票")};
// Matched to kTitles by index; the grid uses as many entries as the shorter list holds.
const QStringList kImages = {
    QStringLiteral("morePicture"),  QStringLiteral("moreTakePhoto"), QStringLiteral("moreFriendCard"),
    QStringLiteral("moreLocation"), QStringLiteral("moreAnnounce"),  QStringLiteral("moreTask"),
    QStringLiteral("moreNews"),     QStringLiteral("moreActivity"),  QStringLiteral("moreVote")};
constexpr int kOneToOneButtons = 4;

}  // namespace

// --- the paged grid -------------------------------------------------------------------------------

std::shared_ptr<FennChatBarMoreView> FennChatBarMoreView::initWithFrame(ui::Rect frame, bool isGroup) {
    // Setup runs after make_shared because it calls shared_from_this and weak_from_this, which
    // need an owning std::shared_ptr and would fail inside the constructor.
    auto panel = std::make_shared<FennChatBarMoreView>(frame);
    panel->setupSubviewsWithGroup(isGroup);
    return panel;
}

void FennChatBarMoreView::setupSubviews() {
    // The one-to-one layout: the first four buttons.
    setupSubviewsWithGroup(false);
}

void FennChatBarMoreView::setupSubviewsWithGroup(bool isGroup) {
    const int count = isGroup ? int(kTitles.size()) : kOneToOneButtons;
    // A group chat gets all nine buttons, as two pages: eight on the first and one on the second.
    createButtonsWithTitles(kTitles.mid(0, count), kImages.mid(0, count));
}

void FennChatBarMoreView::createButtonsWithTitles(const QStringList& titles, const QStringList& imgs) {
    const double w = bounds().width(), h = bounds().height();
    const int n = int(std::min(titles.size(), imgs.size()));
    // Rounded up: 9 buttons give 2 pages, and 4 give 1.
    const int pages = (n + kButtonsPerPage - 1) / kButtonsPerPage;
    setBackgroundColor(ui::Color::clear());

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, h});
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // Each page is one panel width wide, so paging stops at page edges.
    scrollView_->setContentSize({pages * w, h});
    scrollView_->setDelegate(std::static_pointer_cast<FennChatBarMoreView>(shared_from_this()));
    addSubview(scrollView_);

    if (n > kButtonsPerPage) {
        pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{0, h - 20, w, 10});
        pageControl_->setNumberOfPages(pages);
        pageControl_->setPageIndicatorTintColor(Style::kPageDot);
        pageControl_->setCurrentPageIndicatorTintColor(Style::kPageDotCurrent);
        addSubview(pageControl_);
    }

    const double cellWidth = w / kColumns;
    std::weak_ptr<ui::View> weak = weak_from_this();
    for (int i = 0; i < n; ++i) {
        const int page = i / kButtonsPerPage, place = i % kButtonsPerPage;
        // The column taken from i equals the one taken from place, since 8 is a multiple of 4. For
        // i = 8 this gives page 1, row 0 and column 0, so x is w + cellWidth / 2 - 24, which
        // centres the 48-wide button in its cell.
        const int row = place / kColumns, column = i % kColumns;
        auto button =
            std::make_shared<ui::Button>(ui::Rect{page * w + column * cellWidth + cellWidth / 2 - 24,
                                                  kTop + kRowStep * row, kButtonSide, kButtonSide});
        button->setImage(ui::Image::named(imgs[i]));
        // The titles are a prefix of kTitles, so the tag is that list's index: 8 is the last group
        // button.
        button->setTag(i);
        button->addTarget(
            [weak](ui::Control& sender) {
                if (auto self = std::static_pointer_cast<FennChatBarMoreView>(weak.lock()))
                    self->buttonActionDidClick(static_cast<const ui::Button&>(sender));
            },
            ui::ControlEventTouchUpInside);
        scrollView_->addSubview(button);
        scrollView_->addSubview(labelUnder(*button, titles[i]));
    }
}

void FennChatBarMoreView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double w = bounds().width();
    // The page is the whole number of panel widths scrolled, so an offset of w gives page 1; a
    // width of zero is skipped rather than divided by.
    if (pageControl_ && w > 0)
        pageControl_->setCurrentPage(int(std::floor(scrollView.contentOffset().x / w)));
}

void FennChatBarMoreView::buttonActionDidClick(const ui::Button& sender) {
    platform::log(QStringLiteral(" buttonActionDidClick %1").arg(sender.tag()));
    // The delegate gets this panel and the tapped button's index.
    if (const auto d = delegate_.lock()) d->moreViewAction(*this, sender.tag());
}

// --- the row --------------------------------------------------------------------------------------

std::shared_ptr<RichEditMoreView> RichEditMoreView::initWithFrame(ui::Rect frame) {
    auto panel = std::make_shared<RichEditMoreView>(frame);
    // Built after make_shared for the same reason as the grid.
    panel->setupSubviews();
    return panel;
}

void RichEditMoreView::setupSubviews() {
    setBackgroundColor(ui::Color::clear());
    // The four placed buttons take columns 0 to 3; the card and location buttons are made for
    // columns 2 and 3 and kept in their members without being added.
    makeButton(photoButton_, photoLabel_, 0, QStringLiteral("Image_richEditPhotoPicker"),
               QStringLiteral("图片"), &RichEditMoreView::photoAction, true);
    makeButton(takePicButton_, takePicLabel_, 1, QStringLiteral("Image_richEditMoreTaskPhoto"),
               QStringLiteral("拍摄"), &RichEditMoreView::takePicAction, true);
    makeButton(recordButton_, recordLabel_, 2, QStringLiteral("Image_richEditMoreSoundRecord"),
               QStringLiteral("录音"), &RichEditMoreView::recordAction, true);
    makeButton(linkSquareButton_, linkSquareLabel_, 3, QStringLiteral("Image_richEditSquareLink"),
               QStringLiteral("链接"), &RichEditMoreView::squareLinkAction, true);
    makeButton(cardButton_, cardLabel_, 2, QStringLiteral("sharemore_friendcard"), QStringLiteral("名片"),
               &RichEditMoreView::cardAction, false);
    makeButton(locationButton_, locationLabel_, 3, QStringLiteral("sharemore_location"),
               QStringLiteral("位置"), &RichEditMoreView::locationAction, false);
}

void RichEditMoreView::makeButton(std::shared_ptr<ui::Button>& button, std::shared_ptr<ui::Label>& label,
                                  int column, const QString& image, const QString& title,
                                  void (RichEditMoreView::*action)(), bool place) {
    // The same centring as the grid, in a single row at the top.
    const double cellWidth = bounds().width() / kColumns;
    button = std::make_shared<ui::Button>(
        ui::Rect{column * cellWidth + cellWidth / 2 - 24, kTop, kButtonSide, kButtonSide});
    button->layer().setCornerRadius(6);
    button->setClipsToBounds(true);
    button->layer().setBorderColor(Style::kLine);
    button->layer().setBorderWidth(Style::kHairline);
    button->setImage(ui::Image::named(image));
    std::weak_ptr<ui::View> weak = weak_from_this();
    button->addTarget(
        [weak, action](ui::Control&) {
            if (auto self = std::static_pointer_cast<RichEditMoreView>(weak.lock())) ((*self).*action)();
        },
        ui::ControlEventTouchUpInside);
    // The label is made even for a button that is not placed, so both members are always set.
    label = labelUnder(*button, title);
    if (!place) return;
    addSubview(button);
    addSubview(label);
}

void RichEditMoreView::tell(void (FennChatBarMoreViewDelegate::*operation)(ui::View&)) {
    // Calls the given delegate member with this panel as the view, only while the delegate is
    // alive.
    if (const auto d = delegate_.lock()) ((*d).*operation)(*this);
}

void RichEditMoreView::photoAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewPhotoAction);
}
void RichEditMoreView::takePicAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewTakePicAction);
}
void RichEditMoreView::recordAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewRecordAction);
}
void RichEditMoreView::squareLinkAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewSquareLinkAction);
}
void RichEditMoreView::cardAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewCardAction);
}
void RichEditMoreView::locationAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewLocationAction);
}
void RichEditMoreView::takeVideoAction() {
    tell(&FennChatBarMoreViewDelegate::moreViewVideoAction);
}
