#include "frame/CustomeTextField.h"

#include "frame/Style.h"

void CustomeTextField::setUnHighlightedBorder(ui::Color color) {
    ui::Layer& look = layer();
    setBackgroundColor(Style::kSurface);
    look.setCornerRadius(5);
    look.setMasksToBounds(true);
    look.setBorderWidth(0.8);
    look.setBorderColor(color);
}

void CustomeTextField::setHighlightedBorder(ui::Color color) {
    setUnHighlightedBorder(color);
    layer().setShadowRadius(5);
    layer().setMasksToBounds(false);
}
