#include "PageControl.h"

#include <QPainter>

#include <algorithm>

namespace ui {

PageControl::PageControl(Rect frame) : Control(frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(int pages) {
    pages = std::max(0, pages);
    if (pages == pages_) return;
    pages_ = pages;
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    page = std::clamp(page, 0, std::max(0, pages_ - 1));
    if (page == current_) return;
    current_ = page;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(Color color) {
    dotColor_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(Color color) {
    currentDotColor_ = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) {
    if (pages <= 0) return {0, kDefaultHeight};
    return {pages * kDotSize + (pages - 1) * kDotSpacing, kDefaultHeight};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(pages_);
}

Rect PageControl::rectForDot(int page) const {
    const Rect b = bounds();
    const double rowWidth = sizeForNumberOfPages(pages_).width;
    const double x = b.x() + (b.width() - rowWidth) / 2 + page * (kDotSize + kDotSpacing);
    return {x, b.midY() - kDotSize / 2, kDotSize, kDotSize};
}

void PageControl::endTracking(const Touch* touch) {
    if (!touch || pages_ <= 1) return;
    const Point p = touch->locationIn(this);
    if (!bounds().contains(p)) return;
    const int page = p.x < rectForDot(current_).midX() ? current_ - 1 : current_ + 1;
    if (page < 0 || page >= pages_) return;
    current_ = page;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::draw(QPainter& painter, const Rect& rect) {
    if (pages_ == 0 || (pages_ == 1 && hidesForSinglePage_)) {
        View::draw(painter, rect);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i) {
        painter.setBrush((i == current_ ? currentDotColor_ : dotColor_).toQt());
        painter.drawEllipse(rectForDot(i).toQt());
    }
    painter.restore();
}

}  // namespace ui
