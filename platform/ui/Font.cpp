#include "Font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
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

struct TextBlock::Layout {
    struct Line {
        QString text;  // the line's text, truncated with "…" when it is the last shown of more
        double width = 0;
        mutable QList<QGlyphRun> glyphs;  // as shaped, placed from the origin of the shaping's line
        double ascent = 0;                // of the shaping's line: where its glyphs' baseline lies
        int wrappedLine = -1;             // its line in `wrapping`, whose glyphs it takes when drawn
    };
    QString text;
    TextStyle style;
    Size constraint;
    bool cut = false;  // lines were left out or shortened
    std::vector<Line> lines;
    double lineHeight = 0;
    double ascent = 0;  // of the font: where a line's baseline lies from its top
    double width = 0;
    double height() const { return lines.empty() ? 0 : lines.size() * lineHeight; }

    // The shaped and wrapped text, kept until the lines are first drawn: taking a line's glyphs out
    // costs about as much as shaping it, and a text that is only measured (a row's height) never
    // needs them.
    mutable std::unique_ptr<QTextLayout> wrapping;
    mutable std::once_flag glyphsTaken;
    void takeGlyphs() const {
        std::call_once(glyphsTaken, [this] {
            if (!wrapping) return;
            for (const Line& line : lines) {
                if (line.wrappedLine < 0) continue;
                const QTextLine wrapped = wrapping->lineAt(line.wrappedLine);
                line.glyphs = wrapped.glyphRuns(wrapped.textStart(), int(line.text.size()));
            }
            wrapping.reset();
        });
    }
};

namespace {

std::atomic<std::size_t> laidOutUnits{0};

// One side of a surrogate pair never stands alone at a cut.
qsizetype startCut(const QString& text, qsizetype end) {
    return end > 0 && text[end - 1].isHighSurrogate() ? end - 1 : end;
}
qsizetype endCut(const QString& text, qsizetype start) {
    return start < text.size() && text[start].isLowSurrogate() ? start + 1 : start;
}

}  // namespace

int mostShownUnits(double width, int lines, double pointSize) {
    if (width <= 0 || lines <= 0) return kMostLaidOutText;
    const double perLine = 2 * std::ceil(width / (0.2 * std::max(1.0, pointSize))) + 2;
    return int(std::min<double>(kMostLaidOutText, (lines + 1) * perLine));
}

QString laidOutPart(const QString& text, int most, bool keepEnd) {
    most = std::max(1, most);
    if (text.size() <= most) return text;
    QString part = text.first(startCut(text, most)) + QChar(0x2026);
    if (keepEnd) part += QStringView(text).sliced(endCut(text, text.size() - most));
    return part;
}

std::size_t unitsLaidOut() {
    return laidOutUnits.load(std::memory_order_relaxed);
}

void countUnitsLaidOut(std::size_t units) {
    laidOutUnits.fetch_add(units, std::memory_order_relaxed);
}

namespace {

QString elide(const QString& text, const QFont& font, double width, Qt::TextElideMode mode) {
    return QFontMetricsF(font).elidedText(text, mode, width);
}

// The layout of a line's text of its own (one that was shortened), shaped once.
void shapeAlone(TextBlock::Layout::Line& line, const QFont& font) {
    QTextLayout alone(line.text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    alone.setTextOption(option);
    alone.beginLayout();
    QTextLine shaped = alone.createLine();
    alone.endLayout();
    if (!shaped.isValid()) return;
    line.width = shaped.naturalTextWidth();
    line.glyphs = shaped.glyphRuns();
    line.ascent = shaped.ascent();
}

// Everything of a style but its colour: what a layout depends on.
bool sameLayoutStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.alignment == b.alignment && a.lineBreak == b.lineBreak &&
           a.numberOfLines == b.numberOfLines && a.lineSpacing == b.lineSpacing;
}

std::shared_ptr<TextBlock::Layout> layoutText(const QString& input, const TextStyle& style, Size constraint) {
    auto out = std::make_shared<TextBlock::Layout>();
    out->text = input;
    out->style = style;
    out->constraint = constraint;
    const QFont font = style.font.toQt();
    const QFontMetricsF metrics(font);
    out->lineHeight = metrics.height() + style.lineSpacing;
    out->ascent = metrics.ascent();
    if (input.isEmpty()) return out;
    const bool unboundedWidth = constraint.width <= 0;
    const double maxWidth = unboundedWidth ? 1e9 : constraint.width;
    const int maxLinesByHeight =
        constraint.height > 0 ? std::max(1, int(std::floor((constraint.height + 0.01) / out->lineHeight)))
                              : 0;
    int maxLines = style.numberOfLines;
    if (maxLinesByHeight > 0)
        maxLines = maxLines > 0 ? std::min(maxLines, maxLinesByHeight) : maxLinesByHeight;

    const bool wraps = style.numberOfLines != 1 && (style.lineBreak == LineBreakMode::WordWrap ||
                                                    style.lineBreak == LineBreakMode::CharWrap ||
                                                    style.numberOfLines == 0 || style.numberOfLines > 1);
    // What the box can show of the text is laid out, and no more.
    const bool showsEnd =
        style.lineBreak == LineBreakMode::TruncateHead || style.lineBreak == LineBreakMode::TruncateMiddle;
    QString text = laidOutPart(
        input, mostShownUnits(unboundedWidth ? 0 : maxWidth, maxLines, style.font.pointSize()), showsEnd);
    if (text.size() != input.size()) out->cut = true;
    countUnitsLaidOut(std::size_t(text.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    out->wrapping = std::make_unique<QTextLayout>(text, font);
    QTextLayout& layout = *out->wrapping;
    QTextOption option;
    option.setWrapMode(!wraps ? QTextOption::ManualWrap
                       : style.lineBreak == LineBreakMode::CharWrap
                           ? QTextOption::WrapAnywhere
                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth);
    }
    layout.endLayout();

    const int count = layout.lineCount();
    const bool truncated = maxLines > 0 && count > maxLines;
    const int shown = truncated ? maxLines : count;
    out->cut = out->cut || truncated;
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        TextBlock::Layout::Line laid;
        laid.text = text.mid(line.textStart(), line.textLength());
        while (laid.text.endsWith(QChar::LineSeparator)) laid.text.chop(1);
        const bool last = i == shown - 1;
        // The least width that keeps each line's breaks, so that a box of the measured width lays the
        // text out again exactly as measured.
        laid.width = line.naturalTextWidth();
        if (last && (truncated || (!wraps && laid.width > maxWidth))) {
            Qt::TextElideMode mode = Qt::ElideRight;
            if (style.lineBreak == LineBreakMode::TruncateHead) mode = Qt::ElideLeft;
            if (style.lineBreak == LineBreakMode::TruncateMiddle) mode = Qt::ElideMiddle;
            if (style.lineBreak == LineBreakMode::Clip) mode = Qt::ElideNone;
            if (truncated && mode != Qt::ElideNone) {
                // The rest of the text runs on into the last line before it is cut.
                laid.text = text.mid(line.textStart());
                laid.text.replace(QChar::LineSeparator, QLatin1Char(' '));
            }
            if (mode != Qt::ElideNone && !unboundedWidth) laid.text = elide(laid.text, font, maxWidth, mode);
            out->cut = true;
            shapeAlone(laid, font);
        } else {
            laid.wrappedLine = i;
            laid.ascent = line.ascent();
        }
        if (!unboundedWidth) laid.width = std::min(laid.width, maxWidth);
        out->width = std::max(out->width, laid.width);
        out->lines.push_back(std::move(laid));
    }
    if (std::none_of(out->lines.begin(), out->lines.end(), [](const auto& l) { return l.wrappedLine >= 0; }))
        out->wrapping.reset();
    return out;
}

}  // namespace

TextBlock::TextBlock(const QString& text, const TextStyle& style, Size constraint)
    : layout_(layoutText(text, style, constraint)) {}

Size TextBlock::size() const {
    return layout_ ? Size{layout_->width, layout_->height()} : Size{};
}

std::vector<QString> TextBlock::lines() const {
    std::vector<QString> out;
    if (layout_)
        for (const auto& line : layout_->lines) out.push_back(line.text);
    return out;
}

bool TextBlock::fits(const QString& text, const TextStyle& style, Size size) const {
    if (!layout_) return false;
    const Layout& L = *layout_;
    if (text != L.text || !sameLayoutStyle(style, L.style)) return false;
    if (size == L.constraint) return true;
    if (L.cut) return false;
    // Every line fits the width; a narrower box than the one laid out for breaks its lines alike,
    // a wider one may join them, unless there was only one line.
    constexpr double kSlack = 1e-6;
    const double made = L.constraint.width > 0 ? L.constraint.width : 1e9;
    const double wanted = size.width > 0 ? size.width : 1e9;
    if (L.width > wanted + kSlack) return false;
    if (L.lines.size() > 1 && wanted > made + kSlack) return false;
    if (size.height > 0 && L.lines.size() > 1) {
        const int room = std::max(1, int(std::floor((size.height + 0.01) / L.lineHeight)));
        if (room < int(L.lines.size())) return false;
    }
    return true;
}

void TextBlock::draw(QPainter& painter, const Rect& rect, Color color) const {
    if (!layout_ || layout_->lines.empty() || color.isClear()) return;
    const Layout& L = *layout_;
    L.takeGlyphs();
    painter.save();
    painter.setPen(color.toQt());
    const double total = double(L.lines.size()) * L.lineHeight;
    double y = rect.y() + (rect.height() - total) / 2;
    for (const auto& line : L.lines) {
        double x = rect.x();
        if (L.style.alignment == TextAlignment::Center) x += (rect.width() - line.width) / 2;
        if (L.style.alignment == TextAlignment::Right) x += rect.width() - line.width;
        const QPointF origin(x, y + L.ascent + L.style.lineSpacing / 2 - line.ascent);
        for (const QGlyphRun& run : line.glyphs) painter.drawGlyphRun(origin, run);
        y += L.lineHeight;
    }
    painter.restore();
}

Size measureText(const QString& text, const TextStyle& style, Size constraint) {
    return TextBlock(text, style, constraint).size();
}

std::vector<QString> drawnLines(const QString& text, const TextStyle& style, Size size) {
    // Lines that do not fit the height are not drawn, and the last one drawn is truncated, as on a
    // label.
    return TextBlock(text, style, size).lines();
}

void drawText(QPainter& painter, const QString& text, const TextStyle& style, const Rect& rect) {
    TextBlock(text, style, rect.size).draw(painter, rect, style.color);
}

}  // namespace ui
