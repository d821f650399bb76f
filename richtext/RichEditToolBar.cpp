#include "richtext/RichEditToolBar.h"

#include "frame/AppDelegate.h"
#include "frame/SystemVersion.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "richtext/VeskEmojHelper.h"
#include "views/ViewAddBorder.h"

#include <cmath>

const QStringList RichEditToolBar::kPresentedTrackedScreens = {
    QStringLiteral("AddDynamicViewController"), QStringLiteral("ForwardDynamicViewController")};
const QStringList RichEditToolBar::kPushedTrackedScreens = {QStringLiteral("DynamicDetailViewController")};

namespace {

constexpr double kRowHeight = 46;
constexpr double kFaceButtonSize = 36;

KeyboardInfo defaultKeyboardInfo() {
    return {{ui::kKeyboardAnimationDurationUserInfoKey, ui::Keyboard::kAnimationDuration},
            {ui::kKeyboardAnimationCurveUserInfoKey, ui::Keyboard::kAnimationCurve}};
}

// The code point before the caret: both halves of a surrogate pair, never half of one.
ui::TextRange codePointBefore(const QString& text, int caret) {
    if (caret <= 0) return {0, 0};
    const bool pair = caret >= 2 && text[caret - 1].isLowSurrogate() && text[caret - 2].isHighSurrogate();
    return pair ? ui::TextRange{caret - 2, 2} : ui::TextRange{caret - 1, 1};
}

}  // namespace

void animateAlongKeyboard(const KeyboardInfo& keyboardInfo, const std::function<void()>& changes) {
    const double duration =
        keyboardInfo.value(ui::kKeyboardAnimationDurationUserInfoKey, ui::Keyboard::kAnimationDuration)
            .toDouble();
    ui::AnimationOptions options;
    options.curve =
        keyboardInfo.value(ui::kKeyboardAnimationCurveUserInfoKey, ui::Keyboard::kAnimationCurve).toInt();
    ui::Animation::animate(duration, changes, {}, options);
}

std::shared_ptr<RichEditToolBar> RichEditToolBar::initWithFrame(ui::Rect frame, bool hideInputView) {
    auto bar = std::make_shared<RichEditToolBar>(frame, hideInputView);
    bar->setUp();
    return bar;
}

RichEditToolBar::RichEditToolBar(ui::Rect frame, bool hideInputView)
    : ui::View({frame.x(), frame.y(), frame.width(), std::max(frame.height(), kRowHeight)}),
      hideInputView_(hideInputView) {}

RichEditToolBar::~RichEditToolBar() {
    if (inputTextView_) inputTextView_->setDelegate({});
}

void RichEditToolBar::setFrame(const ui::Rect& frame) {
    ui::View::setFrame({frame.x(), frame.y(), frame.width(), std::max(frame.height(), kRowHeight)});
}

void RichEditToolBar::setUp() {
    setBackgroundColor(ui::Color::clear());
    version_ = app_frame::systemVersionNumber();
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

    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ui::kKeyboardWillChangeFrameNotification,
        [weak](const platform::Notification& n) {
            if (auto self = std::static_pointer_cast<RichEditToolBar>(weak.lock()))
                self->keyboardWillChangeFrame(n.userInfo);
        });
}

void RichEditToolBar::willMoveToSuperview(ui::View* newSuperview) {
    if (newSuperview) setUpRow();
}

// The row's controls, made when the bar first goes into a view, at the bar's width then.
void RichEditToolBar::setUpRow() {
    if (rowBuilt_) return;
    rowBuilt_ = true;
    const double w = bounds().width();
    toolbarView_->setBackgroundColor(ui::Color::clear());
    auto self = std::static_pointer_cast<RichEditToolBar>(shared_from_this());
    std::weak_ptr<ui::View> weak = self;

    faceButton_ = std::make_shared<ui::Button>(ui::Rect{w - kRowHeight, 5, kFaceButtonSize, kFaceButtonSize});
    faceButton_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    faceButton_->setImage(ui::Image::named(QStringLiteral("chatBar_face")));
    faceButton_->setImage(ui::Image::named(QStringLiteral("chatBar_faceSelected")),
                          ui::ControlStateHighlighted);
    faceButton_->setImage(ui::Image::named(QStringLiteral("chatBar_keyboard")), ui::ControlStateSelected);
    faceButton_->setTag(1);
    faceButton_->addTarget(
        [weak](ui::Control&) {
            if (auto bar = std::static_pointer_cast<RichEditToolBar>(weak.lock())) bar->buttonAction();
        },
        ui::ControlEventTouchUpInside);

    inputTextView_ = DornMessageTextView::initWithFrame({6, 5, w - 53.5, 36});
    inputTextView_->setAutoresizingMask(ui::FlexibleHeight);
    inputTextView_->setScrollEnabled(true);
    inputTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
    inputTextView_->setEnablesReturnKeyAutomatically(false);
    inputTextView_->setPlaceHolder(QString());
    if (version_ >= 7) inputTextView_->setAllowsNonContiguousLayout(false);
    inputTextView_->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
    inputTextView_->setBackgroundColor(ui::Color::clear());
    inputTextView_->layer().setBorderColor(ui::Color::white(0.8));
    inputTextView_->layer().setBorderWidth(0.65);
    inputTextView_->layer().setCornerRadius(6);
    previousTextViewContentHeight_ = getTextViewContentH(*inputTextView_);

    if (!faceView_) {
        faceView_ = FennFaceView::initWithFrame({0, kRowHeight, w, kFaceKeyboardHeight});
        faceView_->setHiddenSendButton(hiddenSendButton_);
        faceView_->setDelegate(std::weak_ptr<FennFaceDelegate>(self));
        ViewAddBorder::addTopBorderWithColor(*faceView_, ui::Color::rgb(200, 199, 204), 0.5);
        faceView_->setBackgroundColor(ui::Color::rgb(247, 247, 247));
        faceView_->setAutoresizingMask(ui::FlexibleTopMargin);
    }

    toolbarView_->addSubview(faceButton_);
    toolbarView_->addSubview(inputTextView_);
    inputTextView_->setHidden(hideInputView_);
}

void RichEditToolBar::setMaxTextInputViewHeight(double height) {
    maxTextInputViewHeight_ = std::min(height, kMaxTextInputViewHeight);
}

void RichEditToolBar::setBackgroundImage(const ui::Image& image) {
    backgroundImageView_->setImage(image);
}

void RichEditToolBar::setToolbarBackgroundImage(const ui::Image& image) {
    toolbarBackgroundImageView_->setImage(image);
}

// --- heights --------------------------------------------------------------------------------------

double RichEditToolBar::getTextViewContentH(const ui::TextView& textView) const {
    if (version_ >= 7) return std::ceil(textView.sizeThatFits(textView.frame().size).height);
    return textView.contentSize().height;
}

void RichEditToolBar::willShowBottomHeight(double height, bool animated) {
    const double rowHeight = toolbarView_->frame().height();
    const double to = rowHeight + height;
    if (height == 0 && frame().height() == rowHeight) return;
    isShowButtomView_ = height != 0;
    const ui::Rect f = frame();
    auto apply = [this, f, to] { setFrame({f.x(), f.maxY() - to, f.width(), to}); };
    if (animated)
        animateAlongKeyboard(keyboardInfo_, apply);
    else
        apply();
    const KeyboardInfo info = keyboardInfo_;
    if (auto d = delegate()) d->isInputViewEditing(isShowButtomView_, info);
    if (auto d = delegate()) d->didChangeFrameToHeight(to, info);
}

void RichEditToolBar::willShowBottomView(const std::shared_ptr<ui::View>& view) {
    if (view == activityButtomView_) return;
    if (view) {
        willShowBottomHeight(view->frame().height(), true);
        const ui::Rect f = view->frame();
        view->setFrame({f.x(), toolbarView_->frame().maxY(), f.width(), f.height()});
        addSubview(view);
    } else {
        willShowBottomHeight(0, true);
    }
    if (activityButtomView_) activityButtomView_->removeFromSuperview();
    activityButtomView_ = view;
}

void RichEditToolBar::willShowInputTextViewToHeight(double height) {
    height = std::min(std::max(height, kMinTextInputViewHeight), maxTextInputViewHeight_);
    if (height == previousTextViewContentHeight_) return;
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

bool RichEditToolBar::tracksKeyboard() const {
    const auto app = AppDelegate::shared();
    const auto root = app ? app->rootNavigationController() : nullptr;
    if (!root) return false;
    const auto top = root->topViewController();
    if (top && kPushedTrackedScreens.contains(top->className())) return true;
    const auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    const auto presentedTop = presented ? presented->topViewController() : nullptr;
    return presentedTop && kPresentedTrackedScreens.contains(presentedTop->className());
}

void RichEditToolBar::keyboardWillChangeFrame(const KeyboardInfo& info) {
    if (!tracksKeyboard()) return;
    keyboardInfo_ = info;
    const QRectF begin = info.value(ui::kKeyboardFrameBeginUserInfoKey).toRectF();
    const QRectF end = info.value(ui::kKeyboardFrameEndUserInfoKey).toRectF();
    const double screen = platform::Device::screenSize().height();
    if (begin.top() == screen) {
        // The keyboard rises: the space opens, and a panel under the row goes.
        willShowBottomHeight(end.height(), true);
        if (activityButtomView_) activityButtomView_->removeFromSuperview();
        activityButtomView_.reset();
    } else if (end.top() == screen) {
        // The keyboard leaves; after a face pick the face keyboard stays where it was.
        if (!isSelectFace_) willShowBottomHeight(0, true);
    } else {
        willShowBottomHeight(end.height(), false);
    }
}

bool RichEditToolBar::endEditing(bool force) {
    const bool ended = ui::View::endEditing(force);
    if (faceButton_) faceButton_->setSelected(false);
    willShowBottomView(nullptr);
    willShowBottomHeight(0, true);
    return ended;
}

// --- the line -------------------------------------------------------------------------------------

void RichEditToolBar::setLine(const QString& text, ui::TextRange selection) {
    inputTextView_->setText(text);
    inputTextView_->setSelectedRange(selection);
}

void RichEditToolBar::lineDidChange() {
    // A hidden line has nothing to show: the row keeps its height rather than open an empty band.
    if (!hideInputView_) willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_));
    faceView_->facialView()->sectionBar()->changeSendButtonState(inputTextView_->text());
    if (auto d = delegate()) d->inputTextViewDidChanged(inputTextView_->text());
}

bool RichEditToolBar::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                              const QString& replacement) {
    if (replacement == QLatin1String("\n")) {
        sendFace();
        return false;
    }
    // Backspace directly after a face name takes the name whole; a selection goes as it is.
    const FaceNameCut cut =
        cutFaceNameForChange(textView.text(), textView.selectedRange(), range, replacement);
    if (!cut.cut) return true;
    setLine(cut.text, cut.selection);
    lineDidChange();
    return false;
}

void RichEditToolBar::textViewDidChange(ui::TextView&) {
    lineDidChange();
}

bool RichEditToolBar::sendFace() {
    const QString line = inputTextView_->text();
    // A line of blanks has nothing to send.
    if (line.trimmed().isEmpty()) return false;
    auto d = delegate();
    if (!d || !d->takesSentText()) return false;
    const QString encoded = VeskEmojHelper::encodeEmojChineseToCodeWithText(line);
    // The line is emptied before the delegate hears of the send, so that what it puts into the line
    // stays there.
    inputTextView_->setText(QString());
    if (!hideInputView_) willShowInputTextViewToHeight(getTextViewContentH(*inputTextView_));
    d->didSendText(encoded);
    return false;
}

void RichEditToolBar::selectedFacialView(const std::optional<QString>& face, bool isDelete) {
    const QString text = inputTextView_->text();
    const ui::TextRange selection = inputTextView_->selectedRange();
    if (isDelete || !face) {
        if (!text.isEmpty()) {
            const FaceNameCut cut =
                selection.length > 0 ? FaceNameCut{} : cutFaceNameBeforeCaret(text, selection);
            if (cut.cut) {
                setLine(cut.text, cut.selection);
            } else {
                // The selection, else the one code point before the caret.
                const ui::TextRange gone =
                    selection.length > 0 ? selection : codePointBefore(text, selection.location);
                setLine(QString(text).remove(gone.location, gone.length), {gone.location, 0});
            }
        }
    } else {
        const QString name = VeskEmojHelper::decodeEmojCodeToChineseWithText(*face);
        setLine(QString(text).replace(selection.location, selection.length, name),
                {selection.location + int(name.size()), 0});
        inputTextView_->setContentOffset(
            {0, inputTextView_->contentSize().height - inputTextView_->bounds().height()}, true);
    }
    lineDidChange();
}

void RichEditToolBar::buttonAction() {
    isSelectFace_ = true;
    faceButton_->setSelected(!faceButton_->isSelected());
    if (faceButton_->isSelected()) {
        inputTextView_->resignFirstResponder();
        if (auto d = delegate()) d->richEditViewResignFirstResponse();
        willShowBottomView(faceView_);
        faceView_->facialView()->sectionBar()->changeSendButtonState(inputTextView_->text());
    } else {
        inputTextView_->becomeFirstResponder();
        if (auto d = delegate()) d->richEditViewBecomeFirstResponse();
    }
}
