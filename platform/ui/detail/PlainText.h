// A small text view for the toolkit's own chrome (bar titles and buttons, alert texts), drawn with
// the shared text layout so that what it measures is what it draws. Main thread only.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <QPainter>

namespace ui::detail {

class PlainText : public View {
  public:
    explicit PlainText(const QString& text = {}, const TextStyle& style = {}) : text_(text), style_(style) {
        setUserInteractionEnabled(false);
    }

    QString text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_) return;
        text_ = text;
        setNeedsDisplay();
    }
    const TextStyle& style() const { return style_; }
    void setStyle(const TextStyle& style) {
        style_ = style;
        setNeedsDisplay();
    }

    QString shownText() const override { return text_; }
    Size sizeThatFits(Size size) const override {
        const Size s = measureText(text_, style_, {size.width, 0});
        return {std::ceil(s.width), std::ceil(s.height)};
    }
    void draw(QPainter& painter, const Rect& rect) override { drawText(painter, text_, style_, rect); }

  private:
    QString text_;
    TextStyle style_;
};

}  // namespace ui::detail
