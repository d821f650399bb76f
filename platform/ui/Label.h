// A label: read-only text in one font and colour, on one line or wrapped over several, aligned and
// truncated as set. It measures with the same layout it draws with, so a label sized to fit shows
// all of its text. Takes no touches unless told to. Held by std::shared_ptr; main thread only.
#pragma once

#include "Font.h"
#include "View.h"

#include <optional>

namespace ui {

class Label : public View {
  public:
    explicit Label(Rect frame = {});

    QString text() const { return text_; }
    void setText(const QString& text);
    Font font() const { return style_.font; }
    void setFont(const Font& font);
    Color textColor() const { return style_.color; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the text needs.
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return style_.lineBreak; }
    void setLineBreakMode(LineBreakMode mode);
    // The text colour while highlighted (a selected table row highlights its labels); none keeps the
    // text colour.
    std::optional<Color> highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Everything the text is drawn with now.
    TextStyle textStyle() const;

    // One line: the whole text's width. Several: wrapped at `size.width` (unbounded when not
    // positive), up to numberOfLines. The height is never a limit.
    Size sizeThatFits(Size size) const override;
    QString shownText() const override { return text_; }

    void draw(QPainter& painter, const Rect& rect) override;

  private:
    void contentChanged();

    QString text_;
    TextStyle style_;
    // The text as last laid out, to measure and to draw: shaped once while it fits the box.
    mutable TextBlock laidOut_;
    std::optional<Color> highlightedColor_;
    bool highlighted_ = false;
};

}  // namespace ui
