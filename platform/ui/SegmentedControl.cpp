#include "SegmentedControl.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace ui {

namespace {
constexpr double kCornerRadius = 4;
constexpr double kBorder = 1;
constexpr double kTitlePadding = 12;
}  // namespace

SegmentedControl::SegmentedControl(const QStringList& items, Rect frame) : Control(frame) {
    setOpaque(false);
    for (const QString& item : items) insert({item, {}, true}, numberOfSegments());
    if (frame.isEmpty() && !items.isEmpty()) {
        const Size s = sizeThatFits({});
        setFrame({frame.x(), frame.y(), s.width, s.height});
    }
}

void SegmentedControl::insert(Segment segment, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, std::move(segment));
    if (selected_ >= index) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::insertSegment(const QString& title, int index) {
    insert({title, {}, true}, index);
}
void SegmentedControl::insertSegment(const Image& image, int index) {
    insert({{}, image, true}, index);
}

void SegmentedControl::removeSegment(int index) {
    if (!valid(index)) return;
    segments_.erase(segments_.begin() + index);
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

QString SegmentedControl::titleForSegment(int index) const {
    return valid(index) ? segments_[index].title : QString();
}

void SegmentedControl::setTitle(const QString& title, int index) {
    if (!valid(index)) return;
    segments_[index].title = title;
    segments_[index].image = {};
    setNeedsDisplay();
}

Image SegmentedControl::imageForSegment(int index) const {
    return valid(index) ? segments_[index].image : Image();
}

void SegmentedControl::setImage(const Image& image, int index) {
    if (!valid(index)) return;
    segments_[index].image = image;
    segments_[index].title.clear();
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(int index) const {
    return valid(index) && segments_[index].enabled;
}

void SegmentedControl::setEnabled(bool enabled, int index) {
    if (!valid(index)) return;
    segments_[index].enabled = enabled;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (!valid(index)) index = kNoSegment;
    if (index == selected_) return;
    selected_ = index;
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(int index) const {
    if (!valid(index)) return {};
    const Rect b = bounds();
    const double w = b.width() / numberOfSegments();
    return {b.x() + index * w, b.y(), w, b.height()};
}

int SegmentedControl::segmentAtPoint(Point p) const {
    if (!bounds().contains(p)) return kNoSegment;
    for (int i = 0; i < numberOfSegments(); ++i)
        if (rectForSegment(i).contains(p)) return i;
    return kNoSegment;
}

Size SegmentedControl::sizeThatFits(Size) const {
    TextStyle style;
    style.font = font_;
    double widest = 0;
    for (const Segment& s : segments_) {
        const double w = s.image.isNull() ? measureText(s.title, style, {0, 0}).width : s.image.size().width;
        widest = std::max(widest, w);
    }
    return {numberOfSegments() * (widest + 2 * kTitlePadding), kDefaultHeight};
}

QString SegmentedControl::shownText() const {
    QStringList titles;
    for (const Segment& s : segments_) titles << s.title;
    return titles.join(QLatin1Char('\n'));
}

bool SegmentedControl::beginTracking(const Touch& touch) {
    pressed_ = segmentAtPoint(touch.locationIn(this));
    setNeedsDisplay();
    return true;
}

bool SegmentedControl::continueTracking(const Touch& touch) {
    const int under = segmentAtPoint(touch.locationIn(this));
    if (under != pressed_) {
        pressed_ = under;
        setNeedsDisplay();
    }
    return true;
}

void SegmentedControl::endTracking(const Touch* touch) {
    const int under = touch ? segmentAtPoint(touch->locationIn(this)) : kNoSegment;
    pressed_ = kNoSegment;
    setNeedsDisplay();
    if (under == kNoSegment || under == selected_ || !segments_[under].enabled) return;
    selected_ = under;
    sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::cancelTracking() {
    pressed_ = kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::draw(QPainter& painter, const Rect& rect) {
    if (segments_.empty()) {
        View::draw(painter, rect);
        return;
    }
    const Color tint = tintColor();
    const double dim = isEnabled() ? 1.0 : 0.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = rect.toQt().adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    painter.setClipPath(shape);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect r = rectForSegment(i);
        if (i == selected_)
            painter.fillRect(r.toQt(), tint.withAlpha(tint.a * dim).toQt());
        else if (i == pressed_)
            painter.fillRect(r.toQt(), tint.withAlpha(0.2 * dim).toQt());
    }
    painter.setClipping(false);
    QPen pen(tint.withAlpha(tint.a * dim).toQt(), kBorder);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    for (int i = 1; i < numberOfSegments(); ++i) {
        const double x = rectForSegment(i).x();
        painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
    }
    painter.restore();

    for (int i = 0; i < numberOfSegments(); ++i) {
        const Segment& s = segments_[i];
        const Rect r = rectForSegment(i);
        const double alpha = dim * (s.enabled ? 1.0 : 0.4);
        if (!s.image.isNull()) {
            const Size size = s.image.size();
            s.image.draw(painter,
                         {r.midX() - size.width / 2, r.midY() - size.height / 2, size.width, size.height},
                         alpha);
            continue;
        }
        TextStyle style;
        style.font = font_;
        style.alignment = TextAlignment::Center;
        style.color = (i == selected_ ? Color::whiteColor() : tint).withAlpha(alpha);
        drawText(painter, s.title, style, r.insetBy(4, 0));
    }
}

}  // namespace ui
