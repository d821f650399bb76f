// A scrolling view of editable multi-line text: a scroll view whose content is the laid-out text, so
// that drags, flings, insets and scroll-to-top follow the scroll view's rules. The text lives in a
// QTextDocument edited through QTextCursor; carets, selections and ranges count UTF-16 units. Every
// change a person makes (typing, Return, Backspace, Delete, cut, paste, an input method's commit) goes
// through the delegate's should-change, then the change, did-change-selection, did-change and the
// text-did-change notification; a change removes the selection it replaces and leaves the caret after
// what it put in. Setting the text from code calls no delegate and posts nothing; setting the
// selection tells only did-change-selection. The desktop's editing keys, mouse, clipboards and input
// methods are those of EditableText: Up and Down keep to the column they started from, Home and End
// go to the ends of the line as wrapped, and the mouse selects where a finger scrolls (the wheel
// scrolls). Held by std::shared_ptr like every view; main thread only.
#pragma once

#include "EditableText.h"
#include "Keyboard.h"
#include "ScrollView.h"
#include "TextLayout.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <memory>

class QTextBlock;
class QTextDocument;

namespace ui {

class TextView;

// Also the text view's scroll-view delegate, as on the platform.
class TextViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, TextRange /*range*/, const QString& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

// Posted with the text view as sender.
inline const QString kTextViewTextDidBeginEditingNotification =
    QStringLiteral("UITextViewTextDidBeginEditingNotification");
inline const QString kTextViewTextDidChangeNotification =
    QStringLiteral("UITextViewTextDidChangeNotification");
inline const QString kTextViewTextDidEndEditingNotification =
    QStringLiteral("UITextViewTextDidEndEditingNotification");

class TextView : public ScrollView, public EditableText {
  public:
    explicit TextView(Rect frame = {});
    ~TextView() override;

    // --- text ---
    QString text() const override { return text_; }
    // Replaces the text and puts the caret at its end; no delegate call, no notification.
    virtual void setText(const QString& text);
    AttributedString attributedText() const;
    virtual void setAttributedText(const AttributedString& text);
    Font font() const override { return font_; }
    virtual void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    virtual void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    virtual void setTextAlignment(TextAlignment alignment);
    // Clamped to the text; tells the delegate when it changes.
    TextRange selectedRange() const override { return selectedRange_; }
    void setSelectedRange(TextRange range) override;
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    // Space around the text inside the view: 8 above and below, 5 on each side.
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets insets);
    double lineFragmentPadding() const { return lineFragmentPadding_; }
    // Kept for callers that turn it off; layout here is always complete.
    bool allowsNonContiguousLayout() const { return allowsNonContiguousLayout_; }
    void setAllowsNonContiguousLayout(bool on) { allowsNonContiguousLayout_ = on; }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    // --- scrolling: the content is the text between the container insets, as wide as the view ---
    // Scrolls as little as needed to show the range's end.
    void scrollRangeToVisible(TextRange range);
    // The caret's box before `index`, in this view's bounds coordinates.
    Rect caretRect(int index) const override;
    Rect insertionRect() const override;
    int closestPosition(Point point) const override;
    int positionFrom(int index, TextMotion motion) const override;

    // --- keys (the window's KeyInput; tests type through these too) ---
    void insertText(const QString& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.isEmpty(); }

    // --- view ---
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // A view that grows past the end of its text does not keep it scrolled out of sight.
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;
    QString shownText() const override { return text_; }
    // A finger's tap places the caret (beginning editing first) and its drag is the scroll view's;
    // in an editable view the mouse places the caret at its press and selects as it drags.
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    // No recogniser begins while the mouse selects.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    // The text is drawn at the offset, and wraps again when the width changes.
    void visibleAreaDidChange(const Rect& area) override;

    // Offers the change to the delegate, applies it and reports it; false when it was refused.
    bool change(TextRange range, const QString& replacement) override;
    bool canChangeText() const override { return editable_; }
    void revealPosition(int index) override;
    void markedTextDidChange() override;

  private:
    void applyChange(TextRange range, const QString& replacement);
    void layOutToWidth() const;
    Rect caretInBlock(const QTextBlock& block, int position) const;
    QTextCharFormat plainFormat() const;
    void restyleAll();
    void updateContentSize();
    double textWidth() const;

    std::unique_ptr<QTextDocument> document_;
    QString text_;  // the text exactly as given; the document mirrors it unit for unit
    bool attributed_ = false;
    Font font_ = Font(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    TextRange selectedRange_;
    bool editable_ = true;
    EdgeInsets textContainerInset_{8, 0, 8, 0};
    double lineFragmentPadding_ = 5;
    bool allowsNonContiguousLayout_ = true;
    std::weak_ptr<TextViewDelegate> delegate_;
    Point touchStart_;
    bool tapping_ = false;
    bool destroying_ = false;
    mutable QTextCursor lineCursor_;  // keeps its column over a run of Up and Down
};

}  // namespace ui
