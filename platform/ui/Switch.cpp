#include "Switch.h"

#include "Animation.h"

namespace ui {

namespace {
constexpr double kThumbInset = 2;
constexpr double kBorder = 1.5;
}  // namespace

Switch::Switch(Rect frame)
    : Control({frame.origin, kSize}), track_(std::make_shared<View>()), thumb_(std::make_shared<View>()) {
    setOpaque(false);
    track_->setUserInteractionEnabled(false);
    track_->layer().setCornerRadius(kSize.height / 2);
    thumb_->setUserInteractionEnabled(false);
    const double d = kSize.height - 2 * kThumbInset;
    thumb_->layer().setCornerRadius(d / 2);
    thumb_->layer().setShadowColor(Color::blackColor());
    thumb_->layer().setShadowOpacity(0.15);
    thumb_->layer().setShadowOffset({0, 2});
    thumb_->layer().setShadowRadius(2);
    addSubview(track_);
    addSubview(thumb_);
    applyLook();
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame({frame.origin, kSize});
}

void Switch::setOn(bool on, bool animated) {
    if (on == on_) return;
    on_ = on;
    if (animated)
        Animation::animate(kAnimationDuration, [this] { applyLook(); });
    else
        Animation::performWithoutAnimation([this] { applyLook(); });
}

void Switch::setOnTintColor(Color color) {
    onTint_ = color;
    applyLook();
}

void Switch::setThumbTintColor(Color color) {
    thumbTint_ = color;
    applyLook();
}

void Switch::setOffTintColor(Color color) {
    offTint_ = color;
    applyLook();
}

void Switch::stateDidChange() {
    Control::stateDidChange();
    const double alpha = isEnabled() ? 1.0 : 0.5;
    track_->setAlpha(alpha);
    thumb_->setAlpha(alpha);
}

void Switch::applyLook() {
    const double d = kSize.height - 2 * kThumbInset;
    track_->setFrame({0, 0, kSize.width, kSize.height});
    track_->setBackgroundColor(on_ ? onTint_ : Color::whiteColor());
    track_->layer().setBorderWidth(on_ ? 0 : kBorder);
    track_->layer().setBorderColor(offTint_);
    thumb_->setBackgroundColor(thumbTint_);
    thumb_->setFrame({on_ ? kSize.width - kThumbInset - d : kThumbInset, kThumbInset, d, d});
}

void Switch::endTracking(const Touch* touch) {
    if (!touch || !pointInside(touch->locationIn(this))) return;
    setOn(!on_, true);
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
