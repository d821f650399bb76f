#include "richtext/RichEditView.h"

#include "frame/Style.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ViewController.h"
#include "richtext/VeskEmojHelper.h"
#include "views/ViewAddition.h"

#include <functional>

namespace {

// The large text view: a text set by a screen (a reply's quote, an emptied draft) is announced to the
// editor, so that the bar's hidden line and the placeholder follow it as they follow typing; so is
// text an input method composes, which the placeholder gives way to as well.
class EditorTextView : public ui::TextView {
  public:
    using ui::TextView::TextView;
    std::function<void()> textWasSet;
    std::function<void()> composingChanged;

    void setText(const QString& text) override {
        ui::TextView::setText(text);
        if (textWasSet) textWasSet();
    }
    void setAttributedText(const ui::AttributedString& text) override {
        ui::TextView::setAttributedText(text);
        if (textWasSet) textWasSet();
    }

  protected:
    void markedTextDidChange() override {
        ui::TextView::markedTextDidChange();
        if (composingChanged) composingChanged();
    }
};

}  // namespace

std::shared_ptr<RichEditView> RichEditView::initWithRichEditFrame(ui::Rect frame, bool hideToolBarInputView) {
    auto editor = std::make_shared<RichEditView>(frame, hideToolBarInputView);
    editor->parentVC();
    editor->addSubview(editor->textView());
    return editor;
}

RichEditView::RichEditView(ui::Rect frame, bool hideToolBarInputView)
    : ui::View(frame),
      hideToolBarInputView_(hideToolBarInputView),
      editWidth_(frame.width()),
      editHeight_(frame.height()) {}

const std::shared_ptr<ui::TextView>& RichEditView::textView() {
    if (!textView_) {
        auto view = std::make_shared<EditorTextView>(ui::Rect{10, 0, editWidth_ - 20, editHeight_});
        view->setBackgroundColor(Style::kPage);
        view->setDelegate(
            std::weak_ptr<ui::TextViewDelegate>(std::static_pointer_cast<RichEditView>(shared_from_this())));
        std::weak_ptr<ui::View> weak = weak_from_this();
        view->textWasSet = [weak] {
            if (auto self = std::static_pointer_cast<RichEditView>(weak.lock())) self->textDidChange();
        };
        view->composingChanged = [weak] {
            if (auto self = std::static_pointer_cast<RichEditView>(weak.lock())) self->updatePlaceHolder();
        };
        textView_ = view;
    }
    return textView_;
}

const std::shared_ptr<ui::Label>& RichEditView::placeHolderLabel() {
    if (!placeHolderLabel_) {
        placeHolderLabel_ = std::make_shared<ui::Label>(ui::Rect{18, 8, editWidth_ - 20, 20});
        placeHolderLabel_->setFont(textView()->font());
        placeHolderLabel_->setTextColor(Style::kPlaceholder);
        addSubview(placeHolderLabel_);
        updatePlaceHolder();
    }
    return placeHolderLabel_;
}

const std::shared_ptr<RichEditToolBar>& RichEditView::editToolBar() {
    if (!editToolBar_) {
        const QSizeF screen = platform::Device::screenSize();
        editToolBar_ = RichEditToolBar::initWithFrame({0, screen.height() - RichEditToolBar::defaultHeight(),
                                                       screen.width(), RichEditToolBar::defaultHeight()},
                                                      hideToolBarInputView_);
        editToolBar_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleRightMargin);
        editToolBar_->setDelegate(std::weak_ptr<FennMessageToolBarDelegate>(
            std::static_pointer_cast<RichEditView>(shared_from_this())));
    }
    return editToolBar_;
}

void RichEditView::setInputTextFontSize(double size, const QString& placeHolder) {
    textView()->setFont(ui::Font::systemFont(size));
    placeHolderLabel()->setText(placeHolder);
}

std::shared_ptr<ui::ViewController> RichEditView::parentVC() {
    if (auto stored = parentVC_.lock()) return stored;
    auto found = ViewAddition::viewController(*this);
    parentVC_ = found;
    return found;
}

// --- the large text view --------------------------------------------------------------------------

bool RichEditView::textViewShouldBeginEditing(ui::TextView&) {
    if (editToolBar_ && editToolBar_->faceButton()) editToolBar_->faceButton()->setSelected(false);
    return true;
}

bool RichEditView::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                           const QString& replacement) {
    const FaceNameCut cut =
        cutFaceNameForChange(textView.text(), textView.selectedRange(), range, replacement);
    if (!cut.cut) return true;
    textView.setText(cut.text);
    textView.setSelectedRange(cut.selection);
    return false;
}

void RichEditView::textViewDidChange(ui::TextView&) {
    textDidChange();
}

void RichEditView::textViewDidChangeSelection(ui::TextView&) {
    // The hidden line's caret follows, so that a face goes in where the user's caret is.
    if (editToolBar_ && editToolBar_->inputTextView())
        editToolBar_->inputTextView()->setSelectedRange(textView_->selectedRange());
}

void RichEditView::textDidChange() {
    updatePlaceHolder();
    syncLine();
}

void RichEditView::updatePlaceHolder() {
    if (placeHolderLabel_)
        placeHolderLabel_->setHidden(!textView()->text().isEmpty() || !textView()->markedText().isEmpty());
}

void RichEditView::syncLine() {
    const auto& line = editToolBar_ ? editToolBar_->inputTextView() : nullptr;
    if (!line) return;
    if (line->text() != textView_->text()) line->setText(textView_->text());
    line->setSelectedRange(textView_->selectedRange());
}

// --- the bar --------------------------------------------------------------------------------------

void RichEditView::inputTextViewDidChanged(const QString& text) {
    // A face picked or deleted on the face keyboard: the large text view takes the line's text, with
    // its caret where the line's is.
    const ui::TextRange caret = editToolBar_->inputTextView()->selectedRange();
    textView()->setText(text);
    textView_->setSelectedRange(caret);
}

void RichEditView::richEditViewResignFirstResponse() {
    textView()->resignFirstResponder();
}

void RichEditView::richEditViewBecomeFirstResponse() {
    textView()->becomeFirstResponder();
}

void RichEditView::didSendText(const QString& text) {
    if (auto d = delegate_.lock()) d->sendEncodeEmojiText(text);
    // The bar empties its line on a send; the large text view keeps what it shows unless the screen
    // took it, and the line follows the large text view.
    syncLine();
}

void RichEditView::didChangeFrameToHeight(double height, const KeyboardInfo& keyboardInfo) {
    const auto parent = parentVC();
    if (!parent) return;
    const double parentHeight = parent->view()->bounds().height();
    animateAlongKeyboard(keyboardInfo, [this, parentHeight, height] {
        const ui::Rect f = textView_->frame();
        textView_->setFrame({f.x(), f.y(), f.width(), parentHeight - height});
    });
}
