// A one-line text input: text or a grey placeholder, secure entry as dots, a left view, a background
// image, and the keyboard traits. A tap makes it first responder; typing goes through the delegate's
// should-change, then the editing-changed event and the text-did-change notification; Return asks
// the delegate whether to return. Setting the text from code tells no one. The text lives in a
// QTextDocument edited through QTextCursor; ranges count UTF-16 units.
// Handles its own touches and events until it moves onto the control base. Held by std::shared_ptr;
// main thread only.
#pragma once

#include "Image.h"
#include "Keyboard.h"
#include "TextLayout.h"
#include "View.h"

#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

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

class TextField : public View, public TextInput {
  public:
    // The editing events a control sends; Return sends EditingDidEndOnExit, and a field with targets
    // for it then ends editing.
    enum class Event { EditingDidBegin, EditingChanged, EditingDidEnd, EditingDidEndOnExit };
    using Action = std::function<void(TextField&)>;

    explicit TextField(Rect frame = {});
    ~TextField() override;

    QString text() const { return text_; }
    // Replaces the text and puts the caret at its end; no delegate call, event or notification.
    void setText(const QString& text);
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    Font font() const { return font_; }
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
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isEditing() const { return isFirstResponder(); }
    TextRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(TextRange range);

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    void addTarget(Event event, Action action);
    bool hasTargets(Event event) const;
    void sendActions(Event event);

    // Where the text goes, while shown and while edited; subclasses move it.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;

    // --- keys ---
    void insertText(const QString& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.isEmpty(); }
    void cut() override;

    // --- view ---
    bool canBecomeFirstResponder() const override { return enabled_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void draw(QPainter& painter, const Rect& rect) override;
    // The text, as dots when secure, or the placeholder while the text is empty.
    QString shownText() const override;
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    bool change(TextRange range, const QString& replacement);
    // The text as drawn (dots when secure, line ends as spaces) and the drawn index of a text index.
    QString displayText() const;
    int displayIndex(int index) const;
    int textIndex(int displayIndex) const;
    void updateLeftView();
    double scrollFor(const Rect& area, double textWidth, double caretX) const;

    std::unique_ptr<QTextDocument> document_;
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
    bool enabled_ = true;
    TextRange selectedRange_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    std::vector<std::pair<Event, Action>> targets_;
    bool touchInside_ = false;
    bool destroying_ = false;
};

}  // namespace ui
