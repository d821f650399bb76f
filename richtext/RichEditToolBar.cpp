/*
 * Builds the input bar's row: a face button at the right end and the text line beside it. A tap on
 * the button switches between the system keyboard and the face keyboard. initWithFrame constructs
 * the bar and calls setUp before handing it out. The button's action holds the bar only weakly, so
 * a tap after the bar is gone does nothing. Each change of the line is passed to the delegate with
 * the line's full text.
 */
#include "richtext/RichEditToolBar.h"

const QStringList RichEditToolBar::kPresentedTrackedScreens = {
    QStringLiteral("AddDynamicViewController"), QStringLiteral("ForwardDynamicViewController"),
    QStringLiteral("AddMsgViewController"), QStringLiteral("AddCommentOnStockViewController")};
const QStringList RichEditToolBar::kPushedTrackedScreens = {QStringLiteral("DynamicDetailViewController")};

namespace {
constexpr double kFaceButtonSize = 36;
}  // namespace

std::shared_ptr<RichEditToolBar> RichEditToolBar::initWithFrame(ui::Rect frame, bool hideInputView) {
    auto bar = std::make_shared<RichEditToolBar>(frame, hideInputView);
    bar->setUp();
    return bar;
}

RichEditToolBar::RichEditToolBar(ui::Rect frame, bool hideInputView)
    : MessageInputBar(frame), hideInputView_(hideInputView) {}

void RichEditToolBar::setUpRow(double w) {
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The button's x is the row width less one bar height, so it keeps to the right edge; the
    // line's width of w - 53.5 leaves room for it.
    faceButton_ =
        std::make_shared<ui::Button>(ui::Rect{w - defaultHeight(), 5, kFaceButtonSize, kFaceButtonSize});
    faceButton_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleTopMargin);
    faceButton_->setImage(ui::Image::named(QStringLiteral("chatBar_face")));
    faceButton_->setImage(ui::Image::named(QStringLiteral("chatBar_faceSelected")),
                          ui::ControlStateHighlighted);
    faceButton_->setImage(ui::Image::named(QStringLiteral("chatBar_keyboard")), ui::ControlStateSelected);
    // The selected image is the keyboard: while selected, the face keyboard is up and the button
    // offers the system keyboard back.
    faceButton_->setTag(1);
    faceButton_->addTarget(
        [weak](ui::Control&) {
            if (auto bar = std::static_pointer_cast<RichEditToolBar>(weak.lock())) bar->buttonAction();
        },
        ui::ControlEventTouchUpInside);

    makeInputTextView({6, 5, w - 53.5, 36}, QString());
    inputTextView_->setEnablesReturnKeyAutomatically(false);
    makeFaceView(w, hiddenSendButton_);

    toolbarView_->addSubview(faceButton_);
    toolbarView_->addSubview(inputTextView_);
    // The line is added first and hidden afterwards, so a hidden line is still in the row and
    // keeps its text and caret.
    inputTextView_->setHidden(hideInputView_);
}

bool RichEditToolBar::tracksKeyboard() const {
    return rootTopIsOneOf(kPushedTrackedScreens) || presentedTopIsOneOf(kPresentedTrackedScreens);
}

void RichEditToolBar::deselectPanelButtons() {
    if (faceButton_) faceButton_->setSelected(false);
}

void RichEditToolBar::lineDidChange() {
    MessageInputBar::lineDidChange();
    if (auto d = delegate()) d->inputTextViewDidChanged(inputTextView_->text());
}

void RichEditToolBar::buttonAction() {
    // The button's state is flipped before it is read, so the branch below follows the state after
    // the tap.
    setIsSelectFace();
    faceButton_->setSelected(!faceButton_->isSelected());
    if (faceButton_->isSelected()) {
        // Leaving the keyboard here and telling the delegate lets the editor's own text view give
        // up focus as well, before the face keyboard is shown.
        inputTextView_->resignFirstResponder();
        if (auto d = delegate()) d->richEditViewResignFirstResponse();
        willShowBottomView(faceView_);
        updateFaceSendButton();
    } else {
        inputTextView_->becomeFirstResponder();
        if (auto d = delegate()) d->richEditViewBecomeFirstResponse();
    }
}
