// What the text field and the text view share as editable text (both derive from it): a selection
// that remembers its anchor, the editing keys of a desktop keyboard, the clipboards, the mouse, text
// being composed by an input method, and the blinking caret. Every change a person makes this way (Delete,
// cut, paste, a commit) takes the input's one typed path: the delegate's should-change, then the change and
// its reports, exactly as a typed key does; carets, selections and ranges count UTF-16 units. Setting the
// text or the selection from code asks no delegate. Main thread only.
//
// The desktop's ways, as the window and its host hand them on:
// - Left and Right move by a character as the user sees it (a surrogate pair, a base with its marks,
//   a line-end pair), Ctrl with them by a word; Up and Down by a line (a one-line input: to its ends),
//   Home and End to the line's ends, Ctrl+Home and Ctrl+End to the text's. With a selection, Left and
//   Right stop at its start and end. Shift with any of them moves the selection's active end and keeps
//   its anchor.
// - Backspace and Delete remove the selection, else the character before or after the caret; Ctrl
//   with them the word. Ctrl+A selects everything; Ctrl+C and Ctrl+X copy and cut the selection to the
//   clipboard, Ctrl+V replaces it with the clipboard's text. A secure input keeps its text off every
//   clipboard.
// - Ctrl+Z takes back the last change made here, Ctrl+Shift+Z makes it again, each on the typed path.
//   A run of typing is one step, as is a run of Backspace or of Delete; text set from code cannot be
//   taken back (the steps before it are forgotten).
// - A mouse press puts the caret under the pointer (beginning editing first), a drag selects from
//   there, a double click selects the word; a selection made this way or by Shift sets the X
//   selection, which a middle click pastes.
// - Text an input method composes shows underlined at the caret but is not yet part of the text; its
//   commit comes as typed text. Composing over a selection first removes the selection, as typing does.
#pragma once

#include "Font.h"
#include "Keyboard.h"
#include "TextLayout.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {

// Where a caret goes from where it stands.
enum class TextMotion {
    CharacterBackward,
    CharacterForward,
    // Over any spaces, then to the far side of the word there (a Chinese character, like a mark of
    // punctuation, is a word of its own).
    WordBackward,
    WordForward,
    LineStart,
    LineEnd,
    LineUp,
    LineDown,
    DocumentStart,
    DocumentEnd,
};

class EditableText : public TextInput {
  public:
    // Half a blink of the caret: lit for this long, then dark for as long, on the app's clock.
    static constexpr double kCaretBlinkInterval = 0.5;

    ~EditableText() override;

    // --- what each input provides ---
    virtual QString text() const = 0;
    virtual Font font() const = 0;
    virtual TextRange selectedRange() const = 0;
    virtual void setSelectedRange(TextRange range) = 0;
    // The caret's box before `index` of the text, in the input's bounds coordinates.
    virtual Rect caretRect(int index) const = 0;
    // The caret as it stands for the person typing: at the selection's active end, or inside the text
    // being composed (where an input method puts its candidate window).
    virtual Rect insertionRect() const = 0;
    // The caret position nearest to a point of the input's bounds.
    virtual int closestPosition(Point point) const = 0;
    // Where the caret goes from `index` (the default knows one line: its ends are the text's ends).
    virtual int positionFrom(int index, TextMotion motion) const;
    // The word at `index`, or the run of spaces there: what a double click selects.
    virtual TextRange wordRange(int index) const;

    // --- editing, as keys and the mouse ask for it ---
    bool performEditingKey(QKeySequence::StandardKey key) override;
    void cut() override;
    void copy();
    void paste();
    void selectAll();
    // The selection, else the character after the caret.
    void deleteForward();
    // Takes back the last change a person made (or makes again the last one taken back); false when
    // there is none, while text is being composed, or when the delegate refuses.
    bool undo();
    bool redo();
    bool canUndo() const { return !undoSteps_.empty(); }
    bool canRedo() const { return !redoSteps_.empty(); }
    // The selection's anchor: where Shift and a drag extend it from.
    int selectionAnchor() const;
    // A middle click at a point of the input's bounds: editing begins, and the X selection goes in
    // under the pointer.
    void pasteSelectionAt(Point point);

    // Whether the text may leave the input, for the clipboards and input methods (not in secure entry).
    bool sharesText() const { return !keepsTextPrivate(); }

    // --- input methods ---
    // Whether an input method may compose here: not in secure entry, nor on a number pad.
    bool acceptsInputMethod() const;
    QString markedText() const { return marked_; }
    // Where the input method's cursor stands inside the marked text.
    int markedCursor() const { return markedCursor_; }
    void setMarkedText(const QString& text, int cursor);
    // Drops the marked text (a commit, when there is one, comes as typed text).
    void unmarkText();

    // --- the caret ---
    // Whether the caret is lit now (it blinks while editing); it is lit again whenever it moves or the
    // text changes.
    bool isCaretLit() const { return caretLit_; }

  protected:
    EditableText() = default;

    // A change the person makes: offered to the delegate, applied, reported; false when refused.
    virtual bool change(TextRange range, const QString& replacement) = 0;
    virtual bool canChangeText() const = 0;
    // True for secure entry: the text stays off every clipboard and input method.
    virtual bool keepsTextPrivate() const { return false; }
    // Scrolls as little as needed to show the caret at `index`.
    virtual void revealPosition(int /*index*/) {}
    virtual void markedTextDidChange() {}

    // Called by the input after it applied a change a person made: `removed` gave way to `inserted`
    // at `location`. Kept for undo.
    void changeApplied(int location, const QString& removed, const QString& inserted);
    // Called by the input when code sets its text: the changes before cannot be taken back.
    void forgetChanges();

    // Called by the input as editing begins and ends, and as its caret moves or its text changes.
    void editingDidBegin();
    void editingDidEnd();
    void caretDidMove();

    // The mouse, for the input's touch handling (touches of Touch::Type::Pointer). A press begins
    // editing when it has not begun (false when it cannot) and places the caret, or selects the word
    // on a double click; a drag selects from there up to the pointer.
    bool pointerPressed(const Touch& touch);
    void pointerDragged(const Touch& touch);
    void pointerReleased();
    bool isSelectingWithPointer() const { return pointerAnchor_ >= 0; }

    // Makes the selection from `anchor` to `active`, as a person does (`active` is shown).
    void select(int anchor, int active);

  private:
    View* asView() const;
    void moveCaret(TextMotion motion, bool extends);
    void deleteTo(TextMotion motion);
    void selectionMadeByPerson();
    void redrawCaret();
    // One change to take back: `inserted` stands at `location` where `removed` stood.
    struct Step {
        int location = 0;
        QString removed, inserted;
    };
    bool replay(std::vector<Step>& from, std::vector<Step>& to, bool backwards);

    TextRange remembered_;  // the selection as last made here, and its anchor
    int anchor_ = 0;
    QString marked_;
    int markedCursor_ = 0;
    int pointerAnchor_ = -1;
    bool caretLit_ = true;
    std::shared_ptr<platform::Timer> blink_;
    std::vector<Step> undoSteps_;
    std::vector<Step> redoSteps_;
    bool replaying_ = false;
    std::uint64_t history_ = 0;  // counts the times the steps were forgotten
};

// The X selection: what a person last selected, pasted by a middle click. Where the platform has no
// such clipboard (offscreen, some Wayland sessions), the app keeps it itself, so that a middle click
// still pastes what was selected in the app.
class PrimarySelection {
  public:
    static QString text();
    static void setText(const QString& text);
};

}  // namespace ui
