// The multi-line editor of the composing screens: a large text view with a placeholder label, and an
// input bar docked at the bottom of the screen with its own line hidden. The bar gives the face
// button and the face keyboard; the editor keeps the bar's hidden line equal to its own text and
// caret, so that a face picked on the face keyboard lands at the caret of the large text view as a
// face name. The composer reads textView()'s text when the user sends. Made with
// initWithRichEditFrame; the composer adds the editor and editToolBar() to its view. Held by
// std::shared_ptr; main thread only.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "richtext/RichEditToolBar.h"

#include <memory>

class RichEditViewDelegate {
  public:
    virtual ~RichEditViewDelegate() = default;
    // The bar sent: a text with face codes.
    virtual void sendEncodeEmojiText(const QString& /*text*/) {}
};

class RichEditView : public ui::View, public ui::TextViewDelegate, public FennMessageToolBarDelegate {
  public:
    static std::shared_ptr<RichEditView> initWithRichEditFrame(ui::Rect frame, bool hideToolBarInputView);

    // The large text view; made on first use.
    const std::shared_ptr<ui::TextView>& textView();
    // Made on first use, in the text view's font of that moment.
    const std::shared_ptr<ui::Label>& placeHolderLabel();
    // The docked bar: made on first use at the bottom of the screen; the composer adds it to its view.
    const std::shared_ptr<RichEditToolBar>& editToolBar();
    // The text view's system font of that size, and the placeholder label's text.
    void setInputTextFontSize(double size, const QString& placeHolder);
    // Not kept alive by the editor.
    void setDelegate(std::weak_ptr<RichEditViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The screen that shows the editor, found up the view tree when first needed.
    std::shared_ptr<ui::ViewController> parentVC();
    bool hideToolBarInputView() const { return hideToolBarInputView_; }

    // The large text view's.
    bool textViewShouldBeginEditing(ui::TextView& textView) override;
    // Backspace after a face name takes the name whole, as in the bar's line.
    bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                 const QString& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidChangeSelection(ui::TextView& textView) override;

    // The bar's.
    bool takesSentText() const override { return true; }
    void didSendText(const QString& text) override;
    void didChangeFrameToHeight(double height, const KeyboardInfo& keyboardInfo) override;
    void richEditViewBecomeFirstResponse() override;
    void richEditViewResignFirstResponse() override;
    void inputTextViewDidChanged(const QString& text) override;

    // Use initWithRichEditFrame.
    RichEditView(ui::Rect frame, bool hideToolBarInputView);

  private:
    // The text view's text changed, by typing or by a screen setting it: the placeholder and the bar's
    // line follow.
    void textDidChange();
    // The placeholder shows while there is neither text nor text being composed.
    void updatePlaceHolder();
    void syncLine();

    bool hideToolBarInputView_;
    double editWidth_;
    double editHeight_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> placeHolderLabel_;
    std::shared_ptr<RichEditToolBar> editToolBar_;
    std::weak_ptr<RichEditViewDelegate> delegate_;
    std::weak_ptr<ui::ViewController> parentVC_;
};
