// A text field with room around its text (20 points left and right, 8 above and below) and two
// border looks, plain and highlighted, that screens switch as editing begins and ends. Held by its
// superview; main thread only.
#pragma once

#include "platform/ui/TextField.h"

class CustomeTextField : public ui::TextField {
  public:
    using ui::TextField::TextField;

    ui::Rect textRectForBounds(const ui::Rect& bounds) const override { return padded(bounds); }
    ui::Rect editingRectForBounds(const ui::Rect& bounds) const override { return padded(bounds); }

    // White, corner radius 5, clipped, a 0.8 border in the colour.
    void setUnHighlightedBorder(ui::Color color);
    // The same with a shadow of radius 5 around it, no longer clipped so the shadow shows.
    void setHighlightedBorder(ui::Color color);

  private:
    static ui::Rect padded(const ui::Rect& b) {
        return {b.x() + 20, b.y() + 8, b.width() - 40, b.height() - 16};
    }
};
