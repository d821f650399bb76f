/*
 * Each setter returns early when the value is unchanged, then only redraws (colour, alignment,
 * highlight) or also asks the superview to lay out again (text, font, lines, line break), since
 * those change the fitted size. Measuring and drawing share one cached TextBlock, rebuilt only
 * when it no longer fits the text, style and box. Highlighting swaps the colour only in textStyle.
 */
#include "Label.h"

namespace ui {

Label::Label(Rect frame) : View(frame) {
    style_.font = Font::systemFont(17);
    style_.color = Color::blackColor();
    style_.alignment = TextAlignment::Left;
    style_.numberOfLines = 1;
    style_.lineBreak = LineBreakMode::TruncateTail;
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::contentChanged() {
    setNeedsDisplay();
    // A container that places the label by its size (a button) lays out again.
    if (View* parent = superview()) parent->setNeedsLayout();
}

void Label::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    contentChanged();
}

void Label::setFont(const Font& font) {
    if (font == style_.font) return;
    style_.font = font;
    contentChanged();
}

void Label::setTextColor(Color color) {
    if (color == style_.color) return;
    style_.color = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == style_.alignment) return;
    style_.alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, meaning as many lines as the text needs.
    lines = std::max(0, lines);
    if (lines == style_.numberOfLines) return;
    style_.numberOfLines = lines;
    contentChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    if (mode == style_.lineBreak) return;
    style_.lineBreak = mode;
    contentChanged();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    if (color == highlightedColor_) return;
    highlightedColor_ = color;
    // A new highlighted colour shows only while highlighted.
    if (highlighted_) setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // Toggling highlight changes nothing on screen without a highlighted colour.
    if (highlightedColor_) setNeedsDisplay();
}

TextStyle Label::textStyle() const {
    TextStyle style = style_;
    if (highlighted_ && highlightedColor_) style.color = *highlightedColor_;
    return style;
}

Size Label::sizeThatFits(Size size) const {
    // A single line is measured at width 0, which is unbounded, so it gets its whole width
    // whatever is offered. A height of 0 never limits any label.
    const Size constraint{style_.numberOfLines == 1 ? 0 : size.width, 0};
    if (!laidOut_.fits(text_, style_, constraint)) laidOut_ = TextBlock(text_, style_, constraint);
    return laidOut_.size();
}

void Label::draw(QPainter& painter, const Rect& rect) {
    const TextStyle style = textStyle();
    if (text_.isEmpty() || style.color.isClear()) {
        View::draw(painter, rect);  // nothing to cache until the text changes
        return;
    }
    // The layout the label measured with, when the box lays the text out alike.
    if (!laidOut_.fits(text_, style_, rect.size)) laidOut_ = TextBlock(text_, style_, rect.size);
    laidOut_.draw(painter, rect, style.color);
}

}  // namespace ui
