/*
 * A single-line editable text control: it holds the text, the selected range and a sideways scroll
 * offset, draws itself, and maps between the stored text and what is drawn. Secure entry draws one
 * dot per grapheme, so stored and drawn indices differ; displayIndex and textIndex convert between
 * them, and editedIndex also shifts indices past the marked text inserted at the selection start.
 * Caret placement, hit testing and drawing each lay the edited line out with SingleLine and offset
 * it by lineStart within the editing rect. Every edit goes through change, which asks the
 * delegate, records the change, moves and reveals the caret and sends notices.
 */
#include "TextField.h"

#include "Gesture.h"

#include "platform/foundation/NotificationCenter.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace ui {

namespace {

constexpr QChar kSecureDot = QChar(0x25CF);

int graphemeCount(const QString& text) {
    // Each step forward to a boundary past the start counts one grapheme, so a base character with
    // combining marks, or a surrogate pair, counts once.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() > 0) ++count;
    return count;
}

// The drawn text on one line, placed in an area: where it starts and where a drawn index falls.
struct SingleLine {
    // Held by pointer because the QTextLine is only valid while its QTextLayout lives; the pointer
    // keeps the layout in one place if the struct moves.
    std::unique_ptr<QTextLayout> layout;
    QTextLine line;
    double width = 0;

    SingleLine(const QString& text, const Font& font)
        : layout(std::make_unique<QTextLayout>(text, font.toQt())) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->beginLayout();
        line = layout->createLine();
        // With no wrapping and an unbounded width the line never breaks, and its natural width is
        // the whole text's width.
        line.setLineWidth(1e9);
        layout->endLayout();
        width = line.naturalTextWidth();
    }
};

double alignedX(TextAlignment alignment, const Rect& area, double width) {
    // Left and any other alignment start at the area's x. Example: area x 10, width 100, text 40
    // centres at 40.
    switch (alignment) {
        case TextAlignment::Center:
            return area.x() + (area.width() - width) / 2;
        case TextAlignment::Right:
            return area.maxX() - width;
        default:
            return area.x();
    }
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
    // The field redraws on resize instead of stretching its last picture.
    setContentMode(ContentMode::Redraw);
}

TextField::~TextField() {
    if (isFirstResponder()) {
        // Marks the teardown so resignFirstResponder and didResignFirstResponder skip the delegate
        // and the end-editing events.
        destroying_ = true;
        // Calls the base directly, so no delegate can refuse.
        Control::resignFirstResponder();
    }
}

// --- properties -----------------------------------------------------------------------------------

void TextField::setText(const QString& text) {
    unmarkText();
    forgetChanges();
    text_ = text;
    // The caret goes to the end of the new text.
    selectedRange_ = {int(text_.size()), 0};
    setNeedsDisplay();
    caretDidMove();
    revealPosition(selectedRange_.end());
    // The keyboard is told each time the text is set from code.
    Keyboard::shared().inputTraitsChanged(*this);
}

void TextField::setPlaceholder(const QString& placeholder) {
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(Color color) {
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setLeftView(ViewPtr view) {
    if (leftView_ == view) return;
    // The old view is removed only while it is still this field's subview, so a view moved
    // elsewhere stays where it is.
    if (leftView_ && leftView_->superview() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    updateLeftView();
    setNeedsDisplay();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    updateLeftView();
    setNeedsDisplay();
}

void TextField::setBackground(const Image& image) {
    background_ = image;
    setNeedsDisplay();
}

void TextField::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // Disabling while editing tries to end editing; the delegate can still refuse.
    if (!enabled && isFirstResponder()) resignFirstResponder();
}

void TextField::setSelectedRange(TextRange range) {
    // The range is clamped to the text's length.
    selectedRange_ = range.clampedTo(int(text_.size()));
    setNeedsDisplay();
    caretDidMove();
    revealPosition(selectedRange_.end());
}

// --- geometry -------------------------------------------------------------------------------------

namespace {
bool shownFor(TextFieldViewMode mode, bool editing) {
    // Any mode other than these three keeps the view hidden.
    return mode == TextFieldViewMode::Always || (mode == TextFieldViewMode::WhileEditing && editing) ||
           (mode == TextFieldViewMode::UnlessEditing && !editing);
}
}  // namespace

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    // Without a left view the rect is empty at the origin, so the text starts at the bounds' left.
    if (!leftView_) return {b.x(), b.y(), 0, 0};
    const Size size = leftView_->frame().size;
    return {b.x(), b.y() + (b.height() - size.height) / 2, size.width, size.height};
}

Rect TextField::textRectForBounds(const Rect& b) const {
    // The text rect narrows only while the left view is shown in the current editing state.
    if (!leftView_ || !shownFor(leftViewMode_, isFirstResponder())) return b;
    const double left = leftViewRectForBounds(b).maxX();
    return {left, b.y(), std::max(0.0, b.maxX() - left), b.height()};
}

Rect TextField::editingRectForBounds(const Rect& b) const {
    return textRectForBounds(b);
}

Rect TextField::placeholderRectForBounds(const Rect& b) const {
    return textRectForBounds(b);
}

void TextField::updateLeftView() {
    if (!leftView_) return;
    leftView_->setHidden(!shownFor(leftViewMode_, isFirstResponder()));
    // Set from the view's own size each time, vertically centred at the left edge.
    leftView_->setFrame(leftViewRectForBounds({0, 0, bounds().width(), bounds().height()}));
}

void TextField::layoutSubviews() {
    updateLeftView();
}

void TextField::setFrame(const Rect& frame) {
    Control::setFrame(frame);
    updateLeftView();
}

Size TextField::sizeThatFits(Size) const {
    const QString shown = text_.isEmpty() ? placeholder_ : displayText();
    const double left =
        leftView_ && shownFor(leftViewMode_, isFirstResponder()) ? leftView_->frame().width() : 0;
    // The width of the drawn text, or of the placeholder when empty, plus any shown left view; the
    // size passed in is ignored.
    return {SingleLine(shown, font_).width + left, font_.lineHeight()};
}

// --- text as drawn --------------------------------------------------------------------------------

QString TextField::displayText() const {
    // Secure text draws one dot per grapheme.
    if (secure_) return QString(graphemeCount(text_), kSecureDot);
    QString shown = text_;
    // Line breaks become spaces one for one, so the line stays single and indices do not move.
    for (QChar& c : shown)
        if (c == QChar('\n') || c == QChar('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QChar(' ');
    return shown;
}

int TextField::displayIndex(int index) const {
    // Example in secure mode: a prefix of 3 UTF-16 units holding 2 graphemes maps to drawn index
    // 2.
    return secure_ ? graphemeCount(text_.left(index)) : index;
}

int TextField::textIndex(int shownIndex) const {
    if (!secure_) return shownIndex;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text_);
    int position = 0;
    // Walks shownIndex graphemes forward; past the end it stops at the last boundary reached.
    for (int i = 0; i < shownIndex; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0) break;
        position = int(next);
    }
    return position;
}

QString TextField::shownText() const {
    return text_.isEmpty() ? placeholder_ : displayText();
}

// --- the line as edited ---------------------------------------------------------------------------

QString TextField::editedLine() const {
    QString line = displayText();
    // Marked text is spliced in at the drawn selection start.
    if (!markedText().isEmpty()) line.insert(displayIndex(selectedRange_.location), markedText());
    return line;
}

int TextField::editedIndex(int index) const {
    const int shown = displayIndex(std::clamp(index, 0, int(text_.size())));
    // Indices after the selection start move right by the marked length. Example: selection at 3,
    // marked length 2: index 5 maps to 7 and index 3 stays 3.
    return !markedText().isEmpty() && index > selectedRange_.location ? shown + int(markedText().size())
                                                                      : shown;
}

Rect TextField::editingArea() const {
    return editingRectForBounds({0, 0, bounds().width(), bounds().height()});
}

double TextField::lineStart(double lineWidth, const Rect& area) const {
    if (lineWidth <= area.width()) return alignedX(alignment_, area, lineWidth);
    return area.x() - std::clamp(scroll_, 0.0, lineWidth + 2 - area.width());
}

Rect TextField::caretAt(int edited) const {
    const Rect area = editingArea();
    // The line is centred vertically in the area.
    const double top = area.y() + (area.height() - font_.lineHeight()) / 2;
    const QString shown = editedLine();
    if (shown.isEmpty())
        return {std::min(alignedX(alignment_, area, 0), area.maxX() - 2), top, 2, font_.lineHeight()};
    const SingleLine line(shown, font_);
    return {lineStart(line.width, area) + line.line.cursorToX(edited), top, 2, font_.lineHeight()};
}

Rect TextField::caretRect(int index) const {
    return caretAt(editedIndex(index));
}

Rect TextField::insertionRect() const {
    // While composing, the caret sits inside the marked text at its own cursor offset.
    if (!markedText().isEmpty()) return caretAt(displayIndex(selectedRange_.location) + markedCursor());
    const int anchor = selectionAnchor();
    // The caret is drawn at the end of the selection away from its anchor.
    return caretRect(anchor == selectedRange_.location ? selectedRange_.end() : selectedRange_.location);
}

int TextField::closestPosition(Point point) const {
    const SingleLine line(editedLine(), font_);
    const int edited = line.line.xToCursor(point.x - lineStart(line.width, editingArea()));
    // A point inside the marked text falls at the caret it is composed at.
    const int marked = int(markedText().size());
    const int at = displayIndex(selectedRange_.location);
    // Points beyond the marked text drop its length. Example: caret at 3, marked length 2: edited
    // 4 gives 3 and edited 6 gives 4.
    const int shown = edited <= at ? edited : std::max(at, edited - marked);
    return textIndex(shown);
}

int TextField::positionFrom(int index, TextMotion motion) const {
    // Dots hide where words begin and end.
    if (secure_ && (motion == TextMotion::WordBackward || motion == TextMotion::WordForward))
        return motion == TextMotion::WordBackward ? 0 : int(text_.size());
    return EditableText::positionFrom(index, motion);
}

TextRange TextField::wordRange(int index) const {
    // In secure mode a word is the whole text.
    return secure_ ? TextRange{0, int(text_.size())} : EditableText::wordRange(index);
}

void TextField::revealPosition(int index) {
    revealEdited(editedIndex(index));
}

void TextField::revealEdited(int edited) {
    // Scrolling only happens while editing; resigning resets it to 0.
    if (!isFirstResponder()) return;
    const Rect area = editingArea();
    const SingleLine line(editedLine(), font_);
    const double before = scroll_;
    if (line.width <= area.width()) {
        scroll_ = 0;
    } else {
        // As little as keeps the caret inside the area, and never past the line's end.
        const double caretX = line.line.cursorToX(edited);
        scroll_ = std::clamp(scroll_, 0.0, line.width + 2 - area.width());
        if (caretX + 2 - scroll_ > area.width()) scroll_ = caretX + 2 - area.width();
        if (caretX < scroll_) scroll_ = caretX;
    }
    // The field is redrawn only when the offset moved.
    if (scroll_ != before) setNeedsDisplay();
}

void TextField::markedTextDidChange() {
    // Keeps the caret inside the composing text in view as it changes.
    revealEdited(displayIndex(selectedRange_.location) + markedCursor());
    setNeedsDisplay();
}

void TextField::draw(QPainter& painter, const Rect& rect) {
    const Rect local{0, 0, rect.width(), rect.height()};
    if (!background_.isNull()) background_.draw(painter, local);
    const bool editing = isFirstResponder();
    TextStyle style;
    style.font = font_;
    style.alignment = alignment_;
    style.lineBreak = LineBreakMode::TruncateTail;
    style.numberOfLines = 1;
    // The placeholder shows only with no text and no marked text, even while editing.
    if (text_.isEmpty() && markedText().isEmpty() && !placeholder_.isEmpty()) {
        style.color = placeholderColor_;
        drawText(painter, placeholder_, style, placeholderRectForBounds(local));
    }
    const Rect area = editing ? editingRectForBounds(local) : textRectForBounds(local);
    // Not editing: the text is drawn with tail truncation, without scrolling.
    if (!editing) {
        style.color = textColor_;
        if (!text_.isEmpty()) drawText(painter, displayText(), style, area);
        return;
    }
    // Editing: one unwrapped line, slid sideways as far as the caret last needed.
    const SingleLine line(editedLine(), font_);
    const double x = lineStart(line.width, area);
    const double top = area.y() + (area.height() - font_.lineHeight()) / 2;
    painter.save();
    // The clip reaches one point past each side of the area, so a caret on the area's edge still
    // shows.
    painter.setClipRect(area.insetBy(-1, 0).toQt(), Qt::IntersectClip);
    QList<QTextLayout::FormatRange> selections;
    if (selectedRange_.length > 0) {
        QTextLayout::FormatRange selected;
        selected.start = editedIndex(selectedRange_.location);
        // The selection is drawn in edited indices, as the laid-out line holds the marked text
        // too.
        selected.length = editedIndex(selectedRange_.end()) - selected.start;
        selected.format.setBackground(tintColor().withAlpha(0.25).toQt());
        selected.format.setForeground(textColor_.toQt());
        selections.push_back(selected);
    }
    painter.setPen(textColor_.toQt());
    line.layout->draw(&painter, QPointF(x, top), selections);
    if (!markedText().isEmpty()) {
        // The text being composed, underlined where it stands.
        const int from = displayIndex(selectedRange_.location);
        const double x0 = line.line.cursorToX(from),
                     x1 = line.line.cursorToX(from + int(markedText().size()));
        // One point below the baseline, spanning the marked text.
        painter.fillRect(QRectF(x + x0, top + line.line.ascent() + 1, x1 - x0, 1), textColor_.toQt());
    }
    // The caret shows only with an empty selection and while it is lit.
    if (selectedRange_.length == 0 && isCaretLit())
        painter.fillRect(insertionRect().toQt(), tintColor().toQt());
    painter.restore();
}

// --- editing --------------------------------------------------------------------------------------

bool TextField::change(TextRange range, const QString& replacement) {
    if (!isEnabled()) return false;
    // Holds the field alive through delegate and action callbacks that could release it.
    auto keep = weak_from_this().lock();
    // The delegate sees the range as given; it is clamped only afterwards.
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    range = range.clampedTo(int(text_.size()));
    // Replacing nothing with nothing succeeds without recording a change, sending events or
    // posting.
    if (range.length == 0 && replacement.isEmpty()) return true;
    // Recorded before the replacement, while the old text is still there.
    changeApplied(range.location, text_.mid(range.location, range.length), replacement);
    text_.replace(range.location, range.length, replacement);
    selectedRange_ = {range.location + int(replacement.size()), 0};
    setNeedsDisplay();
    caretDidMove();
    revealPosition(selectedRange_.location);
    // The keyboard hears of the new text only when its return key follows the text.
    if (enablesReturnKeyAutomatically()) Keyboard::shared().inputTraitsChanged(*this);
    sendActionsForControlEvents(ControlEventEditingChanged);
    platform::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
    return true;
}

void TextField::insertText(const QString& text) {
    // A newline is the Return key and is never inserted.
    if (text == QLatin1String("\n")) {
        // Ignored while the return key is disabled; the delegate can refuse too.
        if (!isReturnKeyEnabled()) return;
        auto keep = weak_from_this().lock();
        const auto d = delegate();
        if (d && !d->textFieldShouldReturn(*this)) return;
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        // The field resigns only when some action listens for EditingDidEndOnExit.
        if (actionCount(ControlEventEditingDidEndOnExit) > 0) resignFirstResponder();
        return;
    }
    change(selectedRange_, text);
}

void TextField::deleteBackward() {
    const TextRange range = backspaceRange(text_, selectedRange_);
    // An empty backspace range, as at the start of the text, changes nothing.
    if (range.length > 0) change(range, QString());
}

// --- first responder and touches ------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!isEnabled()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // During teardown the delegate is not asked.
    if (!destroying_)
        if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    auto keep = weak_from_this().lock();
    // Editing always starts with the caret at the end of the text.
    selectedRange_ = {int(text_.size()), 0};
    updateLeftView();
    setNeedsDisplay();
    editingDidBegin();
    revealPosition(selectedRange_.end());
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    platform::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, this);
    // Checked again because the callbacks above may have ended editing.
    if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing(*this);
}

void TextField::didResignFirstResponder() {
    editingDidEnd();
    // The next edit starts unscrolled.
    scroll_ = 0;
    if (!destroying_) {
        auto keep = weak_from_this().lock();
        updateLeftView();
        setNeedsDisplay();
        if (auto d = delegate()) d->textFieldDidEndEditing(*this);
        sendActionsForControlEvents(ControlEventEditingDidEnd);
        platform::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, this);
    }
    // The keyboard is told even during teardown.
    Keyboard::shared().inputDidEndEditing(*this);
}

bool TextField::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // While the pointer is selecting text, other views' recognizers cannot begin.
    if (isSelectingWithPointer() && recognizer.view() != this) return false;
    return View::gestureRecognizerShouldBegin(recognizer);
}

bool TextField::beginTracking(const Touch& touch) {
    // Only pointer presses start selecting at press time; touches wait for their end.
    if (touch.type == Touch::Type::Pointer && isEnabled()) pointerPressed(touch);
    return true;
}

bool TextField::continueTracking(const Touch& touch) {
    pointerDragged(touch);
    return true;
}

void TextField::cancelTracking() {
    pointerReleased();
}

void TextField::endTracking(const Touch* touch) {
    if (isSelectingWithPointer()) {
        pointerReleased();
        return;
    }
    // A press of the mouse has done what it does (or editing refused to begin).
    if (!touch || touch->type == Touch::Type::Pointer) return;
    const Point p = touch->locationIn(this);
    // A touch that ends outside the field, or on a disabled one, does nothing.
    if (!pointInside(p) || !isEnabled()) return;
    auto keep = weak_from_this().lock();
    if (!isFirstResponder()) {
        becomeFirstResponder();
        // The first tap only begins editing, leaving the caret at the end.
        return;
    }
    // A tap in the field being edited moves the caret there.
    setSelectedRange({closestPosition(p), 0});
}

}  // namespace ui
