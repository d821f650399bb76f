#include "TextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

// --- AttributedString -----------------------------------------------------------------------------

AttributedString::AttributedString(const QString& text, const TextAttributes& attributes) {
    append(text, attributes);
}

TextRange AttributedString::clamped(TextRange range) const {
    const int start = std::clamp(range.location, 0, length());
    const int end = std::clamp(range.location + std::max(0, range.length), start, length());
    return {start, end - start};
}

void AttributedString::append(const QString& text, const TextAttributes& attributes) {
    if (text.isEmpty()) return;
    spans_.push_back({{length(), int(text.size())}, attributes});
    text_ += text;
    normalize();
}

void AttributedString::append(const AttributedString& other) {
    const int base = length();
    text_ += other.text_;
    for (const auto& span : other.spans_)
        spans_.push_back({{base + span.range.location, span.range.length}, span.attributes});
    normalize();
}

void AttributedString::replaceCharacters(TextRange range, const QString& text) {
    range = clamped(range);
    TextAttributes inherited;
    if (range.length > 0)
        inherited = attributesAt(range.location);
    else if (range.location > 0)
        inherited = attributesAt(range.location - 1);
    else if (!spans_.empty())
        inherited = spans_.front().attributes;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.end());
    spans_.erase(spans_.begin() + std::ptrdiff_t(first), spans_.begin() + std::ptrdiff_t(last));
    const int delta = int(text.size()) - range.length;
    for (std::size_t i = first; i < spans_.size(); ++i) spans_[i].range.location += delta;
    if (!text.isEmpty())
        spans_.insert(spans_.begin() + std::ptrdiff_t(first),
                      Span{{range.location, int(text.size())}, inherited});
    text_.replace(range.location, range.length, text);
    normalize();
}

// Splits the span that contains `index` so that a span starts there; returns that span's position
// (the number of spans when `index` is the end).
std::size_t AttributedString::splitAt(int index) {
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        Span& span = spans_[i];
        if (span.range.location == index) return i;
        if (span.range.contains(index)) {
            Span tail{{index, span.range.end() - index}, span.attributes};
            span.range.length = index - span.range.location;
            spans_.insert(spans_.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
    }
    return spans_.size();
}

void AttributedString::normalize() {
    std::vector<Span> merged;
    for (auto& span : spans_) {
        if (span.range.length <= 0) continue;
        if (!merged.empty() && merged.back().attributes == span.attributes)
            merged.back().range.length += span.range.length;
        else
            merged.push_back(std::move(span));
    }
    spans_ = std::move(merged);
}

void AttributedString::addAttribute(const QString& key, const AttributeValue& value, TextRange range) {
    addAttributes({{key, value}}, range);
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    range = clamped(range);
    if (range.length == 0) return;
    const std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        for (const auto& [key, value] : attributes) spans_[i].attributes.insert_or_assign(key, value);
    normalize();
}

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
    range = clamped(range);
    if (range.length == 0) return;
    const std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) spans_[i].attributes = attributes;
    normalize();
}

void AttributedString::removeAttribute(const QString& key, TextRange range) {
    range = clamped(range);
    if (range.length == 0) return;
    const std::size_t first = splitAt(range.location), last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) spans_[i].attributes.erase(key);
    normalize();
}

TextAttributes AttributedString::attributesAt(int index, TextRange* effectiveRange) const {
    for (const auto& span : spans_) {
        if (span.range.contains(index)) {
            if (effectiveRange) *effectiveRange = span.range;
            return span.attributes;
        }
    }
    if (effectiveRange) *effectiveRange = {std::clamp(index, 0, length()), 0};
    return {};
}

const AttributeValue* AttributedString::attributeAt(const QString& key, int index,
                                                    TextRange* effectiveRange) const {
    std::size_t at = spans_.size();
    for (std::size_t i = 0; i < spans_.size(); ++i)
        if (spans_[i].range.contains(index)) at = i;
    if (at == spans_.size()) {
        if (effectiveRange) *effectiveRange = {std::clamp(index, 0, length()), 0};
        return nullptr;
    }
    auto valueOf = [&key](const Span& span) -> const AttributeValue* {
        auto it = span.attributes.find(key);
        return it == span.attributes.end() ? nullptr : &it->second;
    };
    const AttributeValue* value = valueOf(spans_[at]);
    auto same = [&](const Span& span) {
        const AttributeValue* other = valueOf(span);
        return value ? other && *other == *value : other == nullptr;
    };
    std::size_t first = at, last = at;
    while (first > 0 && same(spans_[first - 1])) --first;
    while (last + 1 < spans_.size() && same(spans_[last + 1])) ++last;
    if (effectiveRange)
        *effectiveRange = {spans_[first].range.location,
                           spans_[last].range.end() - spans_[first].range.location};
    return value;
}

AttributedString AttributedString::substring(TextRange range) const {
    range = clamped(range);
    AttributedString out;
    out.text_ = text_.mid(range.location, range.length);
    for (const auto& span : spans_) {
        const int start = std::max(span.range.location, range.location);
        const int end = std::min(span.range.end(), range.end());
        if (end > start) out.spans_.push_back({{start - range.location, end - start}, span.attributes});
    }
    return out;
}

// --- TextLine -------------------------------------------------------------------------------------

double TextLine::penOffset(double flush, double flushWidth) const {
    return std::max(0.0, (flushWidth - width) * std::clamp(flush, 0.0, 1.0));
}

// --- typesetting ----------------------------------------------------------------------------------

namespace {

// The advance of the character that stands in for an inline object: an ideograph, which breaks like
// an object and has one em of advance; letter spacing then gives it the object's width.
constexpr QChar kObjectStandIn = QChar(0x4E00);
const Font kDefaultFont = Font(12);

bool isParagraphEnd(QChar c) {
    return c == QChar('\n') || c == QChar('\r') || c == QChar::ParagraphSeparator;
}

Font fontOf(const TextAttributes& attributes) {
    const Font* font = attributeValue<Font>(attributes, kFontAttribute);
    return font ? *font : kDefaultFont;
}

ParagraphStyle paragraphOf(const TextAttributes& attributes) {
    const ParagraphStyle* style = attributeValue<ParagraphStyle>(attributes, kParagraphStyleAttribute);
    return style ? *style : ParagraphStyle{};
}

RunDelegatePtr delegateOf(const TextAttributes& attributes) {
    const RunDelegatePtr* d = attributeValue<RunDelegatePtr>(attributes, kRunDelegateAttribute);
    return d ? *d : nullptr;
}

QTextCharFormat charFormat(const TextAttributes& attributes, bool objectStandIn) {
    QTextCharFormat format;
    const Font font = fontOf(attributes);
    QFont qfont = font.toQt();
    if (objectStandIn) {
        const RunDelegatePtr d = delegateOf(attributes);
        const double advance = QFontMetricsF(qfont).horizontalAdvance(kObjectStandIn);
        qfont.setLetterSpacing(QFont::AbsoluteSpacing, (d ? d->width : 0) - advance);
    }
    format.setFont(qfont, QTextCharFormat::FontPropertiesAll);
    if (objectStandIn)
        format.setForeground(Qt::transparent);
    else if (const Color* c = attributeValue<Color>(attributes, kForegroundColorAttribute))
        format.setForeground(c->toQt());
    if (const Color* c = attributeValue<Color>(attributes, kBackgroundColorAttribute))
        format.setBackground(c->toQt());
    if (const int* u = attributeValue<int>(attributes, kUnderlineStyleAttribute); u && *u != 0) {
        format.setFontUnderline(true);
        if (*u == int(UnderlineStyle::Double)) format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    }
    return format;
}

// One paragraph (or the truncated last line) as Qt lays it out: its own text with the stand-ins in
// place of inline objects, and the formats of the spans.
std::unique_ptr<QTextLayout> makeLayout(const AttributedString& text, TextRange range, const QString& suffix,
                                        const TextAttributes& suffixAttributes) {
    QString shown = text.string().mid(range.location, range.length);
    QList<QTextLayout::FormatRange> formats;
    for (const auto& span : text.spans()) {
        const int start = std::max(span.range.location, range.location),
                  end = std::min(span.range.end(), range.end());
        if (end <= start) continue;
        const bool object = delegateOf(span.attributes) != nullptr;
        for (int i = start; i < end; ++i) {
            if (object && shown[i - range.location] == kObjectReplacementCharacter)
                shown[i - range.location] = kObjectStandIn;
        }
        if (object) {
            // Each object character gets its own format so that every one takes the object's width.
            for (int i = start; i < end; ++i)
                formats.push_back({i - range.location, 1,
                                   charFormat(span.attributes, shown[i - range.location] == kObjectStandIn)});
        } else {
            formats.push_back({start - range.location, end - start, charFormat(span.attributes, false)});
        }
    }
    if (!suffix.isEmpty())
        formats.push_back({int(shown.size()), int(suffix.size()), charFormat(suffixAttributes, false)});
    shown += suffix;
    auto layout = std::make_unique<QTextLayout>(shown, kDefaultFont.toQt());
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    return layout;
}

}  // namespace

struct TextFrame::Layouts {
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    struct LineRef {
        QTextLayout* layout = nullptr;
        int lineIndex = 0;
        int textOffset = 0;  // string index of the layout's first character
    };
    std::vector<LineRef> lines;
};

namespace {

struct Metrics {
    double ascent = 0, descent = 0;
};

// The runs of one line: its range cut by the spans; x from the Qt line.
void fillRuns(TextLine& line, const AttributedString& text, const QTextLine& qline, int textOffset,
              int tokenLength, const TextAttributes& tokenAttributes, Metrics& metrics) {
    auto add = [&](TextRange range, const TextAttributes& attributes, int localStart, int localEnd,
                   bool token) {
        TextRun run;
        run.range = range;
        run.attributes = attributes;
        run.isTruncationToken = token;
        const double x1 = qline.cursorToX(localStart), x2 = qline.cursorToX(localEnd);
        run.x = std::min(x1, x2);
        run.width = std::fabs(x2 - x1);
        run.rightToLeft = x2 < x1;
        if (RunDelegatePtr d = delegateOf(attributes); d && !token) {
            run.ascent = d->ascent;
            run.descent = d->descent;
        } else {
            const Font font = fontOf(attributes);
            run.ascent = font.ascender();
            run.descent = font.descender();
        }
        metrics.ascent = std::max(metrics.ascent, run.ascent);
        metrics.descent = std::max(metrics.descent, run.descent);
        line.runs.push_back(std::move(run));
    };
    for (const auto& span : text.spans()) {
        const int start = std::max(span.range.location, line.range.location);
        const int end = std::min(span.range.end(), line.range.end());
        if (end <= start) continue;
        add({start, end - start}, span.attributes, start - textOffset, end - textOffset, false);
    }
    if (tokenLength > 0) {
        const int local = line.range.end() - textOffset;
        add({line.range.end(), 0}, tokenAttributes, local, local + tokenLength, true);
    }
    if (line.runs.empty()) {
        const Font font = line.range.location < text.length() ? fontOf(text.attributesAt(line.range.location))
                          : text.length() > 0                 ? fontOf(text.attributesAt(text.length() - 1))
                                                              : kDefaultFont;
        metrics.ascent = font.ascender();
        metrics.descent = font.descender();
    }
}

double alignmentOffset(TextAlignment alignment, double available, double width) {
    if (available <= 0 || available > 1e8) return 0;
    switch (alignment) {
        case TextAlignment::Center:
            return std::max(0.0, (available - width) / 2);
        case TextAlignment::Right:
            return std::max(0.0, available - width);
        default:
            return 0;
    }
}

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
           mode == LineBreakMode::TruncateMiddle;
}

}  // namespace

TextFrame TextFrame::make(const AttributedString& text, const Rect& rect, int maxLines) {
    TextFrame frame;
    frame.rect_ = rect;
    auto layouts = std::make_shared<Layouts>();
    const QString& s = text.string();
    const int size = int(s.size());
    const bool boundedWidth = rect.width() > 0;
    const double lineWidth = boundedWidth ? rect.width() : 1e9;
    const double limitY = rect.height() > 0 ? rect.height() + 0.01 : std::numeric_limits<double>::max();

    double y = 0;  // the bottom of the last line placed
    int shownEnd = 0;
    bool full = false;
    for (int paragraphStart = 0; paragraphStart < size && !full;) {
        int paragraphEnd = paragraphStart;
        while (paragraphEnd < size && !isParagraphEnd(s[paragraphEnd])) ++paragraphEnd;
        int next = paragraphEnd;
        if (next < size)
            next += (s[next] == QChar('\r') && next + 1 < size && s[next + 1] == QChar('\n')) ? 2 : 1;

        const ParagraphStyle style = paragraphOf(text.attributesAt(paragraphStart));
        std::unique_ptr<QTextLayout> layout =
            makeLayout(text, {paragraphStart, paragraphEnd - paragraphStart}, {}, {});
        QTextOption option;
        option.setWrapMode(style.lineBreakMode == LineBreakMode::CharWrap
                               ? QTextOption::WrapAnywhere
                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        std::vector<QTextLine> qlines;
        for (QTextLine qline = layout->createLine(); qline.isValid(); qline = layout->createLine()) {
            qline.setLineWidth(lineWidth);
            qlines.push_back(qline);
        }
        layout->endLayout();
        QTextLayout* paragraphLayout = layout.get();
        layouts->layouts.push_back(std::move(layout));

        for (std::size_t i = 0; i < qlines.size() && !full; ++i) {
            QTextLine qline = qlines[i];
            TextLine line;
            line.range = {paragraphStart + qline.textStart(), qline.textLength()};
            while (line.range.length > 0 && s[line.range.end() - 1] == QChar::LineSeparator)
                --line.range.length;
            Metrics metrics;
            fillRuns(line, text, qline, paragraphStart, 0, {}, metrics);
            auto heightOf = [&style](const Metrics& m) {
                const double natural = m.ascent + m.descent;
                return style.lineHeightMultiple > 0 ? natural * style.lineHeightMultiple : natural;
            };
            const double gap = frame.lines_.empty() ? 0 : style.lineSpacing;
            if (y + gap + heightOf(metrics) > limitY && !frame.lines_.empty()) {
                full = true;
                break;
            }

            // The last line shown while text remains: the line limit is reached, or the next line of
            // the paragraph would not fit the height.
            const bool moreAfter = i + 1 < qlines.size() || next < size;
            const bool limitReached = maxLines > 0 && int(frame.lines_.size()) + 1 >= maxLines;
            const bool nextFits = y + gap + 2 * heightOf(metrics) + style.lineSpacing <= limitY;
            const bool isLast = moreAfter && (limitReached || !nextFits);

            Layouts::LineRef ref{paragraphLayout, int(i), paragraphStart};
            if (isLast && truncates(style.lineBreakMode)) {
                // The rest of the paragraph on one line, cut where it and the ellipsis fit.
                const TextRange rest{line.range.location, paragraphEnd - line.range.location};
                auto whole = makeLayout(text, rest, {}, {});
                whole->beginLayout();
                QTextLine one = whole->createLine();
                one.setLineWidth(1e9);
                whole->endLayout();
                if (one.naturalTextWidth() > lineWidth || next < size) {
                    const TextAttributes tokenAttributes =
                        text.attributesAt(std::max(rest.location, rest.end() - 1));
                    const QString token(QChar(0x2026));
                    const double tokenWidth =
                        QFontMetricsF(charFormat(tokenAttributes, false).font()).horizontalAdvance(token);
                    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme,
                                                  s.mid(rest.location, rest.length));
                    int cut = 0;
                    for (int p = int(graphemes.toNextBoundary()); p > 0;
                         p = int(graphemes.toNextBoundary())) {
                        if (one.cursorToX(p) + tokenWidth > lineWidth) break;
                        cut = p;
                    }
                    auto truncated = makeLayout(text, {rest.location, cut}, token, tokenAttributes);
                    QTextOption noWrap;
                    noWrap.setWrapMode(QTextOption::NoWrap);
                    truncated->setTextOption(noWrap);
                    truncated->beginLayout();
                    qline = truncated->createLine();
                    qline.setLineWidth(1e9);
                    truncated->endLayout();
                    line.range = {rest.location, cut};
                    line.truncated = true;
                    line.runs.clear();
                    metrics = {};
                    fillRuns(line, text, qline, rest.location, int(token.size()), tokenAttributes, metrics);
                    ref = {truncated.get(), 0, rest.location};
                    layouts->layouts.push_back(std::move(truncated));
                }
            }
            line.ascent = metrics.ascent;
            line.descent = metrics.descent;
            line.width = qline.naturalTextWidth();
            // With a line-height multiple the extra height goes above the text.
            const double height = heightOf(metrics);
            line.origin = {alignmentOffset(style.alignment, boundedWidth ? rect.width() : 0, line.width),
                           y + gap + height - metrics.descent};
            y += gap + height;
            shownEnd = (!line.truncated && i + 1 == qlines.size()) ? next : line.range.end();
            layouts->lines.push_back(ref);
            frame.lines_.push_back(std::move(line));
            full = isLast;
        }
        paragraphStart = next;
    }
    frame.visible_ = {0, shownEnd};
    frame.layouts_ = std::move(layouts);
    return frame;
}

Size TextFrame::suggestedSize(const AttributedString& text, Size constraints, int maxLines,
                              TextRange* fitRange) {
    const TextFrame frame = make(text, {0, 0, constraints.width, constraints.height}, maxLines);
    if (fitRange) *fitRange = frame.visibleRange();
    return frame.usedSize();
}

Size TextFrame::usedSize() const {
    if (lines_.empty()) return {0, 0};
    double width = 0;
    for (const auto& line : lines_) width = std::max(width, line.width);
    return {width, lines_.back().bottom()};
}

double TextFrame::offsetForIndex(int lineIndex, int stringIndex) const {
    if (lineIndex < 0 || lineIndex >= int(lines_.size()) || !layouts_) return 0;
    const auto& ref = layouts_->lines[std::size_t(lineIndex)];
    const TextLine& line = lines_[std::size_t(lineIndex)];
    const int index = std::clamp(stringIndex, line.range.location, line.range.end());
    return ref.layout->lineAt(ref.lineIndex).cursorToX(index - ref.textOffset);
}

int TextFrame::indexAt(Point point) const {
    if (lines_.empty() || !layouts_) return 0;
    std::size_t at = lines_.size() - 1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (point.y < lines_[i].bottom()) {
            at = i;
            break;
        }
    }
    const auto& ref = layouts_->lines[at];
    const TextLine& line = lines_[at];
    const int local = ref.layout->lineAt(ref.lineIndex).xToCursor(point.x - line.origin.x);
    return std::clamp(local + ref.textOffset, line.range.location, line.range.end());
}

void TextFrame::draw(QPainter& painter) const {
    if (!layouts_) return;
    painter.save();
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        const auto& ref = layouts_->lines[i];
        QTextLine qline = ref.layout->lineAt(ref.lineIndex);
        const QPointF at(rect_.x() + line.origin.x, rect_.y() + line.origin.y - qline.ascent());
        qline.draw(&painter, at - qline.position());
        for (const auto& run : line.runs) {
            const RunDelegatePtr d = delegateOf(run.attributes);
            if (!d || d->image.isNull() || run.isTruncationToken) continue;
            for (int k = 0; k < run.range.length; ++k) {
                const double x = rect_.x() + line.origin.x + run.x + k * d->width;
                d->image.draw(painter,
                              {x, rect_.y() + line.origin.y - d->ascent, d->width, d->ascent + d->descent});
            }
        }
    }
    painter.restore();
}

}  // namespace ui
