/*
 * An editable, scrolling text view that keeps its text twice: as the QString `text_`, which
 * carets, selections and edits count in, and as a QTextDocument, which lays the text out, draws it
 * and answers hit tests. Positions in the two agree, because Qt turns each inserted "\n" into a
 * block separator that takes one position. Plain text is styled as a whole from the view's font,
 * colour and alignment, while attributed text keeps formats converted from the spans of an
 * AttributedString and can be read back from them. Every edit passes through change, which asks
 * the delegate, writes the replacement into both copies through applyChange, then notifies the
 * delegate and posts a notification. Geometry queries first call layOutToWidth so that the
 * document wraps at the current bounds, and they shift document coordinates by the line fragment
 * padding and the top inset.
 */
#include "TextView.h"

#include "Gesture.h"

#include "platform/foundation/NotificationCenter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <utility>

namespace ui {

namespace {

// Where a character format keeps the toolkit's font, so that attributed text reads back as given.
constexpr int kFontSizeProperty = QTextFormat::UserProperty + 1;
constexpr int kFontBoldProperty = QTextFormat::UserProperty + 2;
constexpr int kFontNameProperty = QTextFormat::UserProperty + 3;

// Besides the Qt font, records size, boldness and name as user properties, because fontOf rebuilds
// the toolkit Font from those three values and not from the Qt font.
void applyFont(QTextCharFormat& format, const Font& font) {
    format.setFont(font.toQt(), QTextCharFormat::FontPropertiesAll);
    format.setProperty(kFontSizeProperty, font.pointSize());
    format.setProperty(kFontBoldProperty, font.isBold());
    format.setProperty(kFontNameProperty, font.name());
}

// A format that never went through applyFont has no size property and yields the fallback.
Font fontOf(const QTextCharFormat& format, const Font& fallback) {
    if (!format.hasProperty(kFontSizeProperty)) return fallback;
    return Font(format.doubleProperty(kFontSizeProperty), format.boolProperty(kFontBoldProperty),
                format.stringProperty(kFontNameProperty));
}

// Natural and Left both reach the default branch and become AlignLeft.
Qt::Alignment qtAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return Qt::AlignHCenter;
        case TextAlignment::Right:
            return Qt::AlignRight;
        case TextAlignment::Justified:
            return Qt::AlignJustify;
        default:
            return Qt::AlignLeft;
    }
}

// Center is tested first, so a combined flag reads as Center; AlignLeft reads back as Left, so
// Natural never returns from a round trip.
TextAlignment fromQt(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter) return TextAlignment::Center;
    if (alignment & Qt::AlignRight) return TextAlignment::Right;
    if (alignment & Qt::AlignJustify) return TextAlignment::Justified;
    return TextAlignment::Left;
}

}  // namespace

// A zero document margin leaves the text's position to the insets and the padding alone; the
// document is styled before it is measured.
TextView::TextView(Rect frame) : ScrollView(frame), document_(std::make_unique<QTextDocument>()) {
    setBackgroundColor(Color::whiteColor());
    document_->setDocumentMargin(0);
    document_->setUndoRedoEnabled(false);
    restyleAll();
    updateContentSize();
}

TextView::~TextView() {
    if (isFirstResponder()) {
        // Going away while being edited: the keyboard goes, but no one is told about this view.
        destroying_ = true;
        ScrollView::resignFirstResponder();
    }
}

// --- text -----------------------------------------------------------------------------------------

QTextCharFormat TextView::plainFormat() const {
    // The one format given to every character while the text is plain.
    QTextCharFormat format;
    applyFont(format, font_);
    format.setForeground(textColor_.toQt());
    return format;
}

// The default option sets alignment and word-or-anywhere wrapping for every block; in attributed
// mode the character and block formats are left alone, so per-span styles survive.
void TextView::restyleAll() {
    QTextOption option = document_->defaultTextOption();
    option.setAlignment(qtAlignment(alignment_));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document_->setDefaultTextOption(option);
    document_->setDefaultFont(font_.toQt());
    QTextCursor all(document_.get());
    all.select(QTextCursor::Document);
    if (!attributed_) {
        all.setCharFormat(plainFormat());
        QTextBlockFormat block;
        block.setAlignment(qtAlignment(alignment_));
        all.setBlockFormat(block);
    }
    setNeedsDisplay();
}

void TextView::setText(const QString& text) {
    // Marked text and recorded changes refer to the old text, so both are dropped before it is
    // replaced.
    unmarkText();
    forgetChanges();
    attributed_ = false;
    text_ = text;
    document_->clear();
    QTextCursor cursor(document_.get());
    QTextBlockFormat block;
    block.setAlignment(qtAlignment(alignment_));
    // The block format is set before the insert so the first block is aligned, and the block
    // character format gives an empty text's caret the plain font.
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(plainFormat());
    cursor.insertText(text, plainFormat());
    // The caret goes to the end: for "abc", {3, 0}.
    selectedRange_ = {int(text_.size()), 0};
    updateContentSize();
    setNeedsDisplay();
    caretDidMove();
    // Tells the keyboard that its input traits may have changed.
    Keyboard::shared().inputTraitsChanged(*this);
}

// Each span becomes one insert with its own format; a span without a font or colour takes the
// view's. Only font, colours, underline and paragraph alignment and spacing reach the document;
// other keys are dropped.
void TextView::setAttributedText(const AttributedString& text) {
    unmarkText();
    forgetChanges();
    attributed_ = true;
    text_ = text.string();
    document_->clear();
    QTextCursor cursor(document_.get());
    for (const auto& span : text.spans()) {
        QTextCharFormat format;
        const Font* font = attributeValue<Font>(span.attributes, kFontAttribute);
        applyFont(format, font ? *font : font_);
        const Color* color = attributeValue<Color>(span.attributes, kForegroundColorAttribute);
        format.setForeground((color ? *color : textColor_).toQt());
        if (const Color* bg = attributeValue<Color>(span.attributes, kBackgroundColorAttribute))
            format.setBackground(bg->toQt());
        if (const int* u = attributeValue<int>(span.attributes, kUnderlineStyleAttribute))
            format.setFontUnderline(*u != 0);
        const ParagraphStyle* style =
            attributeValue<ParagraphStyle>(span.attributes, kParagraphStyleAttribute);
        // The spans cover the whole string in order, so these pieces rebuild `text_` exactly.
        const QString piece = text_.mid(span.range.location, span.range.length);
        const int blockStart = cursor.position();
        cursor.insertText(piece, format);
        if (style) {
            // The paragraph style covers every block the span touches.
            QTextCursor blocks(document_.get());
            blocks.setPosition(blockStart);
            blocks.setPosition(cursor.position(), QTextCursor::KeepAnchor);
            QTextBlockFormat block;
            block.setAlignment(qtAlignment(style->alignment));
            block.setLineHeight(style->lineSpacing, QTextBlockFormat::LineDistanceHeight);
            blocks.mergeBlockFormat(block);
        }
    }
    selectedRange_ = {int(text_.size()), 0};
    updateContentSize();
    setNeedsDisplay();
    caretDidMove();
    Keyboard::shared().inputTraitsChanged(*this);
}

// Rebuilds the string block by block, taking characters from `text_` at fragment positions, so
// block separators read back as the original characters. Font, colour and paragraph style are
// always set, so keys the input lacked appear here.
AttributedString TextView::attributedText() const {
    AttributedString out;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        ParagraphStyle style;
        style.alignment = block.blockFormat().hasProperty(QTextFormat::BlockAlignment)
                              ? fromQt(block.blockFormat().alignment())
                              : alignment_;
        // Only a spacing stored as a line distance reads back, as setAttributedText stores it;
        // other line height types give 0.
        style.lineSpacing = block.blockFormat().lineHeightType() == QTextBlockFormat::LineDistanceHeight
                                ? block.blockFormat().lineHeight()
                                : 0;
        TextAttributes last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            TextAttributes attributes{{kFontAttribute, fontOf(format, font_)},
                                      {kForegroundColorAttribute, Color::fromQt(format.foreground().color())},
                                      {kParagraphStyleAttribute, style}};
            if (format.background().style() != Qt::NoBrush)
                attributes.insert_or_assign(kBackgroundColorAttribute,
                                            Color::fromQt(format.background().color()));
            if (format.fontUnderline())
                attributes.insert_or_assign(kUnderlineStyleAttribute, int(UnderlineStyle::Single));
            out.append(text_.mid(fragment.position(), fragment.length()), attributes);
            last = attributes;
        }
        // Every block but the last ends in a separator that no fragment covers; it gets the
        // attributes of the block's last fragment. An empty block has no fragment, so its
        // attributes come from the block's character format.
        if (block.next().isValid()) {
            if (last.empty())
                last = {{kFontAttribute, fontOf(block.charFormat(), font_)},
                        {kForegroundColorAttribute, textColor_},
                        {kParagraphStyleAttribute, style}};
            out.append(text_.mid(block.position() + block.length() - 1, 1), last);
        }
    }
    return out;
}

void TextView::setFont(const Font& font) {
    font_ = font;
    // In attributed mode the font is merged into every character, replacing per-span fonts as
    // well.
    if (attributed_) {
        QTextCursor all(document_.get());
        all.select(QTextCursor::Document);
        QTextCharFormat format;
        applyFont(format, font_);
        all.mergeCharFormat(format);
    }
    restyleAll();
    // A new font changes line heights, so the content size is measured again.
    updateContentSize();
}

void TextView::setTextColor(Color color) {
    textColor_ = color;
    // Replaces per-span colours in attributed mode; colour does not change layout, so the content
    // size stays.
    if (attributed_) {
        QTextCursor all(document_.get());
        all.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setForeground(color.toQt());
        all.mergeCharFormat(format);
    }
    restyleAll();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    // Merged into every block in both modes, replacing per-paragraph alignments of attributed
    // text.
    QTextCursor all(document_.get());
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(qtAlignment(alignment));
    all.mergeBlockFormat(block);
    restyleAll();
}

void TextView::setSelectedRange(TextRange range) {
    // Clamped to the text: {8, 5} in a text of 10 units becomes {8, 2}; an unchanged result
    // returns early, so the delegate hears only of real changes.
    const TextRange clamped = range.clampedTo(int(text_.size()));
    if (clamped == selectedRange_) return;
    selectedRange_ = clamped;
    setNeedsDisplay();
    caretDidMove();
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // The delegate can refuse to end editing, so the view may stay first responder.
    if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setTextContainerInset(EdgeInsets insets) {
    textContainerInset_ = insets;
    updateContentSize();
    setNeedsDisplay();
}

// The bounds less padding on both sides, never below 0: a width of 100 with padding 5 gives 90.
double TextView::textWidth() const {
    return std::max(0.0, bounds().width() - 2 * lineFragmentPadding_);
}

void TextView::updateContentSize() {
    // The width is set only when it differs, since setting it lays the document out again.
    if (document_->textWidth() != textWidth()) document_->setTextWidth(textWidth());
    // The content is as wide as the bounds, so only vertical scrolling has room.
    setContentSize({bounds().width(),
                    document_->size().height() + textContainerInset_.top + textContainerInset_.bottom});
}

// A width of 0 or less means the current bounds. The document is measured at the asked width, then
// restored. The width returned is the smaller of that width and the widest line plus padding:
// asked 200 with padding 5 and an ideal width of 120, it returns 130.
Size TextView::sizeThatFits(Size size) const {
    const double width = size.width > 0 ? size.width : bounds().width();
    const double saved = document_->textWidth();
    document_->setTextWidth(std::max(0.0, width - 2 * lineFragmentPadding_));
    const double height = document_->size().height() + textContainerInset_.top + textContainerInset_.bottom;
    const double ideal = document_->idealWidth() + 2 * lineFragmentPadding_;
    document_->setTextWidth(saved);
    return {std::min(width, ideal), height};
}

// --- editing --------------------------------------------------------------------------------------

void TextView::applyChange(TextRange range, const QString& replacement) {
    QTextCursor cursor(document_.get());
    cursor.setPosition(range.location);
    cursor.setPosition(range.end(), QTextCursor::KeepAnchor);
    const QTextCharFormat format = attributed_ ? cursor.charFormat() : plainFormat();
    if (replacement.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(replacement, format);
    text_.replace(range.location, range.length, replacement);
    selectedRange_ = {range.location + int(replacement.size()), 0};
    updateContentSize();
    setNeedsDisplay();
    caretDidMove();
    // The keyboard is told again because this trait depends on the text.
    if (enablesReturnKeyAutomatically()) Keyboard::shared().inputTraitsChanged(*this);
}

bool TextView::change(TextRange range, const QString& replacement) {
    if (!editable_) return false;
    // Holds the view alive while delegate callbacks run, since one of them may drop its last
    // owner.
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return false;
    // The delegate may have changed the text meanwhile; the range applies to the text as it is now.
    range = range.clampedTo(int(text_.size()));
    // An empty replacement of an empty range changes nothing and fires no callback, but still
    // counts as done.
    if (range.length == 0 && replacement.isEmpty()) return true;
    const TextRange selectionBefore = selectedRange_;
    // Gets the old text and the replacement before the buffers change, since the old text is gone
    // afterwards.
    changeApplied(range.location, text_.mid(range.location, range.length), replacement);
    applyChange(range, replacement);
    if (isScrollEnabled()) scrollRangeToVisible(selectedRange_);
    // The selection callback fires only when the edit moved the selection; didChange and the
    // notification always follow.
    if (selectedRange_ != selectionBefore)
        if (auto d = delegate()) d->textViewDidChangeSelection(*this);
    if (auto d = delegate()) d->textViewDidChange(*this);
    platform::NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
    return true;
}

void TextView::insertText(const QString& text) {
    // A newline is refused while the return key is disabled, without asking the delegate.
    if (text == QLatin1String("\n") && !isReturnKeyEnabled()) return;
    change(selectedRange_, text);
}

void TextView::deleteBackward() {
    // At the start nothing goes, but the delegate is still asked.
    change(backspaceRange(text_, selectedRange_), QString());
}

// --- first responder ------------------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!editable_) return false;
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return ScrollView::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
    // The delegate's veto is skipped while the view is being destroyed.
    if (!isFirstResponder()) return true;
    if (!destroying_)
        if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    return ScrollView::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    setNeedsDisplay();
    editingDidBegin();
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    platform::NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
    // Checked again because the delegate or observers may have resigned the view during the
    // callbacks above.
    if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing(*this);
}

// editingDidEnd and the keyboard's notice always run; the redraw, the delegate and the
// notification are skipped when destroying.
void TextView::didResignFirstResponder() {
    editingDidEnd();
    if (!destroying_) {
        setNeedsDisplay();
        if (auto d = delegate()) d->textViewDidEndEditing(*this);
        platform::NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
    }
    Keyboard::shared().inputDidEndEditing(*this);
}

// --- scrolling ------------------------------------------------------------------------------------

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object also serves as the scroll delegate, so TextViewDelegate must derive from
    // ScrollViewDelegate.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    // A new size changes the range of allowed offsets, so the offset is moved back into it.
    moveOffsetIntoRange();
}

void TextView::visibleAreaDidChange(const Rect&) {
    // A width change rewraps the text and changes its height.
    if (document_->textWidth() != textWidth()) updateContentSize();
    setNeedsDisplay();
}

// Const, and called before every geometry query, so layout follows the bounds even when
// updateContentSize has not run yet.
void TextView::layOutToWidth() const {
    if (document_->textWidth() != textWidth()) document_->setTextWidth(textWidth());
}

// Returns a caret 2 wide in content coordinates. A block with no laid-out line gets one at the
// text origin with the font's line height. A position past the last line uses the last line.
Rect TextView::caretInBlock(const QTextBlock& block, int position) const {
    layOutToWidth();
    const Point origin{lineFragmentPadding_, textContainerInset_.top};
    const double lineHeight = font_.lineHeight();
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
        return {origin.x, origin.y, 2, lineHeight};
    const QRectF blockRect = document_->documentLayout()->blockBoundingRect(block);
    QTextLine line = block.layout()->lineForTextPosition(position);
    if (!line.isValid()) line = block.layout()->lineAt(block.layout()->lineCount() - 1);
    const double x = line.cursorToX(position);
    return {origin.x + blockRect.x() + x, origin.y + blockRect.y() + line.y(), 2, line.height()};
}

// Marked text shifts the carets after it within its block: with "ka" marked at 3, the caret at 5
// moves 2 positions along.
Rect TextView::caretRect(int index) const {
    layOutToWidth();
    index = std::clamp(index, 0, int(text_.size()));
    const QTextBlock block = document_->findBlock(index);
    int position = index - block.position();
    // Marked text stands in its block's layout at the caret; what follows it moves along.
    if (!markedText().isEmpty() && index > selectedRange_.location &&
        document_->findBlock(selectedRange_.location) == block)
        position += int(markedText().size());
    return caretInBlock(block, position);
}

// Without marked text the caret stands at the end of the selection away from the anchor; with
// marked text it stands inside the preedit at markedCursor.
Rect TextView::insertionRect() const {
    if (markedText().isEmpty()) {
        const int anchor = selectionAnchor();
        return caretRect(anchor == selectedRange_.location ? selectedRange_.end() : selectedRange_.location);
    }
    layOutToWidth();
    const QTextBlock block = document_->findBlock(selectedRange_.location);
    return caretInBlock(block, selectedRange_.location - block.position() + markedCursor());
}

// Removes the padding and inset to reach document coordinates; a miss (-1) means the end of the
// text.
int TextView::closestPosition(Point point) const {
    layOutToWidth();
    const int index = document_->documentLayout()->hitTest(
        QPointF(point.x - lineFragmentPadding_, point.y - textContainerInset_.top), Qt::FuzzyHit);
    return index < 0 ? int(text_.size()) : std::clamp(index, 0, int(text_.size()));
}

// Line motions use QTextCursor moves; other motions go to EditableText.
int TextView::positionFrom(int index, TextMotion motion) const {
    QTextCursor::MoveOperation move;
    switch (motion) {
        case TextMotion::LineStart:
            move = QTextCursor::StartOfLine;
            break;
        case TextMotion::LineEnd:
            move = QTextCursor::EndOfLine;
            break;
        case TextMotion::LineUp:
            move = QTextCursor::Up;
            break;
        case TextMotion::LineDown:
            move = QTextCursor::Down;
            break;
        default:
            return EditableText::positionFrom(index, motion);
    }
    layOutToWidth();
    index = std::clamp(index, 0, int(text_.size()));
    // The cursor that made the last vertical move still knows the column it started from.
    const bool vertical = move == QTextCursor::Up || move == QTextCursor::Down;
    // The cursor is reused only for a vertical move from where the last move left it, so repeated
    // Up and Down keep the starting column.
    if (!vertical || lineCursor_.isNull() || lineCursor_.position() != index) {
        lineCursor_ = QTextCursor(document_.get());
        lineCursor_.setPosition(index);
    }
    // Above the first line is the start of the text, below the last its end.
    if (!lineCursor_.movePosition(move) && vertical) return move == QTextCursor::Up ? 0 : int(text_.size());
    // A failed horizontal move returns the cursor's position unchanged.
    return lineCursor_.position();
}

void TextView::revealPosition(int index) {
    if (isScrollEnabled()) scrollRangeToVisible({index, 0});
}

// Clears the preedit and its formats from every block that has one, marking each dirty so it is
// laid out again, before setting the preedit at the caret's block. Positions in a layout count
// from its block's start. The content size is measured again because the preedit can add lines.
void TextView::markedTextDidChange() {
    // Marked text stands in the layout of its block, underlined, as the platform's text input shows it.
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        if (!block.layout() || block.layout()->preeditAreaText().isEmpty()) continue;
        block.layout()->setPreeditArea(-1, QString());
        block.layout()->clearFormats();
        document_->markContentsDirty(block.position(), block.length());
    }
    if (!markedText().isEmpty()) {
        const QTextBlock block = document_->findBlock(selectedRange_.location);
        if (block.isValid() && block.layout()) {
            const int at = selectedRange_.location - block.position();
            block.layout()->setPreeditArea(at, markedText());
            QTextLayout::FormatRange underline;
            underline.start = at;
            underline.length = int(markedText().size());
            underline.format.setFontUnderline(true);
            block.layout()->setFormats({underline});
            document_->markContentsDirty(block.position(), block.length());
        }
    }
    updateContentSize();
    setNeedsDisplay();
    if (!markedText().isEmpty()) revealPosition(selectedRange_.location);
}

// Only the end of the range is brought into view. Bottom is checked before top, so a caret taller
// than the view shows its top. Height 100, offset 0, caret bottom 130, bottom inset 8: y becomes
// 38, then clamped to the allowed offsets.
void TextView::scrollRangeToVisible(TextRange range) {
    const Rect caret = caretRect(range.end());
    const double height = bounds().height();
    double y = contentOffset().y;
    if (caret.maxY() + textContainerInset_.bottom > y + height)
        y = caret.maxY() + textContainerInset_.bottom - height;
    if (caret.minY() - textContainerInset_.top < y) y = caret.minY() - textContainerInset_.top;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != contentOffset().y) setContentOffset({contentOffset().x, y});
}

// --- drawing and touches --------------------------------------------------------------------------

void TextView::draw(QPainter& painter, const Rect& rect) {
    layOutToWidth();
    const Point offset = contentOffset();
    painter.save();
    // Moves the document's origin to the padding and inset, less the scroll offset; the clip is in
    // document coordinates.
    painter.translate(lineFragmentPadding_ - offset.x, textContainerInset_.top - offset.y);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, textColor_.toQt());
    // -1 stops Qt from drawing a caret; the view draws its own after restoring the painter.
    context.cursorPosition = -1;
    context.clip = QRectF(offset.x - lineFragmentPadding_, offset.y - textContainerInset_.top, rect.width(),
                          rect.height());
    const bool editing = isFirstResponder();
    // The selection is tinted only while editing and only when it is not empty.
    if (editing && selectedRange_.length > 0) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(document_.get());
        selection.cursor.setPosition(selectedRange_.location);
        selection.cursor.setPosition(selectedRange_.end(), QTextCursor::KeepAnchor);
        selection.format.setBackground(tintColor().withAlpha(0.25).toQt());
        context.selections.push_back(selection);
    }
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
    if (editing && selectedRange_.length == 0 && isCaretLit()) {
        // insertionRect is in content coordinates, so the scroll offset is subtracted.
        const Rect caret = insertionRect().offsetBy(-offset.x, -offset.y);
        painter.fillRect(caret.toQt(), tintColor().toQt());
    }
}

void TextView::touchesBegan(const Touches& touches) {
    const Touch& touch = *touches.front();
    // A pointer on editable text selects by dragging, not by tapping.
    if (touch.type == Touch::Type::Pointer && editable_) {
        tapping_ = false;
        pointerPressed(touch);
        return;
    }
    // A touch that stops the content moving only stops it.
    tapping_ = !touchStoppedMotion();
    touchStart_ = touch.windowLocation;
}

void TextView::touchesMoved(const Touches& touches) {
    if (isSelectingWithPointer()) {
        pointerDragged(*touches.front());
        return;
    }
    const Point d = touches.front()->windowLocation - touchStart_;
    // Moving past kTouchSlop ends the tap.
    if (std::hypot(d.x, d.y) > kTouchSlop) tapping_ = false;
}

void TextView::touchesEnded(const Touches& touches) {
    if (isSelectingWithPointer()) {
        pointerReleased();
        return;
    }
    // Reads and resets the tap flag, so a tap is handled once.
    if (!std::exchange(tapping_, false)) return;
    auto keep = weak_from_this().lock();
    // The delegate can refuse editing; then the tap places no caret.
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    setSelectedRange({closestPosition(touches.front()->locationIn(this)), 0});
}

void TextView::touchesCancelled(const Touches&) {
    pointerReleased();
    tapping_ = false;
}

bool TextView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // While the pointer selects text, scroll gestures may not start.
    if (isSelectingWithPointer()) return false;
    return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

}  // namespace ui
