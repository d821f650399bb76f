/*
 * Draws the two chart pictures as PNG bytes. Both start from canvas, a white image with a light
 * grid inside a kPad margin, map prices to pixel rows through Range, and end in png. minutes
 * builds a made-up path from the open to the first recorded tick, shaped by a wobble that repeats
 * for each item, then appends the recorded ticks and draws them over a dashed previous-close line.
 * days draws one bar per past day, with a wick from low to high and a body from open to close.
 * Nothing is kept between calls.
 */
#include "tools/sample-service/ChartPicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sample {

namespace {

const QColor kRise(210, 35, 42);
const QColor kFall(26, 150, 60);
const QColor kGrid(228, 228, 228);
const QColor kCloseLine(120, 130, 160);
constexpr int kPad = 16;
constexpr int kSessionSteps = 48;

// The value range of the chart, with a margin above and below so that nothing touches the edges.
struct Range {
    double low, high;
    static Range of(double low, double high) {
        // The margin is 12% of the span, but at least 0.4% of |high| (and never less than 0.004).
        // This keeps a flat range from having zero height, so y() never divides by zero. Example:
        // low = high = 1000 gives margin max(0, 4) = 4, a range of 996..1004, and y(1000, 256) =
        // 16 + 4/8·224 = 128, the middle row.
        const double margin = std::max((high - low) * 0.12, std::max(std::fabs(high), 1.0) * 0.004);
        return {low - margin, high + margin};
    }
    double y(double value, int height) const {
        // Pixel rows grow downward, so `high` maps to row kPad and `low` to row height − kPad.
        return kPad + (high - value) / (high - low) * (height - 2 * kPad);
    }
};

QImage canvas(int height) {
    QImage image(ChartPicture::kWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(kGrid, 2));
    for (int i = 0; i <= 4; ++i) {
        // Five horizontal lines split the plot area into quarters; for height 256 they fall at
        // rows 16, 72, 128, 184 and 240.
        const int y = kPad + i * (height - 2 * kPad) / 4;
        painter.drawLine(0, y, ChartPicture::kWidth, y);
    }
    for (int i = 1; i < 4; ++i) {
        // Three vertical lines at 144, 288 and 432 for the 576-pixel width; the edges get none.
        const int x = i * ChartPicture::kWidth / 4;
        painter.drawLine(x, kPad, x, height - kPad);
    }
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A repeatable wobble in [-1, 1] for step `i` of the item.
double wobble(const Quote& quote, int i) {
    // The phase depends only on the item's id modulo 97, so one item gets the same shape on every
    // call and neighbouring ids get different ones. The amplitudes 0.6 + 0.28 + 0.12 add up to 1,
    // which keeps the sum within [-1, 1].
    const double phase = double(quote.item->id % 97) * 0.37;
    return 0.6 * std::sin(i * 0.22 + phase) + 0.28 * std::sin(i * 0.7 + phase * 2.3) +
           0.12 * std::sin(i * 1.9 + phase * 0.7);
}

}  // namespace

QByteArray ChartPicture::minutes(const Quote& quote) {
    // From the open to the first recorded move, then the recorded moves themselves.
    const double open = double(quote.openCents);
    // With no ticks the path ends at the latest price instead.
    const double first =
        quote.ticks.empty() ? double(quote.currentCents) : double(quote.ticks.front().second);
    std::vector<double> prices;
    for (int i = 0; i <= kSessionSteps; ++i) {
        const double t = double(i) / kSessionSteps;
        // At t = 0 and t = 1 the wobble is multiplied by zero, so the path starts exactly at the
        // open and ends exactly at `first`. In between it strays by at most 1.2% of the close; a
        // close of 10000 cents allows ±120.
        const double bridge = std::sin(t * std::numbers::pi);  // zero at both ends
        prices.push_back(open + (first - open) * t +
                         wobble(quote, i) * bridge * double(quote.closeCents) * 0.012);
    }
    // The loop starts at tick 1 because tick 0's price is already the last bridge point.
    for (std::size_t i = 1; i < quote.ticks.size(); ++i) prices.push_back(double(quote.ticks[i].second));

    const double close = double(quote.closeCents);
    const auto [low, high] = std::minmax_element(prices.begin(), prices.end());
    // The range takes in the previous close as well, so the dashed line always falls inside the
    // plot area.
    const Range range = Range::of(std::min(*low, close), std::max(*high, close));
    QImage image = canvas(kMinuteHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const double yClose = range.y(close, kMinuteHeight);
    painter.setPen(QPen(kCloseLine, 2, Qt::DashLine));
    painter.drawLine(QPointF(0, yClose), QPointF(kWidth, yClose));

    // An unchanged price counts as a rise and is drawn red.
    const QColor colour = quote.currentCents >= quote.closeCents ? kRise : kFall;
    QPainterPath line;
    // prices always has at least kSessionSteps + 1 = 49 entries, so the divisor is never zero.
    // With no ticks beyond the first, the points lie 576 / 48 = 12 pixels apart.
    const double step = double(kWidth) / double(std::max<std::size_t>(prices.size() - 1, 1));
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const QPointF point(double(i) * step, range.y(prices[i], kMinuteHeight));
        i == 0 ? line.moveTo(point) : line.lineTo(point);
    }
    // The fill area follows the line, drops to the bottom of the plot area (row 240 of 256) and
    // returns to x = 0. It is filled before the line is stroked, so the line lies on top.
    QPainterPath area = line;
    area.lineTo(line.currentPosition().x(), kMinuteHeight - kPad);
    area.lineTo(0, kMinuteHeight - kPad);
    area.closeSubpath();
    QColor fill = colour;
    // An alpha of 36 out of 255 leaves the grid visible through the fill.
    fill.setAlpha(36);
    painter.fillPath(area, fill);
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.end();
    return png(image);
}

QByteArray ChartPicture::days(const Quote& quote, double now, int days) {
    std::vector<ItemQuotes::Day> past = ItemQuotes::pastDays(quote, now, days);
    // The order from pastDays is reversed so that index 0 is drawn in the leftmost slot.
    std::reverse(past.begin(), past.end());
    // No past days gives the bare grid.
    if (past.empty()) return png(canvas(kDayHeight));
    qint64 low = past.front().low, high = past.front().high;
    for (const auto& day : past) {
        low = std::min(low, day.low);
        high = std::max(high, day.high);
    }
    const Range range = Range::of(double(low), double(high));
    QImage image = canvas(kDayHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each day gets an equal slot; 10 days make slots 57.6 pixels wide, with bodies 60% of that
    // (34.56 pixels) centred on the wick.
    const double slot = double(kWidth) / double(past.size());
    for (std::size_t i = 0; i < past.size(); ++i) {
        const auto& day = past[i];
        // A day that closes at its open counts as a rise.
        const QColor colour = day.close >= day.open ? kRise : kFall;
        const double centre = slot * (double(i) + 0.5);
        painter.setPen(QPen(colour, 3));
        painter.drawLine(QPointF(centre, range.y(double(day.high), kDayHeight)),
                         QPointF(centre, range.y(double(day.low), kDayHeight)));
        const double top = range.y(double(std::max(day.open, day.close)), kDayHeight);
        const double bottom = range.y(double(std::min(day.open, day.close)), kDayHeight);
        // A body is at least 3 pixels tall, so a day with open equal to close still shows a mark
        // across its wick.
        painter.fillRect(QRectF(centre - slot * 0.3, top, slot * 0.6, std::max(bottom - top, 3.0)), colour);
    }
    painter.end();
    return png(image);
}

}  // namespace sample
