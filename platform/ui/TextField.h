// A one-line text input: text or a grey placeholder, secure entry as dots, a left view, a background
// image, and the keyboard traits. A tap makes it first responder; typing goes through the delegate's
// should-change, then the editing-changed control event and the text-did-change notification; Return
// asks the delegate whether to return. Setting the text or the selection from code tells no one.
// Ranges count UTF-16 units. While edited, the line slides sideways as little as needed to keep the
// caret in view, so that a click in a long line finds the text where it was. The desktop's editing
// keys, mouse, clipboards and input methods are those of EditableText; a secure field keeps its text
// off the clipboards and moves over its words as over one. Held by std::shared_ptr; main thread only.
#pragma once

#include "Control.h"
#include "EditableText.h"
#include "Image.h"
#include "Keyboard.h"
#include "TextLayout.h"

#include <memory>

namespace ui {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange /*range*/,
                                               const QString& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// Posted with the text field as sender.
inline const QString kTextFieldTextDidBeginEditingNotification =
    QStringLiteral("UITextFieldTextDidBeginEditingNotification");
inline const QString kTextFieldTextDidChangeNotification =
    QStringLiteral("UITextFieldTextDidChangeNotification");
inline const QString kTextFieldTextDidEndEditingNotification =
    QStringLiteral("UITextFieldTextDidEndEditingNotification");

enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// The control events of editing: ControlEventEditingDidBegin and ControlEventEditingDidEnd as the field
// becomes and stops being first responder, ControlEventEditingChanged after each typed change, and
// ControlEventEditingDidEndOnExit for Return; a field with targets for that last one then ends editing.
class TextField : public Control, public EditableText {
  public:
    explicit TextField(Rect frame = {});
    ~TextField() override;

    QString text() const override { return text_; }
    // Replaces the text and puts the caret at its end; no delegate call, event or notification.
    void setText(const QString& text);
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    Font font() const override { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    // Drawn stretched over the bounds, under the text.
    Image background() const { return background_; }
    void setBackground(const Image& image);
    // A field disabled while edited stops editing.
    void setEnabled(bool enabled) override;
    bool isEditing() const { return isFirstResponder(); }
    TextRange selectedRange() const override { return selectedRange_; }
    // Clamped to the text; tells no one.
    void setSelectedRange(TextRange range) override;

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Where the text goes, while shown and while edited; subclasses move it.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;

    // --- keys ---
    void insertText(const QString& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.isEmpty(); }

    // --- editing geometry (bounds coordinates, the line as edited) ---
    Rect caretRect(int index) const override;
    Rect insertionRect() const override;
    int closestPosition(Point point) const override;
    int positionFrom(int index, TextMotion motion) const override;
    TextRange wordRange(int index) const override;

    // --- view ---
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;
    // The text, as dots when secure, or the placeholder while the text is empty.
    QString shownText() const override;
    // A tap recogniser around the field may take a tap on it (the control base keeps taps only for
    // buttons and the like); while the mouse selects in the field, no recogniser around it begins.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    // The field looks the same in every control state.
    void stateDidChange() override {}
    // A finger's tap that lifts inside begins editing, or moves the caret in the field being edited;
    // the mouse places the caret at its press and selects as it drags.
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch* touch) override;
    void cancelTracking() override;

    bool change(TextRange range, const QString& replacement) override;
    bool canChangeText() const override { return isEnabled(); }
    bool keepsTextPrivate() const override { return secure_; }
    void revealPosition(int index) override;
    void markedTextDidChange() override;

  private:
    // The text as drawn (dots when secure, line ends as spaces) and the drawn index of a text index.
    QString displayText() const;
    int displayIndex(int index) const;
    int textIndex(int displayIndex) const;
    // The line as edited: the drawn text with any marked text at the caret, and where an index of the
    // text stands in it.
    QString editedLine() const;
    int editedIndex(int index) const;
    Rect editingArea() const;
    // Where the edited line of this width starts in `area`, as it is scrolled now.
    double lineStart(double lineWidth, const Rect& area) const;
    Rect caretAt(int editedIndex) const;
    void revealEdited(int editedIndex);
    void updateLeftView();

    QString text_;
    QString placeholder_;
    Font font_ = Font(12);
    Color textColor_ = Color::blackColor();
    Color placeholderColor_ = Color::rgb(199, 199, 205);
    TextAlignment alignment_ = TextAlignment::Left;
    bool secure_ = false;
    ViewPtr leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    Image background_;
    TextRange selectedRange_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool destroying_ = false;
    double scroll_ = 0;  // how far the edited line has slid left
};

}  // namespace ui
