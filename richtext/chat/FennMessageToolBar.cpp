/*
 * Builds the chat bar's row of style, face and more buttons around the line, with a hidden record
 * button in the line's place, and routes their presses through buttonAction by tag. That method
 * keeps record mode, the face keyboard and the attachment panel apart by deselecting the other
 * buttons, moving the line's focus and asking the base bar to show a panel. The record button's
 * touch events go to the recording overlay, when it is the bar's own kind, and to the delegate.
 * The line's own events clear the buttons and move the caret out of face names, and the mention
 * steps rewrite the line's selection.
 */
#include "richtext/chat/FennMessageToolBar.h"

#include "core/NumberText.h"
#include "frame/Style.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "richtext/VeskEmojHelper.h"
#include "richtext/chat/FennChatBarMoreView.h"

#include <algorithm>
#include <limits>

// tracksKeyboard hands these names to rootTopIsOneOf; on any screen not listed here the bar does
// not follow the keyboard.
const QStringList FennMessageToolBar::kTrackedScreens = {QStringLiteral("PrivateChatViewController"),
                                                         QStringLiteral("VeskGroupChatViewController"),
                                                         QStringLiteral("TaskDetailViewController")};

namespace {

constexpr double kButtonSize = 36;
// Attachment panel heights: a one-to-one chat's four buttons fill one row of four, while a group
// chat's nine need the two-row grid.
constexpr double kOneRowPanel = 90;
constexpr double kTwoRowPanel = 180;

}  // namespace

std::shared_ptr<FennMessageToolBar> FennMessageToolBar::initWithFrame(ui::Rect frame) {
    auto bar = std::make_shared<FennMessageToolBar>(frame);
    // setUp runs only after make_shared, because makeButton and makeRecordButton take
    // weak_from_this, which is empty while the constructor is still running.
    bar->setUp();
    return bar;
}

// --- the row --------------------------------------------------------------------------------------

std::shared_ptr<ui::Button> FennMessageToolBar::makeButton(ui::Rect frame, int tag, const QString& image,
                                                           const QString& highlighted,
                                                           unsigned autoresizing) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setAutoresizingMask(autoresizing);
    button->setImage(ui::Image::named(image));
    if (!highlighted.isEmpty()) button->setImage(ui::Image::named(highlighted), ui::ControlStateHighlighted);
    // A selected button shows the keyboard picture, since pressing it again brings the keyboard
    // back.
    button->setImage(ui::Image::named(QStringLiteral("chatBar_keyboard")), ui::ControlStateSelected);
    button->setTag(tag);
    // The button belongs to the bar, so its target holds only a weak pointer; once the bar is gone
    // a press does nothing.
    std::weak_ptr<ui::View> weak = weak_from_this();
    button->addTarget(
        [weak](ui::Control& sender) {
            if (auto bar = std::static_pointer_cast<FennMessageToolBar>(weak.lock()))
                bar->buttonAction(static_cast<ui::Button&>(sender));
        },
        ui::ControlEventTouchUpInside);
    return button;
}

void FennMessageToolBar::makeRecordButton(double w) {
    // It shares the line's slot: with w = 320 it spans x 52 to 239, just left of the face button
    // at 241 (w − 79).
    recordButton_ = std::make_shared<ui::Button>(ui::Rect{52, 5, w - 133, kButtonSize});
    recordButton_->setHidden(true);
    recordButton_->titleLabel()->setFont(Style::kPanelButtonFont);
    recordButton_->setTitleColor(Style::kPanelButtonText);
    // The caps keep 10-point edges of the background picture unstretched when the button's width
    // follows the bar.
    const ui::EdgeInsets caps{10, 10, 10, 10};
    recordButton_->setBackgroundImage(ui::Image::named(QStringLiteral("chatBar_recordBg")).resizable(caps));
    recordButton_->setBackgroundImage(
        ui::Image::named(QStringLiteral("chatBar_recordSelectedBg")).resizable(caps),
        ui::ControlStateHighlighted);
    recordButton_->setTitle(QStringLiteral("按住说话"));
    recordButton_->setTitle(QStringLiteral("松开发送"), ui::ControlStateHighlighted);
    recordButton_->setTitleEdgeInsets({0, 0, 3, 0});

    std::weak_ptr<ui::View> weak = weak_from_this();
    // `on` captures `this` but runs only during setup; each registered target keeps just the weak
    // pointer and the handler's member pointer.
    auto on = [this, weak](unsigned event, void (FennMessageToolBar::*handler)()) {
        recordButton_->addTarget(
            [weak, handler](ui::Control&) {
                if (auto bar = std::static_pointer_cast<FennMessageToolBar>(weak.lock())) ((*bar).*handler)();
            },
            event);
    };
    on(ui::ControlEventTouchDown, &FennMessageToolBar::recordButtonTouchDown);
    on(ui::ControlEventTouchUpInside, &FennMessageToolBar::recordButtonTouchUpInside);
    on(ui::ControlEventTouchUpOutside, &FennMessageToolBar::recordButtonTouchUpOutside);
    on(ui::ControlEventTouchDragExit, &FennMessageToolBar::recordDragOutside);
    on(ui::ControlEventTouchDragEnter, &FennMessageToolBar::recordDragInside);
    // A system-cancelled touch goes through recordCancel, which ends the recording as a release
    // outside would.
    on(ui::ControlEventTouchCancel, &FennMessageToolBar::recordCancel);
}

void FennMessageToolBar::setUpRow(double w) {
    styleChangeButton_ = makeButton({5, 5, kButtonSize, kButtonSize}, kStyleTag,
                                    QStringLiteral("chatBar_record"), QString(), ui::FlexibleTopMargin);
    moreButton_ =
        makeButton({w - 41, 5, kButtonSize, kButtonSize}, kMoreTag, QStringLiteral("chatBar_more"),
                   QStringLiteral("chatBar_moreSelected"), ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    faceButton_ =
        makeButton({w - 79, 5, kButtonSize, kButtonSize}, kFaceTag, QStringLiteral("chatBar_face"),
                   QStringLiteral("chatBar_faceSelected"), ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    makeInputTextView({47, 5, w - 133, 36}, QStringLiteral("输入新消息"));
    makeRecordButton(w);

    // The panel is built once, its size and buttons fixed by isGroup_ at that moment, so setting
    // isGroup later changes neither. Its top sits at defaultHeight().
    if (!moreView_) {
        moreView_ = FennChatBarMoreView::initWithFrame(
            {0, defaultHeight(), w, isGroup_ ? kTwoRowPanel : kOneRowPanel}, isGroup_);
        styleBottomPanel(*moreView_);
    }
    makeFaceView(w, false);
    // A view given through setRecordView before setup is kept; only without one does the bar make
    // its own 140×140 overlay.
    if (!recordView_) recordView_ = FennRecordView::initWithFrame({90, 130, 140, 140});

    // The line and the record button both go in, overlapping; showRecordButton keeps exactly one
    // of them visible.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             styleChangeButton_, moreButton_, faceButton_, inputTextView_, recordButton_})
        toolbarView_->addSubview(view);
}

bool FennMessageToolBar::tracksKeyboard() const {
    return rootTopIsOneOf(kTrackedScreens);
}

void FennMessageToolBar::deselectPanelButtons() {
    if (faceButton_) faceButton_->setSelected(false);
    if (moreButton_) moreButton_->setSelected(false);
}

// --- the buttons ----------------------------------------------------------------------------------

void FennMessageToolBar::showRecordButton(bool show) {
    // Both visibilities change in one animation, so the swap between line and record button is a
    // single transition.
    ui::Animation::animate(kButtonsDuration, [this, show] {
        recordButton_->setHidden(!show);
        inputTextView_->setHidden(show);
    });
}

void FennMessageToolBar::buttonAction(ui::Button& sender) {
    setIsSelectFace();
    // The press toggles the button first, so `selected` is its new state.
    sender.setSelected(!sender.isSelected());
    const bool selected = sender.isSelected();
    switch (sender.tag()) {
        case kStyleTag:
            if (selected) {
                faceButton_->setSelected(false);
                moreButton_->setSelected(false);
                willShowBottomView(nullptr);
                // The keyboard's space closes too: the keyboard is about to leave, and once a
                // button was pressed the bar no longer closes the space when it does.
                willShowBottomHeight(0, true);
                // Record mode starts on an empty line, and lineDidChange is told of the emptied
                // text as after an edit.
                inputTextView_->setText(QString());
                lineDidChange();
                inputTextView_->resignFirstResponder();
            } else {
                inputTextView_->becomeFirstResponder();
            }
            showRecordButton(selected);
            if (auto d = delegate()) d->didStyleChangeToRecord(selected);
            return;
        case kFaceTag:
        case kMoreTag: {
            const bool face = sender.tag() == kFaceTag;
            // Opening one panel deselects the other panel's button. Leaving record mode needs no
            // resign, since the line is not editing then.
            if (selected) {
                (face ? moreButton_ : faceButton_)->setSelected(false);
                if (styleChangeButton_->isSelected())
                    styleChangeButton_->setSelected(false);
                else
                    inputTextView_->resignFirstResponder();
                willShowBottomView(face ? std::static_pointer_cast<ui::View>(faceView_) : moreView_);
                if (face) updateFaceSendButton();
                showRecordButton(false);
            } else if (face && styleChangeButton_->isSelected()) {
                willShowBottomView(nullptr);
            } else {
                if (!face) styleChangeButton_->setSelected(false);
                inputTextView_->becomeFirstResponder();
            }
            return;
        }
        default:
            return;
    }
}

// --- the line -------------------------------------------------------------------------------------

bool FennMessageToolBar::textViewShouldBeginEditing(ui::TextView&) {
    if (auto d = delegate()) d->inputTextViewWillBeginEditing(*inputTextView_);
    // Editing the line ends record mode and both panels' selections, so every button shows its
    // normal picture again.
    faceButton_->setSelected(false);
    styleChangeButton_->setSelected(false);
    moreButton_->setSelected(false);
    updateFaceSendButton();
    return true;
}

void FennMessageToolBar::textViewDidBeginEditing(ui::TextView&) {
    // Run by the bar itself on a line that is not editing yet: the line begins editing, and its
    // beginning runs this step again.
    if (!inputTextView_->isFirstResponder()) {
        inputTextView_->becomeFirstResponder();
        return;
    }
    if (auto d = delegate()) d->inputTextViewDidBeginEditing(*inputTextView_);
}

// The caret never stands inside a face name: it goes to the name's start.
void FennMessageToolBar::textViewDidChangeSelection(ui::TextView& textView) {
    const ui::TextRange selection = textView.selectedRange();
    const ui::TextRange snapped = VeskEmojHelper::checkCousorInEmojRangeWithText(textView.text(), selection);
    // Only a moved range is written back, so an unchanged selection sets nothing.
    if (snapped != selection) textView.setSelectedRange(snapped);
}

// --- mentions -------------------------------------------------------------------------------------

void FennMessageToolBar::cancelAtFriend() {
    const QString at = QStringLiteral("@");
    // The selection is clamped to the text's length before the replace. Example: "hi" with {2,0}
    // becomes "hi@", caret at {3,0}.
    const ui::TextRange selection =
        inputTextView_->selectedRange().clampedTo(int(inputTextView_->text().size()));
    replaceLineText(QString(inputTextView_->text()).replace(selection.location, selection.length, at),
                    {selection.location + int(at.size()), 0});
    // Called directly, this makes the line editing when it is not yet.
    textViewDidBeginEditing(*inputTextView_);
}

ui::TextRange FennMessageToolBar::rangeFromString(const QString& text) {
    const QStringList parts = text.split(u',');
    // Missing parts read as 0, and values are clamped to 0…INT_MAX: "3,5" gives {3,5}, "7" gives
    // {7,0}, "-2,4" gives {0,4}. Parts after the second are ignored.
    auto number = [&parts](qsizetype i) {
        const long value = i < parts.size() ? NumberText::integerValue(parts[i]) : 0;
        return int(std::clamp<long>(value, 0, std::numeric_limits<int>::max()));
    };
    return {number(0), number(1)};
}

void FennMessageToolBar::addAtFriend(const std::shared_ptr<VeskFriendInfo>& friendInfo) {
    selectTwitterFriends({friendInfo});
}

void FennMessageToolBar::selectTwitterFriends(const std::vector<std::shared_ptr<VeskFriendInfo>>&) {}

void FennMessageToolBar::pushSelectAtFriendViewController() {}

// --- recording ------------------------------------------------------------------------------------

std::shared_ptr<FennRecordView> FennMessageToolBar::ownRecordView() const {
    // Null when a screen gave another kind of view; then only the delegate hears the record
    // button's events.
    return std::dynamic_pointer_cast<FennRecordView>(recordView_);
}

void FennMessageToolBar::takeRecordViewOffScreen() {
    if (recordView_) recordView_->removeFromSuperview();
}

void FennMessageToolBar::recordButtonTouchDown() {
    if (auto view = ownRecordView()) view->recordButtonTouchDown();
    // The delegate is told only while there is an overlay to pass it.
    if (auto d = delegate(); d && recordView_) d->didStartRecordingVoiceAction(*recordView_);
}

void FennMessageToolBar::recordButtonTouchUpInside() {
    // A pause before the next recording can start.
    recordButton_->setEnabled(false);
    // The timer holds the button weakly, and recordPause_ keeps the timer referenced by the bar.
    std::weak_ptr<ui::Button> button = recordButton_;
    recordPause_ = platform::Timer::scheduled(platform::Seconds(kRecordPause), platform::Repeat::Once,
                                              [button](platform::Timer&) {
                                                  if (auto b = button.lock()) b->setEnabled(true);
                                              });
    if (auto view = ownRecordView()) view->recordButtonTouchUpInside();
    if (auto d = delegate(); d && recordView_) d->didFinishRecoingVoiceAction(*recordView_);
    // The overlay leaves the screen after both it and the delegate have heard the release.
    takeRecordViewOffScreen();
}

void FennMessageToolBar::recordButtonTouchUpOutside() {
    // Here the delegate hears before the overlay does, the reverse of the other events.
    if (auto d = delegate(); d && recordView_) d->didCancelRecordingVoiceAction(*recordView_);
    if (auto view = ownRecordView()) view->recordButtonTouchUpOutside();
    takeRecordViewOffScreen();
}

void FennMessageToolBar::recordDragOutside() {
    if (auto view = ownRecordView()) view->recordButtonDragOutside();
    if (auto d = delegate(); d && recordView_) d->didDragOutsideAction(*recordView_);
}

void FennMessageToolBar::recordDragInside() {
    if (auto view = ownRecordView()) view->recordButtonDragInside();
    if (auto d = delegate(); d && recordView_) d->didDragInsideAction(*recordView_);
}

void FennMessageToolBar::recordCancel() {
    platform::log(QStringLiteral("取消录音事件"));
    recordButtonTouchUpOutside();
}

void FennMessageToolBar::cancelTouchRecord() {
    auto view = ownRecordView();
    // With another kind of overlay nothing happens, not even taking it off screen.
    if (!view) return;
    view->recordButtonTouchUpInside();
    view->removeFromSuperview();
}
