#include "Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace ui {

Font::Font(double pointSize, bool bold, const QString& name) : size_(pointSize), bold_(bold), name_(name) {}

Font Font::named(const QString& name, double size) {
    const bool bold = name.contains(QLatin1String("Bold"), Qt::CaseInsensitive) ||
                      name.contains(QLatin1String("Medium"), Qt::CaseInsensitive);
    return Font(size, bold, name);
}

QFont Font::toQt() const {
    QFont f(isColorEmoji() ? colorEmojiFamily() : systemFamily());
    // Pixel sizes make one point one unit of the view tree, independent of the screen's DPI.
    f.setPixelSize(std::max(1, int(std::lround(size_))));
    f.setBold(bold_);
    if (name_.contains(QLatin1String("Light"), Qt::CaseInsensitive)) f.setWeight(QFont::Light);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

bool Font::isColorEmoji() const {
    return name_ == u"AppleColorEmoji" || name_ == u"Apple Color Emoji";
}

double Font::lineHeight() const {
    return QFontMetricsF(toQt()).height();
}
double Font::ascender() const {
    return QFontMetricsF(toQt()).ascent();
}
double Font::descender() const {
    return QFontMetricsF(toQt()).descent();
}

namespace {

struct LaidOutLine {
    QString text;  // the line's text, truncated with "…" when it is the last shown of more
    double width = 0;
};

struct Layout {
    std::vector<LaidOutLine> lines;
    double lineHeight = 0;
    double width = 0;
    double height() const { return lines.empty() ? 0 : lines.size() * lineHeight; }
};

QString elide(const QString& text, const QFont& font, double width, Qt::TextElideMode mode) {
    return QFontMetricsF(font).elidedText(text, mode, width);
}

Layout layoutText(const QString& input, const TextStyle& style, Size constraint) {
    Layout out;
    const QFont font = style.font.toQt();
    const QFontMetricsF metrics(font);
    out.lineHeight = metrics.height() + style.lineSpacing;
    if (input.isEmpty()) return out;
    const bool unboundedWidth = constraint.width <= 0;
    const double maxWidth = unboundedWidth ? 1e9 : constraint.width;
    const int maxLinesByHeight =
        constraint.height > 0 ? std::max(1, int(std::floor((constraint.height + 0.01) / out.lineHeight))) : 0;
    int maxLines = style.numberOfLines;
    if (maxLinesByHeight > 0)
        maxLines = maxLines > 0 ? std::min(maxLines, maxLinesByHeight) : maxLinesByHeight;

    const bool wraps = style.numberOfLines != 1 && (style.lineBreak == LineBreakMode::WordWrap ||
                                                    style.lineBreak == LineBreakMode::CharWrap ||
                                                    style.numberOfLines == 0 || style.numberOfLines > 1);
    QString text = input;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(!wraps ? QTextOption::ManualWrap
                       : style.lineBreak == LineBreakMode::CharWrap
                           ? QTextOption::WrapAnywhere
                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> ranges;
    // The least width that keeps each line's breaks, so that a box of the measured width lays the
    // text out again exactly as measured.
    std::vector<double> naturalWidths;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth);
        ranges.emplace_back(line.textStart(), line.textLength());
        naturalWidths.push_back(line.naturalTextWidth());
    }
    layout.endLayout();

    const bool truncated = maxLines > 0 && int(ranges.size()) > maxLines;
    const int shown = truncated ? maxLines : int(ranges.size());
    for (int i = 0; i < shown; ++i) {
        QString lineText = text.mid(ranges[i].first, ranges[i].second);
        while (lineText.endsWith(QChar::LineSeparator)) lineText.chop(1);
        const bool last = i == shown - 1;
        double w = naturalWidths[i];
        if (last && (truncated || (!wraps && w > maxWidth))) {
            Qt::TextElideMode mode = Qt::ElideRight;
            if (style.lineBreak == LineBreakMode::TruncateHead) mode = Qt::ElideLeft;
            if (style.lineBreak == LineBreakMode::TruncateMiddle) mode = Qt::ElideMiddle;
            if (style.lineBreak == LineBreakMode::Clip) mode = Qt::ElideNone;
            if (truncated && mode != Qt::ElideNone) {
                // The rest of the text runs on into the last line before it is cut.
                lineText = text.mid(ranges[i].first);
                lineText.replace(QChar::LineSeparator, QLatin1Char(' '));
            }
            if (mode != Qt::ElideNone && !unboundedWidth) lineText = elide(lineText, font, maxWidth, mode);
            w = metrics.horizontalAdvance(lineText);
        }
        out.lines.push_back({lineText, unboundedWidth ? w : std::min(w, maxWidth)});
        out.width = std::max(out.width, out.lines.back().width);
    }
    return out;
}

}  // namespace

Size measureText(const QString& text, const TextStyle& style, Size constraint) {
    const Layout layout = layoutText(text, style, constraint);
    return {layout.width, layout.height()};
}

std::vector<QString> drawnLines(const QString& text, const TextStyle& style, Size size) {
    // Lines that do not fit the height are not drawn, and the last one drawn is truncated, as on a
    // label.
    const Layout layout = layoutText(text, style, size);
    std::vector<QString> lines;
    for (const auto& line : layout.lines) lines.push_back(line.text);
    return lines;
}

void drawText(QPainter& painter, const QString& text, const TextStyle& style, const Rect& rect) {
    const Layout layout = layoutText(text, style, rect.size);
    if (layout.lines.empty()) return;
    const QFont font = style.font.toQt();
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(style.color.toQt());
    const int count = int(layout.lines.size());
    const double total = count * layout.lineHeight;
    double y = rect.y() + (rect.height() - total) / 2;
    for (int i = 0; i < count; ++i) {
        const auto& line = layout.lines[i];
        double x = rect.x();
        if (style.alignment == TextAlignment::Center) x += (rect.width() - line.width) / 2;
        if (style.alignment == TextAlignment::Right) x += rect.width() - line.width;
        painter.drawText(QPointF(x, y + metrics.ascent() + style.lineSpacing / 2), line.text);
        y += layout.lineHeight;
    }
    painter.restore();
}

}  // namespace ui
