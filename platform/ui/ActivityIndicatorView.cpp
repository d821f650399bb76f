#include "ActivityIndicatorView.h"

#include "platform/foundation/Dispatch.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace ui {

namespace {
constexpr int kSpokes = 12;

Size sizeFor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}
Color colorFor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor();
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View({{0, 0}, sizeFor(style)}), style_(style), color_(colorFor(style)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    color_ = colorFor(style);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(Color color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    updateTimer();
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    updateTimer();
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::didMoveToWindow() {
    updateTimer();
}

void ActivityIndicatorView::updateTimer() {
    const bool wanted = animating_ && window() != nullptr;
    if (!wanted) {
        if (timer_) timer_->invalidate();
        timer_.reset();
        return;
    }
    if (timer_) return;
    // The timer dies with this view, so its callback never outlives it.
    timer_ = platform::Timer::scheduled(platform::Seconds(kStepSeconds), platform::Repeat::Forever,
                                        [this](platform::Timer&) {
                                            phase_ = (phase_ + 1) % kSpokes;
                                            setNeedsDisplay();
                                        });
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return sizeFor(style_);
}

void ActivityIndicatorView::draw(QPainter& painter, const Rect& rect) {
    const double radius = std::min(rect.width(), rect.height()) / 2;
    const double inner = radius * 0.45, width = std::max(1.5, radius * 0.18);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.midX(), rect.midY());
    for (int i = 0; i < kSpokes; ++i) {
        // The brightest spoke leads; the ones behind it fade.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        const double alpha = animating_ ? 1.0 - 0.75 * behind / (kSpokes - 1) : 0.5;
        QPen pen(color_.withAlpha(color_.a * alpha).toQt(), width, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        const QPointF dir(std::cos(angle), std::sin(angle));
        painter.drawLine(dir * inner, dir * (radius - width / 2));
    }
    painter.restore();
}

}  // namespace ui
