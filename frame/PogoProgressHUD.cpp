/*
 * Builds a clear, initially transparent view holding a rounded panel with one centred line of
 * text. Every setter that changes the text, margin or offset lays the panel out again at once, as
 * does each layout pass, so the panel always fits its current text. show raises the showing flag
 * and fades alpha to 1. hide lowers it, fades to 0 and takes the view off its superview only if no
 * show came in meanwhile.
 */
#include "frame/PogoProgressHUD.h"

#include "frame/Style.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

PogoProgressHUD::PogoProgressHUD(const ui::Rect& frame) : View(frame) {
    setOpaque(false);
    setBackgroundColor(ui::Color::clear());
    // Starts invisible, so adding it to a window shows nothing until show runs.
    setAlpha(0);

    panel_ = std::make_shared<ui::View>();
    panel_->setOpaque(false);
    panel_->setBackgroundColor(Style::kHUDPanel);
    panel_->layer().setCornerRadius(10);
    addSubview(panel_);

    label_ = std::make_shared<ui::Label>();
    label_->setFont(Style::kHUDFont);
    label_->setTextColor(Style::kTextOnColour);
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setNumberOfLines(1);
    panel_->addSubview(label_);
    layoutPanel();
}

QString PogoProgressHUD::labelText() const {
    return label_->text();
}

void PogoProgressHUD::setLabelText(const QString& text) {
    label_->setText(text);
    layoutPanel();
}

void PogoProgressHUD::setMargin(double margin) {
    margin_ = margin;
    layoutPanel();
}

void PogoProgressHUD::setYOffset(double offset) {
    yOffset_ = offset;
    layoutPanel();
}

void PogoProgressHUD::show(bool animated) {
    showing_ = true;
    ui::Animation::animate(animated ? kFadeSeconds : 0, [this] { setAlpha(1); });
}

void PogoProgressHUD::hide(bool animated) {
    // A second hide, or a hide before any show, starts no fade.
    if (!showing_) return;
    showing_ = false;
    // The completion holds only a weak reference, so a HUD freed before the fade ends is left
    // alone.
    std::weak_ptr<View> weak = weak_from_this();
    ui::Animation::animate(
        animated ? kFadeSeconds : 0, [this] { setAlpha(0); },
        [weak](bool) {
            auto self = std::static_pointer_cast<PogoProgressHUD>(weak.lock());
            // A show during the fade sets showing_ again, which keeps the view in its window.
            if (self && !self->showing_) self->removeFromSuperview();
        });
}

ui::Rect PogoProgressHUD::panelFrame() const {
    return panel_->frame();
}

QString PogoProgressHUD::shownText() const {
    return label_->text();
}

void PogoProgressHUD::layoutSubviews() {
    layoutPanel();
}

void PogoProgressHUD::layoutPanel() {
    // A long text is cut to the line that fits within the window, leaving room around the panel.
    const ui::Rect b = bounds();
    // With bounds 320 wide and the default margin of 20, text may be at most 240 wide, giving a
    // 280-wide panel with 20 on either side.
    const double maxWidth = std::max(0.0, b.width() - 4 * margin_);
    const ui::Size text = label_->sizeThatFits({0, 0});
    const double textWidth = std::min(maxWidth, std::ceil(text.width));
    // Text sizes are rounded up to whole points, and only the width is capped.
    const double textHeight = std::ceil(text.height);
    const double width = textWidth + 2 * margin_, height = textHeight + 2 * margin_;
    panel_->setFrame(
        {std::round(b.midX() - width / 2), std::round(b.midY() + yOffset_ - height / 2), width, height});
    label_->setFrame({margin_, margin_, textWidth, textHeight});
}
