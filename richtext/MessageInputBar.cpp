/*
 * Implements the shared input bar: a row of at least 46 points, a growing input line, and a space
 * under the row for a panel or the keyboard. setUp builds the backgrounds and row and observes
 * keyboard frame changes, and the first move into a superview has the subclass build its controls
 * once. The bar's height changes through willShowBottomHeight and willShowInputTextViewToHeight;
 * both keep the bottom edge, animate with the last keyboard info and report to the delegate.
 * Typing and face picks edit the line through setLine, then lineDidChange, and Return or the face
 * keyboard's send button sends it encoded.
 */
#include "richtext/MessageInputBar.h"

#include "core/NumberText.h"
#include "frame/AppDelegate.h"
#include "frame/Style.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "richtext/VeskEmojHelper.h"
#include "views/ViewAddBorder.h"

#include <cmath>

namespace {

// The bar's minimum height, the row's starting height and the face keyboard's y.
constexpr double kRowHeight = 46;

// Lets animations before the first keyboard notification use the platform's own duration and
// curve.
KeyboardInfo defaultKeyboardInfo() {
    return {{ui::kKeyboardAnimationDurationUserInfoKey, ui::Keyboard::kAnimationDuration},
            {ui::kKeyboardAnimationCurveUserInfoKey, ui::Keyboard::kAnimationCurve}};
}

// The code point before the caret: both halves of a surrogate pair, never half of one.
ui::TextRange codePointBefore(const QString& text, int caret) {
    // At the start of the line nothing precedes the caret, so the range is empty and nothing is
    // removed.
    if (caret <= 0) return {0, 0};
    // With "a" followed by a character stored as a surrogate pair, caret 3 gives {1, 2}; caret 1
    // gives {0, 1}.
    const bool pair = caret >= 2 && text[caret - 1].isLowSurrogate() && text[caret - 2].isHighSurrogate();
    return pair ? ui::TextRange{caret - 2, 2} : ui::TextRange{caret - 1, 1};
}

}  // namespace

// A key missing from the info falls back to the platform default.
void animateAlongKeyboard(const KeyboardInfo& keyboardInfo, const std::function<void()>& changes) {
    const double duration =
        keyboardInfo.value(ui::kKeyboardAnimationDurationUserInfoKey, ui::Keyboard::kAnimationDuration)
            .toDouble();
    ui::AnimationOptions options;
    options.curve =
        keyboardInfo.value(ui::kKeyboardAnimationCurveUserInfoKey, ui::Keyboard::kAnimationCurve).toInt();
    ui::Animation::animate(duration, changes, {}, options);
}

// The height is clamped to the row: a frame 30 high becomes 46.
MessageInputBar::MessageInputBar(ui::Rect frame)
    : ui::View({frame.x(), frame.y(), frame.width(), std::max(frame.height(), kRowHeight)}) {}

// Clears the line's delegate so the text view keeps no link back to a bar being destroyed.
MessageInputBar::~MessageInputBar() {
    if (inputTextView_) inputTextView_->setDelegate({});
}

void MessageInputBar::setFrame(const ui::Rect& frame) {
    ui::View::setFrame({frame.x(), frame.y(), frame.width(), std::max(frame.height(), kRowHeight)});
}

// Uses shared_from_this, so a subclass must call it once a shared_ptr owns the bar.
void MessageInputBar::setUp() {
    setBackgroundColor(ui::Color::clear());
    // The system version as a number; the branches at 7 and above depend on it.
    version_ = NumberText::doubleValue(platform::Device::systemVersion());
    keyboardInfo_ = defaultKeyboardInfo();

    backgroundImageView_ = std::make_shared<ui::ImageView>(bounds());
    backgroundImageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    backgroundImageView_->setImage(ui::Image::named(QStringLiteral("messageToolbarBg")).stretchable(0, 10));
    addSubview(backgroundImageView_);

    toolbarView_ = std::make_shared<ui::View>(ui::Rect{0, 0, bounds().width(), kRowHeight});
    toolbarView_->setBackgroundColor(ui::Color::clear());
    toolbarBackgroundImageView_ = std::make_shared<ui::ImageView>(toolbarView_->bounds());
    toolbarBackgroundImageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    toolbarView_->addSubview(toolbarBackgroundImageView_);
    addSubview(toolbarView_);

    // The observer closure holds the bar weakly, so notifications after the bar is gone are
    // dropped.
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::kKeyboardWillChangeFrameNotification,
        [weak](const platform::Notification& n) {
            if (auto self = std::static_pointer_cast<MessageInputBar>(weak.lock()))
                self->keyboardWillChangeFrame(n.userInfo);
        });
}

// A null superview means removal and is ignored; rowBuilt_ keeps the row from being built twice.
void MessageInputBar::willMoveToSuperview(ui::View* newSuperview) {
    if (!newSuperview || rowBuilt_) return;
    rowBuilt_ = true;
    toolbarView_->setBackgroundColor(ui::Color::clear());
    setUpRow(bounds().width());
}

void MessageInputBar::makeInputTextView(ui::Rect frame, const QString& placeHolder) {
    inputTextView_ = DornMessageTextView::initWithFrame(frame);
    inputTextView_->setAutoresizingMask(ui::FlexibleHeight);
    inputTextView_->setScrollEnabled(true);
    inputTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
    inputTextView_->setPlaceHolder(placeHolder);
    if (version_ >= 7) inputTextView_->setAllowsNonContiguousLayout(false);
    inputTextView_->setDelegate(
        std::weak_ptr<ui::TextViewDelegate>(std::static_pointer_cast<MessageInputBar>(shared_from_this())));
    inputTextView_->setBackgroundColor(ui::Color::clear());
    inputTextView_->layer().setBorderColor(Style::kInputBoxBorder);
    inputTextView_->layer().setBorderWidth(0.65);
    inputTextView_->layer().setCornerRadius(6);
    // The starting height that the first growth of the line is measured against.
    previousTextViewContentHeight_ = getTextViewContentH(*inputTextView_);
}

// The face keyboard is only made here, 46 points down and 200 high; willShowBottomView places and
// adds it when it is shown.
void MessageInputBar::makeFaceView(double width, bool hiddenSendButton) {
    if (faceView_) return;
    faceView_ = FennFaceView::initWithFrame({0, kRowHeight, width, kFaceKeyboardHeight});
    faceView_->setHiddenSendButton(hiddenSendButton);
    faceView_->setDelegate(
        std::weak_ptr<FennFaceDelegate>(std::static_pointer_cast<MessageInputBar>(shared_from_this())));
    styleBottomPanel(*faceView_);
}

void MessageInputBar::styleBottomPanel(ui::View& panel) {
    ViewAddBorder::addTopBorderWithColor(panel, Style::kLine, Style::kHairline);
    panel.setBackgroundColor(Style::kInputPanel);
    // A flexible top margin keeps the panel at the bottom as the bar grows upwards.
    panel.setAutoresizingMask(ui::FlexibleTopMargin);
}

void MessageInputBar::setMaxTextInputViewHeight(double height) {
    // The bound never exceeds 100: 150 gives 100, 80 gives 80.
    maxTextInputViewHeight_ = std::min(height, kMaxTextInputViewHeight);
}

void MessageInputBar::setBackgroundImage(const ui::Image& image) {
    backgroundImageView_->setImage(image);
}

void MessageInputBar::setToolbarBackgroundImage(const ui::Image& image) {
    toolbarBackgroundImageView_->setImage(image);
}

// --- heights --------------------------------------------------------------------------------------

double MessageInputBar::getTextViewContentH(const ui::TextView& textView) const {
    // The fitted height is rounded up, e.g. 35.2 gives 36.
    if (version_ >= 7) return std::ceil(textView.sizeThatFits(textView.frame().size).height);
    return textView.contentSize().height;
}

void MessageInputBar::willShowBottomHeight(double height, bool animated) {
    // The row's current height, including any growth of the line.
    const double rowHeight = toolbarView_->frame().height();
    const double to = rowHeight + height;
    // Closing a space that is already closed returns early, so the delegate hears nothing.
    if (height == 0 && frame().height() == rowHeight) return;
    isShowButtomView_ = height != 0;
    const ui::Rect f = frame();
    // Keeps the bottom edge: with y 600, height 46 and a space of 216, to = 262 and the new y is
    // 646 - 262 = 384.
    auto apply = [this, f, to] { setFrame({f.x(), f.maxY() - to, f.width(), to}); };
    if (animated)
        animateAlongKeyboard(keyboardInfo_, apply);
    else
        apply();
    // Copied so that both delegate calls get the same info, even if the first one leads to a new
    // keyboard notification.
    const KeyboardInfo info = keyboardInfo_;
    if (auto d = delegate()) d->isInputViewEditing(isShowButtomView_, info);
    if (auto d = delegate()) d->didChangeFrameToHeight(to, info);
}

void MessageInputBar::willShowBottomView(const std::shared_ptr<ui::View>& view) {
    // Showing the panel already shown does nothing, including null when no panel is open.
    if (view == activityButtomView_) return;
    if (view) {
        willShowBottomHeight(view->frame().height(), true);
        const ui::Rect f = view->frame();
        // The panel goes directly under the row, whatever its y was.
        view->setFrame({f.x(), toolbarView_->frame().maxY(), f.width(), f.height()});
        addSubview(view);
    } else {
        willShowBottomHeight(0, true);
    }
    // The old panel is removed only after the new one is in place.
    if (activityButtomView_) activityButtomView_->removeFromSuperview();
    activityButtomView_ = view;
}

void MessageInputBar::willShowInputTextViewToHeight(double height) {
    // Clamped first: 20 gives 36, and 130 with a bound of 100 gives 100.
    height = std::min(std::max(height, kMinTextInputViewHeight), maxTextInputViewHeight_);
    if (height == previousTextViewContentHeight_) return;
    // Growing from 36 to 54 gives a change of 18, so the bar moves up 18 and both the bar and the
    // row grow by 18.
    const double change = height - previousTextViewContentHeight_;
    animateAlongKeyboard(keyboardInfo_, [this, change] {
        const ui::Rect f = frame();
        setFrame({f.x(), f.y() - change, f.width(), f.height() + change});
        const ui::Rect row = toolbarView_->frame();
        toolbarView_->setFrame({row.x(), row.y(), row.width(), row.height() + change});
    });
    previousTextViewContentHeight_ = height;
    if (auto d = delegate()) d->didChangeFrameToHeight(frame().height(), keyboardInfo_);
}

// --- the keyboard ---------------------------------------------------------------------------------

bool MessageInputBar::rootTopIsOneOf(const QStringList& classNames) {
    // A missing app, root stack or top screen makes the answer false.
    const auto app = AppDelegate::shared();
    const auto root = app ? app->rootNavigationController() : nullptr;
    const auto top = root ? root->topViewController() : nullptr;
    return top && classNames.contains(top->className());
}

bool MessageInputBar::presentedTopIsOneOf(const QStringList& classNames) {
    const auto app = AppDelegate::shared();
    const auto root = app ? app->rootNavigationController() : nullptr;
    if (!root) return false;
    // Only a presented navigation stack counts; any other presented screen gives false.
    const auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    const auto presentedTop = presented ? presented->topViewController() : nullptr;
    return presentedTop && classNames.contains(presentedTop->className());
}

void MessageInputBar::keyboardWillChangeFrame(const KeyboardInfo& info) {
    if (!tracksKeyboard()) return;
    // Stored first so that every animation below uses this notification's duration and curve.
    keyboardInfo_ = info;
    const QRectF begin = info.value(ui::kKeyboardFrameBeginUserInfoKey).toRectF();
    const QRectF end = info.value(ui::kKeyboardFrameEndUserInfoKey).toRectF();
    const double screen = platform::Device::screenSize().height();
    // A keyboard that starts at the screen's bottom edge is rising.
    if (begin.top() == screen) {
        // The keyboard rises: the space opens, and a panel under the row goes.
        willShowBottomHeight(end.height(), true);
        if (activityButtomView_) activityButtomView_->removeFromSuperview();
        // The panel is dropped directly rather than through willShowBottomView, so the space keeps
        // the keyboard's height.
        activityButtomView_.reset();
    } else if (end.top() == screen) {
        // The keyboard leaves; after a panel was asked for, the panel stays where it is.
        if (!isSelectFace_) willShowBottomHeight(0, true);
    } else {
        // With both frames on screen, the space takes the new height without an animation of its
        // own.
        willShowBottomHeight(end.height(), false);
    }
}

bool MessageInputBar::endEditing(bool force) {
    // Called first so the keyboard's own change starts before the space closes.
    const bool ended = ui::View::endEditing(force);
    deselectPanelButtons();
    // Removes any panel; when none is open this returns early, so the next call closes the
    // keyboard's space.
    willShowBottomView(nullptr);
    willShowBottomHeight(0, true);
    return ended;
}

bool MessageInputBar::escapeKeyPressed() {
    // With no panel, no open space and no keyboard focus, the key is reported as not handled.
    if (!activityButtomView_ && !isShowButtomView_ && !inputTextView_->isFirstResponder()) return false;
    endEditing(true);
    return true;
}

// --- the line -------------------------------------------------------------------------------------

void MessageInputBar::setLine(const QString& text, ui::TextRange selection) {
    // Sets only the text and selection: no measuring and no send-button update, which callers add
    // through lineDidChange.
    inputTextView_->setText(text);
    inputTextView_->setSelectedRange(selection);
}

void MessageInputBar::replaceLineText(const QString& text, ui::TextRange selection) {
    setLine(text, selection);
    lineDidChange();
}

void MessageInputBar::measureLine() {
    if (measuresLine()) willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_));
}

void MessageInputBar::updateFaceSendButton() {
    // Needs the face keyboard to have been made.
    faceView_->facialView()->sectionBar()->changeSendButtonState(inputTextView_->text());
}

void MessageInputBar::lineDidChange() {
    measureLine();
    updateFaceSendButton();
}

bool MessageInputBar::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                              const QString& replacement) {
    // Return sends the line and is never inserted.
    if (replacement == QLatin1String("\n")) {
        sendFace();
        return false;
    }
    // Backspace on a line with text lets the subclass take a friend mention first; when it does,
    // the key's own change is refused.
    if (replacement.isEmpty() && !textView.text().isEmpty() && deleteAtFriend()) {
        lineDidChange();
        return false;
    }
    // Backspace directly after a face name takes the name whole; a selection goes as it is.
    const FaceNameCut cut =
        cutFaceNameForChange(textView.text(), textView.selectedRange(), range, replacement);
    // With no face name to cut, the text view applies the change itself.
    if (!cut.cut) return true;
    setLine(cut.text, cut.selection);
    lineDidChange();
    return false;
}

void MessageInputBar::textViewDidChange(ui::TextView&) {
    lineDidChange();
}

bool MessageInputBar::sendFace() {
    const QString line = inputTextView_->text();
    // A line the bar does not send stays as it is.
    if (!sendsLine(line)) return false;
    auto d = delegate();
    // With no delegate, or one that does not take sent text, the line is kept.
    if (!d || !d->takesSentText()) return false;
    // Face names in the line become face codes before the line is cleared.
    const QString encoded = VeskEmojHelper::encodeEmojChineseToCodeWithText(line);
    // The line is emptied before the delegate hears of the send, so that what it puts into the line
    // stays there.
    inputTextView_->setText(QString());
    measureLine();
    d->didSendText(encoded);
    return false;
}

void MessageInputBar::selectedFacialView(const std::optional<QString>& face, bool isDelete) {
    const QString text = inputTextView_->text();
    const ui::TextRange selection = inputTextView_->selectedRange();
    // Delete key: nothing happens on an empty line or when the subclass took a friend mention.
    if (isDelete || !face) {
        if (!text.isEmpty() && !deleteAtFriend()) {
            const FaceNameCut cut =
                selection.length > 0 ? FaceNameCut{} : cutFaceNameBeforeCaret(text, selection);
            if (cut.cut) {
                setLine(cut.text, cut.selection);
            } else {
                // The selection, else the one code point before the caret.
                const ui::TextRange gone =
                    selection.length > 0 ? selection : codePointBefore(text, selection.location);
                // E.g. "ab" with the caret at 2 gives "a" with the caret at 1.
                setLine(QString(text).remove(gone.location, gone.length), {gone.location, 0});
            }
        }
    } else {
        // A face code becomes its face name, which replaces the selection: "hi" with {1, 1} and a
        // 4-character name gives "h" plus the name, with the caret at 5.
        const QString name = VeskEmojHelper::decodeEmojCodeToChineseWithText(*face);
        setLine(QString(text).replace(selection.location, selection.length, name),
                {selection.location + int(name.size()), 0});
        // Scrolls to the last line so the inserted name is in view.
        inputTextView_->setContentOffset(
            {0, inputTextView_->contentSize().height - inputTextView_->bounds().height()}, true);
    }
    // Runs on every path, even when the delete removed nothing.
    lineDidChange();
}
