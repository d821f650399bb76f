/*
 * Re-applies a zero-offset shadow traced along the bounds at construction and after each layout,
 * so it follows size changes.
 */
#include "frame/PellDropShadowView.h"

PellDropShadowView::PellDropShadowView(ui::Rect frame) : View(frame) {
    updateShadow();
}

void PellDropShadowView::layoutSubviews() {
    View::layoutSubviews();
    updateShadow();
}

void PellDropShadowView::updateShadow() {
    ui::Layer& shadow = layer();
    shadow.setShadowOffset({0, 0});
    shadow.setShadowOpacity(kShadowOpacity);
    shadow.setShadowPath(bounds());
}
