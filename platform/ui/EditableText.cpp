#include "EditableText.h"

#include "View.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

// How many changes an input keeps to take back.
constexpr std::size_t kUndoSteps = 100;

// The keys that move the caret (or, with Shift, the selection's active end), and those that delete
// as far as a motion goes.
enum class Edit { Move, Select, Delete };
struct MotionKey {
    QKeySequence::StandardKey key;
    TextMotion motion;
    Edit edit;
};

constexpr MotionKey kMotionKeys[] = {
    {QKeySequence::MoveToPreviousChar, TextMotion::CharacterBackward, Edit::Move},
    {QKeySequence::MoveToNextChar, TextMotion::CharacterForward, Edit::Move},
    {QKeySequence::MoveToPreviousWord, TextMotion::WordBackward, Edit::Move},
    {QKeySequence::MoveToNextWord, TextMotion::WordForward, Edit::Move},
    {QKeySequence::MoveToStartOfLine, TextMotion::LineStart, Edit::Move},
    {QKeySequence::MoveToEndOfLine, TextMotion::LineEnd, Edit::Move},
    {QKeySequence::MoveToPreviousLine, TextMotion::LineUp, Edit::Move},
    {QKeySequence::MoveToNextLine, TextMotion::LineDown, Edit::Move},
    {QKeySequence::MoveToStartOfDocument, TextMotion::DocumentStart, Edit::Move},
    {QKeySequence::MoveToEndOfDocument, TextMotion::DocumentEnd, Edit::Move},
    {QKeySequence::SelectPreviousChar, TextMotion::CharacterBackward, Edit::Select},
    {QKeySequence::SelectNextChar, TextMotion::CharacterForward, Edit::Select},
    {QKeySequence::SelectPreviousWord, TextMotion::WordBackward, Edit::Select},
    {QKeySequence::SelectNextWord, TextMotion::WordForward, Edit::Select},
    {QKeySequence::SelectStartOfLine, TextMotion::LineStart, Edit::Select},
    {QKeySequence::SelectEndOfLine, TextMotion::LineEnd, Edit::Select},
    {QKeySequence::SelectPreviousLine, TextMotion::LineUp, Edit::Select},
    {QKeySequence::SelectNextLine, TextMotion::LineDown, Edit::Select},
    {QKeySequence::SelectStartOfDocument, TextMotion::DocumentStart, Edit::Select},
    {QKeySequence::SelectEndOfDocument, TextMotion::DocumentEnd, Edit::Select},
    {QKeySequence::Delete, TextMotion::CharacterForward, Edit::Delete},
    {QKeySequence::DeleteStartOfWord, TextMotion::WordBackward, Edit::Delete},
    {QKeySequence::DeleteEndOfWord, TextMotion::WordForward, Edit::Delete},
};

bool backward(TextMotion motion) {
    return motion == TextMotion::CharacterBackward || motion == TextMotion::WordBackward ||
           motion == TextMotion::LineStart || motion == TextMotion::LineUp ||
           motion == TextMotion::DocumentStart;
}

QClipboard* clipboard() {
    return QGuiApplication::clipboard();
}

}  // namespace

EditableText::~EditableText() = default;

View* EditableText::asView() const {
    return dynamic_cast<View*>(const_cast<EditableText*>(this));
}

// --- positions ------------------------------------------------------------------------------------

int EditableText::positionFrom(int index, TextMotion motion) const {
    const QString t = text();
    const int size = int(t.size());
    index = std::clamp(index, 0, size);
    switch (motion) {
        case TextMotion::CharacterBackward:
        case TextMotion::CharacterForward: {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, t);
            graphemes.setPosition(index);
            const qsizetype to =
                backward(motion) ? graphemes.toPreviousBoundary() : graphemes.toNextBoundary();
            return to < 0 ? (backward(motion) ? 0 : size) : int(to);
        }
        case TextMotion::WordBackward:
        case TextMotion::WordForward: {
            // Over the spaces, then to the word's far side (a Chinese character is a word of its own,
            // as is a mark of punctuation).
            const bool back = backward(motion);
            int from = index;
            while (back ? from > 0 && t.at(from - 1).isSpace() : from < size && t.at(from).isSpace())
                from += back ? -1 : 1;
            if (from == (back ? 0 : size)) return from;
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, t);
            words.setPosition(from);
            const qsizetype to = back ? words.toPreviousBoundary() : words.toNextBoundary();
            return to < 0 ? (back ? 0 : size) : int(to);
        }
        default:
            return backward(motion) ? 0 : size;
    }
}

TextRange EditableText::wordRange(int index) const {
    const QString t = text();
    const int size = int(t.size());
    if (size == 0) return {};
    int at = std::clamp(index, 0, size);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, t);
    words.setPosition(at);
    // At the end of a word the word itself is meant, not the spaces after it.
    if (at == size || (at > 0 && words.isAtBoundary() && t.at(at).isSpace() && !t.at(at - 1).isSpace())) --at;
    words.setPosition(at);
    qsizetype start = words.isAtBoundary() ? at : words.toPreviousBoundary();
    words.setPosition(at);
    qsizetype end = words.toNextBoundary();
    if (start < 0) start = 0;
    if (end < 0) end = size;
    return {int(start), int(end - start)};
}

int EditableText::selectionAnchor() const {
    const TextRange selection = selectedRange();
    return selection == remembered_ ? anchor_ : selection.location;
}

// --- selecting ------------------------------------------------------------------------------------

void EditableText::select(int anchor, int active) {
    const int size = int(text().size());
    anchor = std::clamp(anchor, 0, size);
    active = std::clamp(active, 0, size);
    setSelectedRange({std::min(anchor, active), std::abs(active - anchor)});
    remembered_ = selectedRange();
    anchor_ = anchor;
    revealPosition(active);
    if (!isSelectingWithPointer()) selectionMadeByPerson();
}

void EditableText::selectionMadeByPerson() {
    const TextRange selection = selectedRange();
    if (selection.length > 0 && !keepsTextPrivate())
        PrimarySelection::setText(text().mid(selection.location, selection.length));
}

void EditableText::moveCaret(TextMotion motion, bool extends) {
    const TextRange selection = selectedRange();
    const int anchor = selectionAnchor();
    const int active = anchor == selection.location ? selection.end() : selection.location;
    if (!extends && selection.length > 0 &&
        (motion == TextMotion::CharacterBackward || motion == TextMotion::CharacterForward)) {
        const int edge = backward(motion) ? selection.location : selection.end();
        select(edge, edge);
        return;
    }
    const int to = positionFrom(active, motion);
    select(extends ? anchor : to, to);
}

void EditableText::selectAll() {
    select(0, int(text().size()));
}

// --- editing --------------------------------------------------------------------------------------

bool EditableText::performEditingKey(QKeySequence::StandardKey key) {
    for (const MotionKey& m : kMotionKeys) {
        if (m.key != key) continue;
        if (m.edit == Edit::Delete)
            deleteTo(m.motion);
        else
            moveCaret(m.motion, m.edit == Edit::Select);
        return true;
    }
    switch (key) {
        case QKeySequence::SelectAll:
            selectAll();
            return true;
        case QKeySequence::Copy:
            copy();
            return true;
        case QKeySequence::Cut:
            cut();
            return true;
        case QKeySequence::Paste:
            paste();
            return true;
        case QKeySequence::Backspace:
            deleteBackward();
            return true;
        case QKeySequence::Undo:
            undo();
            return true;
        case QKeySequence::Redo:
            redo();
            return true;
        default:
            return false;
    }
}

void EditableText::copy() {
    const TextRange selection = selectedRange();
    if (selection.length == 0 || keepsTextPrivate()) return;
    if (QClipboard* board = clipboard()) board->setText(text().mid(selection.location, selection.length));
}

void EditableText::cut() {
    const TextRange selection = selectedRange();
    if (selection.length == 0 || keepsTextPrivate() || !canChangeText()) return;
    copy();
    change(selection, QString());
}

void EditableText::paste() {
    const QString pasted = clipboard() ? clipboard()->text() : QString();
    if (pasted.isEmpty() || !canChangeText()) return;
    change(selectedRange(), pasted);
}

void EditableText::deleteForward() {
    deleteTo(TextMotion::CharacterForward);
}

void EditableText::deleteTo(TextMotion motion) {
    const TextRange selection = selectedRange();
    if (selection.length > 0) {
        change(selection, QString());
        return;
    }
    const int to = positionFrom(selection.location, motion);
    if (to != selection.location)
        change({std::min(to, selection.location), std::abs(to - selection.location)}, QString());
}

// --- undo -----------------------------------------------------------------------------------------

void EditableText::changeApplied(int location, const QString& removed, const QString& inserted) {
    if (replaying_) return;
    redoSteps_.clear();
    if (!undoSteps_.empty()) {
        Step& last = undoSteps_.back();
        const bool lastDeletes = last.inserted.isEmpty();
        // Typing on where the last typing ended, up to a line's end.
        if (removed.isEmpty() && !lastDeletes && !last.inserted.endsWith(u'\n') &&
            location == last.location + int(last.inserted.size())) {
            last.inserted += inserted;
            return;
        }
        // Backspace again just before what the last one took, or Delete again at the same place.
        if (inserted.isEmpty() && lastDeletes && location + int(removed.size()) == last.location) {
            last.location = location;
            last.removed.prepend(removed);
            return;
        }
        if (inserted.isEmpty() && lastDeletes && location == last.location) {
            last.removed += removed;
            return;
        }
    }
    undoSteps_.push_back({location, removed, inserted});
    if (undoSteps_.size() > kUndoSteps) undoSteps_.erase(undoSteps_.begin());
}

void EditableText::forgetChanges() {
    undoSteps_.clear();
    redoSteps_.clear();
    ++history_;
}

bool EditableText::undo() {
    return replay(undoSteps_, redoSteps_, true);
}

bool EditableText::redo() {
    return replay(redoSteps_, undoSteps_, false);
}

bool EditableText::replay(std::vector<Step>& from, std::vector<Step>& to, bool backwards) {
    if (from.empty() || !markedText().isEmpty() || !canChangeText()) return false;
    const Step step = from.back();
    const QString& now = backwards ? step.inserted : step.removed;
    const QString& then = backwards ? step.removed : step.inserted;
    // Text changed some other way meanwhile: the steps no longer fit it.
    if (text().mid(step.location, now.size()) != now) {
        forgetChanges();
        return false;
    }
    View* view = asView();
    auto keep = view ? view->weak_from_this().lock() : nullptr;
    const std::uint64_t history = history_;
    replaying_ = true;
    const bool applied = change({step.location, int(now.size())}, then);
    replaying_ = false;
    if (!applied || history != history_) return applied;
    from.pop_back();
    to.push_back(step);
    return true;
}

void EditableText::pasteSelectionAt(Point point) {
    View* view = asView();
    if (!view) return;
    auto keep = view->weak_from_this().lock();
    if (!view->isFirstResponder() && !view->becomeFirstResponder()) return;
    const QString pasted = PrimarySelection::text();
    const int index = closestPosition(point);
    select(index, index);
    if (!pasted.isEmpty() && canChangeText()) change({index, 0}, pasted);
}

// --- input methods --------------------------------------------------------------------------------

bool EditableText::acceptsInputMethod() const {
    return !keepsTextPrivate() && !Keyboard::isPad(keyboardType());
}

void EditableText::setMarkedText(const QString& text, int cursor) {
    if (!text.isEmpty() && !acceptsInputMethod()) return;
    if (text == marked_ && cursor == markedCursor_) return;
    // Composing over a selection replaces it, as typing does.
    if (marked_.isEmpty() && !text.isEmpty() && selectedRange().length > 0)
        change(selectedRange(), QString());
    marked_ = text;
    markedCursor_ = std::clamp(cursor, 0, int(text.size()));
    markedTextDidChange();
    caretDidMove();
}

void EditableText::unmarkText() {
    if (marked_.isEmpty()) return;
    marked_.clear();
    markedCursor_ = 0;
    markedTextDidChange();
}

// --- the caret and the mouse ----------------------------------------------------------------------

void EditableText::editingDidBegin() {
    caretDidMove();
}

void EditableText::editingDidEnd() {
    blink_.reset();
    caretLit_ = true;
    pointerAnchor_ = -1;
    unmarkText();
}

void EditableText::caretDidMove() {
    caretLit_ = true;
    View* view = asView();
    if (!view || !view->isFirstResponder()) {
        blink_.reset();
        return;
    }
    blink_ = platform::Timer::scheduled(platform::Seconds(kCaretBlinkInterval), platform::Repeat::Forever,
                                        [this](platform::Timer&) {
                                            caretLit_ = !caretLit_;
                                            redrawCaret();
                                        });
}

void EditableText::redrawCaret() {
    if (View* view = asView()) view->setNeedsDisplay();
}

bool EditableText::pointerPressed(const Touch& touch) {
    View* view = asView();
    if (!view) return false;
    auto keep = view->weak_from_this().lock();
    if (!view->isFirstResponder() && !view->becomeFirstResponder()) return false;
    const int index = closestPosition(touch.locationIn(view));
    const TextRange placed = touch.tapCount >= 2 ? wordRange(index) : TextRange{index, 0};
    // Placed where the pointer is: nothing scrolls, so the text stays under the pointer.
    setSelectedRange(placed);
    remembered_ = selectedRange();
    anchor_ = remembered_.location;
    pointerAnchor_ = anchor_;
    selectionMadeByPerson();
    return true;
}

void EditableText::pointerDragged(const Touch& touch) {
    if (!isSelectingWithPointer()) return;
    View* view = asView();
    if (!view) return;
    select(pointerAnchor_, closestPosition(touch.locationIn(view)));
}

void EditableText::pointerReleased() {
    if (!isSelectingWithPointer()) return;
    pointerAnchor_ = -1;
    selectionMadeByPerson();
}

// --- the X selection ------------------------------------------------------------------------------

namespace {
QString& keptSelection() {
    static QString kept;
    static const bool registered = (platform::registerReset([] { keptSelection().clear(); }), true);
    (void)registered;
    return kept;
}
bool platformHasSelection() {
    return clipboard() && clipboard()->supportsSelection();
}
}  // namespace

QString PrimarySelection::text() {
    return platformHasSelection() ? clipboard()->text(QClipboard::Selection) : keptSelection();
}

void PrimarySelection::setText(const QString& text) {
    if (platformHasSelection())
        clipboard()->setText(text, QClipboard::Selection);
    else
        keptSelection() = text;
}

}  // namespace ui
