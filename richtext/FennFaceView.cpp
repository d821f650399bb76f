/*
 * Builds the face keyboard from the inside out and passes its events outward. FennFaceView makes
 * the body, and the body makes five pages in a paging scroll view, a page indicator and the strip.
 * Each setUp runs from its type's initWithFrame right after make_shared, because shared_from_this
 * and weak_from_this need an owning shared_ptr. A tapped cell goes page, body, container, then
 * FennFaceDelegate, and the send button goes strip, body, container, then sendFace. Every link is
 * a weak delegate, so an event whose receiver is gone is dropped, and the hidden-send-button flag
 * is stored at each level and pushed down.
 */
#include "richtext/FennFaceView.h"

#include "frame/Style.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "views/ViewAddBorder.h"

namespace {

// The body gives the pages what the indicator and strip leave; in the input bar's 200-point face
// keyboard that is 200 - 30 - 36 = 134.
constexpr double kIndicatorHeight = 30;
constexpr double kStripHeight = 36;
// A page is 7 × 3 = 21 cells: cells 1 to 20 show faces, matching kFacesPerPage, and cell 21 is the
// delete cell.
constexpr int kColumns = 7;
constexpr int kRows = 3;
// Face tags start at 1, so the delete tag 0 cannot clash with a face.
constexpr int kDeleteTag = 0;

}  // namespace

// --- a page ---------------------------------------------------------------------------------------

std::shared_ptr<MirtFaceView> MirtFaceView::initWithFrame(ui::Rect frame, int page) {
    auto view = std::make_shared<MirtFaceView>(frame);
    // Cells share the page evenly, e.g. a 350 × 134 page gives cells 50 wide and about 44.7 high.
    const double cellWidth = frame.width() / kColumns, cellHeight = frame.height() / kRows;
    // The tap closures hold this weak pointer, so a cell's recognizer does not keep its own page
    // alive; a tap after the page is gone does nothing.
    std::weak_ptr<ui::View> weak = view;
    for (int i = 1; i <= kColumns * kRows; ++i) {
        // Cell i, counted from 1, sits at row (i - 1) / 7 and column (i - 1) % 7: i = 8 gives row
        // 1, column 0.
        const int row = (i - 1) / kColumns, column = (i - 1) % kColumns;
        const bool isDelete = i == kColumns * kRows;
        // Face number of the cell: page 2, cell 5 gives 20 × 2 + 5 = 45, shown as image e_45 and
        // tagged 45.
        const int face = kFacesPerPage * page + i;
        auto cell = std::make_shared<ui::ImageView>(
            ui::Rect{column * cellWidth, row * cellHeight, cellWidth, cellHeight});
        cell->setImage(ui::Image::named(isDelete ? QStringLiteral("DeleteEmoticonBtn")
                                                 : QStringLiteral("e_%1").arg(face)));
        cell->setContentMode(ui::ContentMode::Center);
        cell->setTag(isDelete ? kDeleteTag : face);
        cell->setUserInteractionEnabled(true);
        // The tag is read once and captured by value, so the closure needs no pointer to the cell.
        const int tag = cell->tag();
        cell->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak, tag](ui::GestureRecognizer&) {
                if (auto self = std::static_pointer_cast<MirtFaceView>(weak.lock())) self->cellTapped(tag);
            }));
        view->addSubview(cell);
    }
    return view;
}

// Turns a cell's tag into the event passed to the body.
void MirtFaceView::cellTapped(int tag) {
    // Tags above 89 do nothing: on page 4, cells 10 to 20 carry faces 90 to 100 and are ignored,
    // while the delete tag 0 passes.
    if (tag > kFaceCount) return;
    const bool isDelete = tag == kDeleteTag;
    const std::optional<QString> face =
        isDelete ? std::nullopt : std::optional(QStringLiteral("[#&%1]").arg(tag));
    // With no live delegate the tap is dropped.
    if (auto d = delegate_.lock()) d->didSelecteFace(face, isDelete);
}

// --- the strip ------------------------------------------------------------------------------------

std::shared_ptr<MirtExpressionSectionBar> MirtExpressionSectionBar::initWithFrame(ui::Rect frame) {
    // setUp runs here rather than in the constructor because it calls weak_from_this, which stays
    // empty until a shared_ptr owns the bar.
    auto bar = std::make_shared<MirtExpressionSectionBar>(frame);
    bar->setUp();
    return bar;
}

void MirtExpressionSectionBar::setUp() {
    const double w = bounds().width(), h = bounds().height();
    setBackgroundColor(Style::kFaceKeyboard);
    ViewAddBorder::addTopBorderWithColor(*this, Style::kFaceKeyboardLine, Style::kHairline);

    // The tab fills the left sixth of the strip and gets no action.
    auto tab = std::make_shared<ui::Button>(ui::Rect{0, 0, w / 6, h});
    tab->setBackgroundColor(Style::kFaceKeyboardLine);
    tab->setImage(ui::Image::named(QStringLiteral("EmotionsEmojiHL")));
    addSubview(tab);

    const ui::Image blue = ui::Image::named(QStringLiteral("EmotionsSendBtnBlue"));
    // The send button is as wide as its blue image and pinned to the right edge, at x = w - image
    // width.
    sendButton_ = std::make_shared<ui::Button>(ui::Rect{w - blue.size().width, 0, blue.size().width, h});
    sendButton_->setBackgroundImage(blue);
    sendButton_->setBackgroundImage(ui::Image::named(QStringLiteral("EmotionsSendBtnGrey")),
                                    ui::ControlStateDisabled);
    sendButton_->setBackgroundImage(ui::Image::named(QStringLiteral("EmotionsSendBtnBlueHL")),
                                    ui::ControlStateHighlighted);
    sendButton_->setTitle(QStringLiteral("发送"));
    sendButton_->titleLabel()->setFont(Style::kPanelButtonFont);
    sendButton_->setTitleColor(Style::kDisabledText);
    sendButton_->setContentEdgeInsets({0, 6, 0, 0});
    // Right after initWithFrame the flag still holds its default false; later changes reach the
    // button through setHiddenSendButton.
    sendButton_->setHidden(hiddenSendButton_);
    std::weak_ptr<ui::View> weak = weak_from_this();
    sendButton_->addTarget(
        [weak](ui::Control&) {
            auto self = std::static_pointer_cast<MirtExpressionSectionBar>(weak.lock());
            if (!self) return;
            // The body turns this into sendEmoji for the container.
            if (auto d = self->delegate_.lock()) d->sendEmojiWithBar(*self);
        },
        ui::ControlEventTouchUpInside);
    addSubview(sendButton_);
}

// Stores the flag and applies it to the button once the button exists.
void MirtExpressionSectionBar::setHiddenSendButton(bool hidden) {
    hiddenSendButton_ = hidden;
    if (sendButton_) sendButton_->setHidden(hidden);
}

// sendButton_ must exist, so initWithFrame must have run; the input bar calls this with its line
// after each change.
void MirtExpressionSectionBar::changeSendButtonState(const QString& text) {
    // An empty line disables the button, which then shows its grey background image.
    if (text.isEmpty()) {
        sendButton_->setEnabled(false);
        sendButton_->setTitleColor(Style::kPanelButtonText);
        return;
    }
    sendButton_->setEnabled(true);
    sendButton_->setTitleColor(Style::kTextOnColour);
    // Enabled: the title takes the on-colour text and switches to the panel colour while
    // highlighted.
    sendButton_->setTitleColor(Style::kPanelButtonText, ui::ControlStateHighlighted);
}

// --- the body -------------------------------------------------------------------------------------

std::shared_ptr<MirtMessageManagerFaceView> MirtMessageManagerFaceView::initWithFrame(ui::Rect frame) {
    auto body = std::make_shared<MirtMessageManagerFaceView>(frame);
    body->setUp();
    return body;
}

void MirtMessageManagerFaceView::setUp() {
    const double w = bounds().width(), h = bounds().height();
    setBackgroundColor(Style::kFacePages);
    // shared_from_this needs shared ownership, so setUp runs only from initWithFrame; this pointer
    // becomes the weak delegate of the scroll view, every page and the strip.
    auto self = std::static_pointer_cast<MirtMessageManagerFaceView>(shared_from_this());

    // At h = 200 the pages get 134 points, the indicator sits at y 134 and the strip at y 164.
    const double pagesHeight = h - kIndicatorHeight - kStripHeight;
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, pagesHeight});
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setBounces(true);
    // The content is five widths side by side; paging snaps to whole widths.
    scrollView_->setContentSize({kFacePages * w, pagesHeight});
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    for (int page = 0; page < kFacePages; ++page) {
        // Page p sits at x = p × w, 5 points below the top.
        auto faces = MirtFaceView::initWithFrame({page * w, 5, w, pagesHeight}, page);
        faces->setDelegate(std::weak_ptr<MirtFaceViewDelegate>(self));
        scrollView_->addSubview(faces);
    }
    addSubview(scrollView_);

    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{0, pagesHeight, w, kIndicatorHeight});
    pageControl_->setNumberOfPages(kFacePages);
    pageControl_->setCurrentPage(0);
    pageControl_->setPageIndicatorTintColor(Style::kFacePageDot);
    pageControl_->setCurrentPageIndicatorTintColor(Style::kFacePageDotCurrent);
    addSubview(pageControl_);

    sectionBar_ =
        MirtExpressionSectionBar::initWithFrame({0, pagesHeight + kIndicatorHeight, w, kStripHeight});
    // Passes down a flag stored before the strip existed.
    sectionBar_->setHiddenSendButton(hiddenSendButton_);
    sectionBar_->setDelegate(std::weak_ptr<MirtExpressionSectionBarDelegate>(self));
    addSubview(sectionBar_);
}

void MirtMessageManagerFaceView::setHiddenSendButton(bool hidden) {
    hiddenSendButton_ = hidden;
    if (sectionBar_) sectionBar_->setHiddenSendButton(hidden);
}

void MirtMessageManagerFaceView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The page is the offset over the screen width, truncated: with a width of 375, an offset of
    // 700 shows page 1 until it reaches 750.
    pageControl_->setCurrentPage(int(scrollView.contentOffset().x / platform::Device::screenSize().width()));
}

// Forwards a pick to the container unchanged.
void MirtMessageManagerFaceView::didSelecteFace(const std::optional<QString>& face, bool isDelete) {
    if (auto d = delegate_.lock()) d->SendTheFaceStr(face, isDelete);
}

void MirtMessageManagerFaceView::sendEmojiWithBar(MirtExpressionSectionBar&) {
    if (auto d = delegate_.lock()) d->sendEmoji();
}

// --- the container --------------------------------------------------------------------------------

std::shared_ptr<FennFaceView> FennFaceView::initWithFrame(ui::Rect frame) {
    auto view = std::make_shared<FennFaceView>(frame);
    view->setUp();
    return view;
}

// Runs from initWithFrame because shared_from_this needs an owning shared_ptr; the body fills the
// container's bounds.
void FennFaceView::setUp() {
    setUserInteractionEnabled(true);
    facialView_ = MirtMessageManagerFaceView::initWithFrame({0, 0, bounds().width(), bounds().height()});
    // Applies a flag set before the body existed.
    facialView_->setHiddenSendButton(hiddenSendButton_);
    facialView_->setDelegate(std::weak_ptr<MirtMessageManagerFaceViewDelegate>(
        std::static_pointer_cast<FennFaceView>(shared_from_this())));
    // The keyboard's grey over the body's own colour.
    facialView_->setBackgroundColor(Style::kFaceKeyboard);
    setBackgroundColor(Style::kFaceKeyboard);
    addSubview(facialView_);
}

// Stores the flag and pushes it through the body down to the strip's send button.
void FennFaceView::setHiddenSendButton(bool hidden) {
    hiddenSendButton_ = hidden;
    if (facialView_) facialView_->setHiddenSendButton(hidden);
}

// The last link: a pick reaches the input bar as selectedFacialView.
void FennFaceView::SendTheFaceStr(const std::optional<QString>& face, bool isDelete) {
    if (auto d = delegate_.lock()) d->selectedFacialView(face, isDelete);
}

// The send button's tap ends here as sendFace; its result is ignored.
void FennFaceView::sendEmoji() {
    if (auto d = delegate_.lock()) d->sendFace();
}
