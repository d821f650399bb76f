#include "TextLayout.h"

#include "QtLineBreaks.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

// --- TextAttributes -------------------------------------------------------------------------------

TextAttributes::TextAttributes(std::initializer_list<value_type> values) {
    if (values.size() > 0) d_ = std::make_shared<const Map>(values);
}

const TextAttributes::Map& TextAttributes::map() const {
    static const Map none;
    return d_ ? *d_ : none;
}

TextAttributes::Map& TextAttributes::detach() {
    if (!d_)
        d_ = std::make_shared<const Map>();
    else if (d_.use_count() > 1)
        d_ = std::make_shared<const Map>(*d_);
    // The map is this value's alone now.
    return const_cast<Map&>(*d_);
}

void TextAttributes::insert_or_assign(const QString& key, AttributeValue value) {
    detach().insert_or_assign(key, std::move(value));
}

std::size_t TextAttributes::erase(const QString& key) {
    if (!contains(key)) return 0;
    return detach().erase(key);
}

TextAttributes TextAttributes::mergedWith(const TextAttributes& other) const {
    if (other.empty() || d_ == other.d_) return *this;
    if (empty()) return other;
    // The same two maps meet again and again (a label's attributes and its links' over each link of
    // each text, the links' of labels alike): the latest merges are kept, so that equal merges give
    // copies of one map.
    struct Merge {
        TextAttributes base, over, result;
    };
    thread_local std::array<Merge, 8> merges;
    thread_local std::size_t next = 0;
    for (const Merge& m : merges)
        if (m.base.d_ == d_ && m.over == other) return m.result;
    auto merged = std::make_shared<Map>(*d_);
    for (const auto& [key, value] : *other.d_) merged->insert_or_assign(key, value);
    TextAttributes out;
    out.d_ = std::move(merged);
    merges[next++ % merges.size()] = {*this, other, out};
    return out;
}

bool TextAttributes::operator==(const TextAttributes& o) const {
    return d_ == o.d_ || map() == o.map();
}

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
    // The spans are merged already; only the last one may take the new text.
    if (!spans_.empty() && spans_.back().attributes == attributes)
        spans_.back().range.length += int(text.size());
    else
        spans_.push_back({{length(), int(text.size())}, attributes});
    text_ += text;
}

void AttributedString::append(const AttributedString& other) {
    const int base = length();
    text_ += other.text_;
    for (const auto& span : other.spans_) {
        if (!spans_.empty() && spans_.back().attributes == span.attributes)
            spans_.back().range.length += span.range.length;
        else
            spans_.push_back({{base + span.range.location, span.range.length}, span.attributes});
    }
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
    // Merged in place: spans of no length go, neighbours with equal attributes become one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (spans_[i].range.length <= 0) continue;
        if (kept > 0 && spans_[kept - 1].attributes == spans_[i].attributes)
            spans_[kept - 1].range.length += spans_[i].range.length;
        else if (kept++ != i)
            spans_[kept - 1] = std::move(spans_[i]);
    }
    spans_.resize(kept);
}

void AttributedString::addAttribute(const QString& key, const AttributeValue& value, TextRange range) {
    addAttributes({{key, value}}, range);
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
    range = clamped(range);
    if (range.length == 0) return;
    const std::size_t first = splitAt(range.location), last = splitAt(range.end());
    // Spans that shared their attributes share the result too.
    std::vector<std::pair<TextAttributes, TextAttributes>> done;
    for (std::size_t i = first; i < last; ++i) {
        TextAttributes& span = spans_[i].attributes;
        auto it = std::find_if(done.begin(), done.end(),
                               [&span](const auto& d) { return d.first.sharesMapWith(span); });
        if (it == done.end()) {
            done.emplace_back(span, span.mergedWith(attributes));
            it = std::prev(done.end());
        }
        span = it->second;
    }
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
//
// A paragraph is set by one of two typesetters. Text of the scripts that need nothing of shaping but
// advances and pair kerning (Latin, Greek, Cyrillic, CJK ideographs, kana, Hangul syllables, the
// punctuation and symbols of the BMP, inline objects) is set from advances cached per font and
// character: the positions Qt's shaping gives, at a fraction of its cost, and the lines are drawn run
// by run at those positions. Anything else (marks, surrogate pairs, right-to-left and complex scripts,
// tabs, line separators, justified text) is set by Qt's text layout. Either way a frame is measured and
// drawn from the same lines.

namespace {

// The advance of the character that stands in for an inline object in Qt's layout: an ideograph, which
// breaks like an object and has one em of advance; letter spacing then gives it the object's width.
constexpr QChar kObjectStandIn = QChar(0x4E00);
const Font kDefaultFont = Font(12);
// A line may overrun its width by this much, so that text measured at a width fits it again.
constexpr double kFitSlack = 0.01;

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

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
           mode == LineBreakMode::TruncateMiddle;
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

const QString kTruncationToken(QChar(0x2026));

// --- advances of the simple typesetter ---

// Characters whose glyphs stand side by side at their advances, kerned in pairs.
bool isSimple(char16_t c) {
    if (c < 0x20) return false;   // tabs and controls
    if (c < 0x300) return true;   // Latin with its extensions, spacing modifiers
    if (c < 0x370) return false;  // combining marks
    if (c < 0x483) return true;   // Greek, Cyrillic
    if (c < 0x48A) return false;  // Cyrillic marks
    if (c < 0x530) return true;
    if (c < 0x2000) return false;  // right-to-left and complex scripts, jamo
    if (c < 0x2C00)
        return !(c >= 0x200B && c <= 0x200F) && !(c >= 0x2028 && c <= 0x202E) &&
               !(c >= 0x2060 && c <= 0x206F) &&
               !(c >= 0x20D0 && c <= 0x20FF);  // zero widths, separators, bidi controls, symbol marks
    if (c < 0x3000) return false;
    if (c < 0xA000) return !(c >= 0x302A && c <= 0x302F) && c != 0x3099 && c != 0x309A;
    if (c >= 0xAC00 && c <= 0xD7A3) return true;  // Hangul syllables
    if (c >= 0xF900 && c <= 0xFAFF) return true;  // compatibility ideographs
    if (c >= 0xFE30 && c <= 0xFE4F) return true;  // CJK compatibility forms
    if (c >= 0xFF01 && c <= 0xFFEF) return true;  // full- and half-width forms
    return c == kObjectReplacementCharacter.unicode();
}

// White space among the characters the simple typesetter sets (QChar::isSpace without its lookup).
bool isBlank(char16_t c) {
    return c == u' ' || c == 0x3000 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F;
}

// Pairs of these are kerned; CJK text has no kerning.
bool kerns(char16_t a, char16_t b) {
    return a < 0x3000 && b < 0x3000 && a != kObjectReplacementCharacter.unicode();
}

// The advances of one font, learnt character by character and pair by pair; Qt's metrics give every
// value once.
class FontGlyphs {
  public:
    explicit FontGlyphs(const Font& font) : font_(font), qfont_(font.toQt()), metrics_(qfont_) {}

    const Font& font() const { return font_; }
    const QFont& qfont() const { return qfont_; }
    const QFontMetricsF& metrics() const { return metrics_; }

    double advance(char16_t c) {
        auto& page = pages_[c >> 8];
        if (!page) {
            page = std::make_unique<std::array<float, 256>>();
            page->fill(-1);
        }
        float& value = (*page)[c & 0xFF];
        if (value < 0) value = float(metrics_.horizontalAdvance(QChar(c)));
        return value;
    }

    double kerning(char16_t a, char16_t b) {
        // Pairs of ASCII, most of the Latin text, in a table; the rest by pair.
        if (a < 0x80 && b < 0x80) {
            if (asciiKerning_.empty()) asciiKerning_.assign(0x80 * 0x80, kUnknown);
            float& k = asciiKerning_[std::size_t(a) * 0x80 + b];
            if (k == kUnknown) k = measuredKerning(a, b);
            return k;
        }
        const quint32 key = (quint32(a) << 16) | b;
        const auto it = kerning_.constFind(key);
        if (it != kerning_.constEnd()) return *it;
        const float k = measuredKerning(a, b);
        kerning_.insert(key, k);
        return k;
    }

  private:
    static constexpr float kUnknown = -1e9f;

    float measuredKerning(char16_t a, char16_t b) {
        const QChar pair[2] = {QChar(a), QChar(b)};
        return float(metrics_.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b));
    }

    Font font_;
    QFont qfont_;
    QFontMetricsF metrics_;
    std::vector<float> asciiKerning_;
    std::array<std::unique_ptr<std::array<float, 256>>, 256> pages_;
    QHash<quint32, float> kerning_;
};

FontGlyphs& glyphsFor(const Font& font) {
    // Few fonts are in use at a time; the latest found moves to the front. Qt's fonts must go before
    // the application does.
    static std::vector<std::unique_ptr<FontGlyphs>> fonts;
    static const bool registered = (qAddPostRoutine([] { fonts.clear(); }), true);
    (void)registered;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i]->font() == font) {
            if (i > 0) std::swap(fonts[i], fonts[0]);
            return *fonts[0];
        }
    }
    fonts.insert(fonts.begin(), std::make_unique<FontGlyphs>(font));
    return *fonts[0];
}

// --- Qt's layout, for text that needs shaping ---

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

namespace {

// Where a line of a frame comes from, for drawing it and for finding carets on it.
struct LineSource {
    // Set by Qt: its layout, that layout's line and where the line's text starts in it.
    QTextLayout* layout = nullptr;
    int lineIndex = 0;
    int textOffset = 0;
    // Set from advances: the x of every index of the line's range, of its end and, when truncated,
    // of the token's end.
    std::vector<double> carets;
    int start = 0;  // the string index of carets[0]
    // The text of each run of such a line, shaped by Qt when it is first drawn and kept for every
    // later drawing (null for runs not drawn as text).
    mutable std::vector<std::shared_ptr<QTextLayout>> shapedRuns;

    // The x of the caret before a string index of the line (the token's indices follow its end).
    double x(int index) const {
        if (layout) return layout->lineAt(lineIndex).cursorToX(index - textOffset);
        if (carets.empty()) return 0;
        return carets[std::size_t(std::clamp(index - start, 0, int(carets.size()) - 1))];
    }
};

using QtLayouts = std::vector<std::unique_ptr<QTextLayout>>;

}  // namespace

struct TextFrame::Layouts {
    QString text;
    QtLayouts layouts;
    std::vector<LineSource> lines;
};

namespace {

// A line as a typesetter set it, before it is measured and placed.
struct SetLine {
    TextRange range;   // without trailing line separators
    double width = 0;  // natural width, without trailing white space; with the token when truncated
    int tokenLength = 0;
    TextAttributes tokenAttributes;
    LineSource ref;
};

// One paragraph set from advances: the position and the end of every character's glyph, from the
// paragraph's start.
struct SimpleParagraph {
    TextRange range;
    std::vector<double> pos, end;

    double left(int index) const { return pos[std::size_t(index - range.location)]; }
    double right(int index) const { return end[std::size_t(index - range.location)]; }
};

std::optional<SimpleParagraph> setSimply(const AttributedString& text, TextRange paragraph) {
    const QString& s = text.string();
    for (int i = paragraph.location; i < paragraph.end(); ++i)
        if (!isSimple(s[i].unicode())) return std::nullopt;
    SimpleParagraph p;
    p.range = paragraph;
    p.pos.resize(std::size_t(paragraph.length));
    p.end.resize(std::size_t(paragraph.length));
    double x = 0;
    for (const auto& span : text.spans()) {
        const int start = std::max(span.range.location, paragraph.location);
        const int stop = std::min(span.range.end(), paragraph.end());
        if (stop <= start) continue;
        const RunDelegatePtr d = delegateOf(span.attributes);
        FontGlyphs& glyphs = glyphsFor(fontOf(span.attributes));
        for (int i = start; i < stop; ++i) {
            const char16_t c = s[i].unicode();
            const bool object = d && c == kObjectReplacementCharacter.unicode();
            if (i > start && !object && kerns(s[i - 1].unicode(), c))
                x += glyphs.kerning(s[i - 1].unicode(), c);
            const std::size_t k = std::size_t(i - paragraph.location);
            p.pos[k] = x;
            x += object ? d->width : glyphs.advance(c);
            p.end[k] = x;
        }
    }
    return p;
}

SetLine simpleLine(const SimpleParagraph& p, const QString& s, int start, int stop) {
    SetLine line;
    line.range = {start, stop - start};
    line.ref.start = start;
    const double origin = start < stop ? p.left(start) : 0;
    line.ref.carets.reserve(std::size_t(stop - start + 2));
    for (int i = start; i < stop; ++i) line.ref.carets.push_back(p.left(i) - origin);
    line.ref.carets.push_back(start < stop ? p.right(stop - 1) - origin : 0);
    int last = stop;
    while (last > start && isBlank(s[last - 1].unicode())) --last;
    line.width = last > start ? p.right(last - 1) - origin : 0;
    return line;
}

// Characters that never begin a line (closing marks, stops) and that never end one (opening marks).
bool neverBeginsLine(char16_t c) {
    static const QString marks = QStringLiteral(
        ")]}!?,.;:%\u2019\u201D\u2026\u00B7\u3001\u3002\u3009\u300B"
        "\u300D\u300F\u3011\u3015\u3017\u301C\u3005\u30FC\uFF01\uFF09"
        "\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D");
    return marks.contains(QChar(c));
}
bool neverEndsLine(char16_t c) {
    static const QString marks = QStringLiteral(
        "([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016"
        "\uFF08\uFF3B\uFF5B");
    return marks.contains(QChar(c));
}
// Ideographs, kana, Hangul, full-width forms and inline objects stand alone: a line may break on
// either side of them.
bool standsAlone(char16_t c) {
    return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF01 && c <= 0xFF60) || c == kObjectReplacementCharacter.unicode();
}

// Whether a line may begin at `c` after `previous`, by the main rules of line breaking for the
// scripts the simple typesetter sets: after spaces, on either side of an ideograph, after a hyphen
// or a slash before a letter, after a question or exclamation mark before a letter or digit (a
// link's query: "topic?" then "id=7"); never before a closing mark or after an opening one.
bool mayBreakBetween(char16_t previous, char16_t c) {
    const bool space = isBlank(c), previousSpace = isBlank(previous);
    if (space) return false;
    if (previousSpace) return true;
    if (neverBeginsLine(c) || neverEndsLine(previous)) return false;
    if (standsAlone(previous) || standsAlone(c)) return true;
    if (previous == u'?' || previous == u'!') return QChar::isLetterOrNumber(c);
    return (previous == u'-' || previous == u'/') && QChar::isLetter(c);
}

std::vector<SetLine> wrapSimply(const SimpleParagraph& p, const QString& s, double lineWidth, bool charWrap) {
    const TextRange range = p.range;
    // The last place before `i` where a line may begin, else `i` itself (the word alone is wider
    // than the line).
    auto lastOpportunity = [&](int start, int i) {
        if (charWrap) return i;
        for (int at = i; at > start; --at)
            if (mayBreakBetween(s[at - 1].unicode(), s[at].unicode())) return at;
        return i;
    };

    std::vector<SetLine> lines;
    int start = range.location;
    for (int i = range.location; i < range.end(); ++i) {
        if (i == start || isBlank(s[i].unicode()) || p.right(i) - p.left(start) <= lineWidth + kFitSlack)
            continue;
        // The character overruns the line: break at the last opportunity before it.
        const int at = lastOpportunity(start, i);
        lines.push_back(simpleLine(p, s, start, at));
        start = at;
        if (i > start && p.right(i) - p.left(start) > lineWidth + kFitSlack) {
            lines.push_back(simpleLine(p, s, start, i));
            start = i;
        }
    }
    lines.push_back(simpleLine(p, s, start, range.end()));
    return lines;
}

// The rest of a paragraph from `rest.location` on one line, cut where it and the token fit.
SetLine truncateSimply(const SimpleParagraph& p, const QString& s, TextRange rest, double lineWidth,
                       const TextAttributes& tokenAttributes) {
    const double tokenWidth = glyphsFor(fontOf(tokenAttributes)).advance(kTruncationToken[0].unicode());
    int cut = rest.location;
    for (int i = rest.location; i < rest.end(); ++i) {
        if (p.right(i) - p.left(rest.location) + tokenWidth > lineWidth) break;
        cut = i + 1;
    }
    SetLine line = simpleLine(p, s, rest.location, cut);
    line.tokenLength = int(kTruncationToken.size());
    line.tokenAttributes = tokenAttributes;
    const double tokenStart = line.ref.carets.back();
    line.ref.carets.push_back(tokenStart + tokenWidth);
    line.width = tokenStart + tokenWidth;
    return line;
}

double restWidth(const SimpleParagraph& p, const QString& s, TextRange rest) {
    int last = rest.end();
    while (last > rest.location && isBlank(s[last - 1].unicode())) --last;
    return last > rest.location ? p.right(last - 1) - p.left(rest.location) : 0;
}

// --- the same with Qt's layout ---

std::vector<SetLine> wrapWithQt(const AttributedString& text, TextRange paragraph, double lineWidth,
                                bool charWrap, QtLayouts& store) {
    const QString& s = text.string();
    std::unique_ptr<QTextLayout> layout = makeLayout(text, paragraph, {}, {});
    QTextOption option;
    option.setWrapMode(charWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    std::vector<SetLine> lines;
    for (QTextLine qline = layout->createLine(); qline.isValid(); qline = layout->createLine()) {
        qline.setLineWidth(lineWidth);
        SetLine line;
        line.range = {paragraph.location + qline.textStart(), qline.textLength()};
        while (line.range.length > 0 && s[line.range.end() - 1] == QChar::LineSeparator) --line.range.length;
        line.ref = {layout.get(), qline.lineNumber(), paragraph.location, {}, 0};
        lines.push_back(std::move(line));
    }
    layout->endLayout();
    for (auto& line : lines) line.width = layout->lineAt(line.ref.lineIndex).naturalTextWidth();
    store.push_back(std::move(layout));
    return lines;
}

std::unique_ptr<QTextLayout> oneLineWithQt(const AttributedString& text, TextRange range,
                                           const QString& suffix, const TextAttributes& suffixAttributes) {
    auto layout = makeLayout(text, range, suffix, suffixAttributes);
    QTextOption noWrap;
    noWrap.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(noWrap);
    layout->beginLayout();
    layout->createLine().setLineWidth(1e9);
    layout->endLayout();
    return layout;
}

SetLine truncateWithQt(const AttributedString& text, TextRange rest, double lineWidth,
                       const TextAttributes& tokenAttributes, QtLayouts& store) {
    const QString& s = text.string();
    auto whole = oneLineWithQt(text, rest, {}, {});
    const QTextLine one = whole->lineAt(0);
    const double tokenWidth =
        QFontMetricsF(charFormat(tokenAttributes, false).font()).horizontalAdvance(kTruncationToken);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s.mid(rest.location, rest.length));
    int cut = 0;
    for (int p = int(graphemes.toNextBoundary()); p > 0; p = int(graphemes.toNextBoundary())) {
        if (one.cursorToX(p) + tokenWidth > lineWidth) break;
        cut = p;
    }
    auto truncated = oneLineWithQt(text, {rest.location, cut}, kTruncationToken, tokenAttributes);
    SetLine line;
    line.range = {rest.location, cut};
    line.width = truncated->lineAt(0).naturalTextWidth();
    line.tokenLength = int(kTruncationToken.size());
    line.tokenAttributes = tokenAttributes;
    line.ref = {truncated.get(), 0, rest.location, {}, 0};
    store.push_back(std::move(truncated));
    return line;
}

struct Metrics {
    double ascent = 0, descent = 0;
};

// The end of the paragraph that begins at `start` (before its line end) and where the next begins.
std::pair<int, int> paragraphFrom(const QString& s, int start) {
    const int size = int(s.size());
    int end = start;
    while (end < size && !isParagraphEnd(s[end])) ++end;
    int next = end;
    if (next < size)
        next += (s[next] == QChar('\r') && next + 1 < size && s[next + 1] == QChar('\n')) ? 2 : 1;
    return {end, next};
}

// The runs of one line: its range cut by the spans, placed by the line's carets.
void fillRuns(TextLine& line, const AttributedString& text, const SetLine& set, Metrics& metrics) {
    auto add = [&](TextRange range, const TextAttributes& attributes, int from, int to, bool token) {
        TextRun run;
        run.range = range;
        run.attributes = attributes;
        run.isTruncationToken = token;
        const double x1 = set.ref.x(from), x2 = set.ref.x(to);
        run.x = std::min(x1, x2);
        run.width = std::fabs(x2 - x1);
        run.rightToLeft = x2 < x1;
        if (RunDelegatePtr d = delegateOf(attributes); d && !token) {
            run.ascent = d->ascent;
            run.descent = d->descent;
        } else {
            const Font font = fontOf(attributes);
            const QFontMetricsF& m = glyphsFor(font).metrics();
            run.ascent = m.ascent();
            run.descent = m.descent();
        }
        metrics.ascent = std::max(metrics.ascent, run.ascent);
        metrics.descent = std::max(metrics.descent, run.descent);
        line.runs.push_back(std::move(run));
    };
    // A frame keeps its runs as long as it is cached: exactly as many as there are.
    std::size_t count = set.tokenLength > 0 ? 1 : 0;
    for (const auto& span : text.spans())
        if (std::min(span.range.end(), line.range.end()) > std::max(span.range.location, line.range.location))
            ++count;
    line.runs.reserve(count);
    for (const auto& span : text.spans()) {
        const int start = std::max(span.range.location, line.range.location);
        const int end = std::min(span.range.end(), line.range.end());
        if (end <= start) continue;
        add({start, end - start}, span.attributes, start, end, false);
    }
    if (set.tokenLength > 0) {
        const int at = line.range.end();
        add({at, 0}, set.tokenAttributes, at, at + set.tokenLength, true);
    }
    if (line.runs.empty()) {
        const Font font = line.range.location < text.length() ? fontOf(text.attributesAt(line.range.location))
                          : text.length() > 0                 ? fontOf(text.attributesAt(text.length() - 1))
                                                              : kDefaultFont;
        const QFontMetricsF& m = glyphsFor(font).metrics();
        metrics.ascent = m.ascent();
        metrics.descent = m.descent();
    }
}

// The part of `text` a frame of `rect` and `maxLines` lays out: what it can show (mostShownUnits, for the
// smallest font or face of the text's start and lines no lower than half that font's size), cut with an
// ellipsis in the attributes of the last character kept. The indices of what is kept stay as they were.
std::optional<AttributedString> laidOutPartOf(const AttributedString& text, const Rect& rect, int maxLines) {
    if (text.length() <= mostShownUnits(rect.width(), maxLines, 1)) return std::nullopt;
    double smallest = std::numeric_limits<double>::max();
    for (const auto& span : text.spans()) {
        if (span.range.location >= kMostLaidOutText) break;
        smallest = std::min(smallest, fontOf(span.attributes).pointSize());
        // A character as wide as a face is as wide as that of a font five times the face's width.
        if (const RunDelegatePtr d = delegateOf(span.attributes)) smallest = std::min(smallest, 5 * d->width);
    }
    smallest = std::max(1.0, smallest);
    int lines = maxLines;
    if (rect.height() > 0) {
        const int byHeight = int(std::ceil(rect.height() / (0.5 * smallest)));
        lines = lines > 0 ? std::min(lines, byHeight) : byHeight;
    }
    const int most = mostShownUnits(rect.width(), lines, smallest);
    if (text.length() <= most) return std::nullopt;
    const int kept = int(laidOutPart(text.string(), most).size()) - 1;
    AttributedString part = text.substring({0, kept});
    // The ellipsis is text, in the attributes of the last character kept that is no inline object.
    int last = kept - 1;
    while (last > 0 && text.string()[last] == kObjectReplacementCharacter) --last;
    TextAttributes attributes = text.attributesAt(std::max(0, last));
    attributes.erase(kRunDelegateAttribute);
    part.append(kTruncationToken, attributes);
    return part;
}

}  // namespace

TextFrame TextFrame::make(const AttributedString& input, const Rect& rect, int maxLines) {
    const std::optional<AttributedString> cut = laidOutPartOf(input, rect, maxLines);
    const AttributedString& text = cut ? *cut : input;
    countUnitsLaidOut(std::size_t(text.length()));
    TextFrame frame;
    frame.rect_ = rect;
    auto layouts = std::make_shared<Layouts>();
    layouts->text = text.string();
    const QString& s = text.string();
    const int size = int(s.size());
    const bool boundedWidth = rect.width() > 0;
    const double lineWidth = boundedWidth ? rect.width() : 1e9;
    const double limitY = rect.height() > 0 ? rect.height() + kFitSlack : std::numeric_limits<double>::max();

    double y = 0;  // the bottom of the last line placed
    int shownEnd = 0;
    bool full = false;
    for (int paragraphStart = 0; paragraphStart < size && !full;) {
        const auto [paragraphEnd, next] = paragraphFrom(s, paragraphStart);

        const ParagraphStyle style = paragraphOf(text.attributesAt(paragraphStart));
        const TextRange paragraph{paragraphStart, paragraphEnd - paragraphStart};
        const bool charWrap = style.lineBreakMode == LineBreakMode::CharWrap;
        std::optional<SimpleParagraph> simple;
        if (style.alignment != TextAlignment::Justified) simple = setSimply(text, paragraph);
        std::vector<SetLine> setLines =
            simple ? wrapSimply(*simple, s, lineWidth, charWrap)
                   : wrapWithQt(text, paragraph, lineWidth, charWrap, layouts->layouts);
        frame.lines_.reserve(frame.lines_.size() + setLines.size());
        layouts->lines.reserve(layouts->lines.size() + setLines.size());

        for (std::size_t i = 0; i < setLines.size() && !full; ++i) {
            SetLine set = std::move(setLines[i]);
            TextLine line;
            line.range = set.range;
            Metrics metrics;
            fillRuns(line, text, set, metrics);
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
            const bool moreAfter = i + 1 < setLines.size() || next < size;
            const bool limitReached = maxLines > 0 && int(frame.lines_.size()) + 1 >= maxLines;
            const bool nextFits = y + gap + 2 * heightOf(metrics) + style.lineSpacing <= limitY;
            const bool isLast = moreAfter && (limitReached || !nextFits);

            if (isLast && truncates(style.lineBreakMode)) {
                // The rest of the paragraph on one line, cut where it and the ellipsis fit.
                const TextRange rest{line.range.location, paragraphEnd - line.range.location};
                const double width = simple ? restWidth(*simple, s, rest)
                                            : oneLineWithQt(text, rest, {}, {})->lineAt(0).naturalTextWidth();
                if (width > lineWidth || next < size) {
                    const TextAttributes tokenAttributes =
                        text.attributesAt(std::max(rest.location, rest.end() - 1));
                    set = simple ? truncateSimply(*simple, s, rest, lineWidth, tokenAttributes)
                                 : truncateWithQt(text, rest, lineWidth, tokenAttributes, layouts->layouts);
                    line.range = set.range;
                    line.truncated = true;
                    line.runs.clear();
                    metrics = {};
                    fillRuns(line, text, set, metrics);
                }
            }
            line.ascent = metrics.ascent;
            line.descent = metrics.descent;
            line.width = set.width;
            // With a line-height multiple the extra height goes above the text.
            const double height = heightOf(metrics);
            line.origin = {alignmentOffset(style.alignment, boundedWidth ? rect.width() : 0, line.width),
                           y + gap + height - metrics.descent};
            y += gap + height;
            shownEnd = (!line.truncated && i + 1 == setLines.size()) ? next : line.range.end();
            layouts->lines.push_back(std::move(set.ref));
            frame.lines_.push_back(std::move(line));
            full = isLast;
        }
        paragraphStart = next;
    }
    frame.visible_ = {0, shownEnd};
    frame.layouts_ = std::move(layouts);
    return frame;
}

std::vector<TextRange> qtLineRanges(const AttributedString& text, double width) {
    std::vector<TextRange> ranges;
    QtLayouts layouts;
    const QString& s = text.string();
    for (int start = 0; start < int(s.size());) {
        const auto [end, next] = paragraphFrom(s, start);
        const bool charWrap = paragraphOf(text.attributesAt(start)).lineBreakMode == LineBreakMode::CharWrap;
        for (const SetLine& line : wrapWithQt(text, {start, end - start}, width, charWrap, layouts))
            ranges.push_back(line.range);
        start = next;
    }
    return ranges;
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
    const TextLine& line = lines_[std::size_t(lineIndex)];
    const int index = std::clamp(stringIndex, line.range.location, line.range.end());
    return layouts_->lines[std::size_t(lineIndex)].x(index);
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
    const double x = point.x - line.origin.x;
    if (ref.layout) {
        const int local = ref.layout->lineAt(ref.lineIndex).xToCursor(x);
        return std::clamp(local + ref.textOffset, line.range.location, line.range.end());
    }
    // The caret nearest to the point.
    int best = line.range.location;
    for (int i = line.range.location; i <= line.range.end(); ++i)
        if (std::fabs(ref.x(i) - x) < std::fabs(ref.x(best) - x)) best = i;
    return best;
}

namespace {

// The text of a run as Qt shapes it, made once: drawing its one line draws what painting the string
// at that place would draw, pixel for pixel, without shaping the text again each time.
const QTextLayout& shapedRun(const LineSource& ref, std::size_t index, const TextRun& run, const QString& s,
                             const QFont& font) {
    if (ref.shapedRuns.size() <= index) ref.shapedRuns.resize(index + 1);
    std::shared_ptr<QTextLayout>& layout = ref.shapedRuns[index];
    if (!layout) {
        layout = std::make_shared<QTextLayout>(
            run.isTruncationToken ? kTruncationToken : s.mid(run.range.location, run.range.length), font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
    }
    return *layout;
}

// Draws a line set from advances: each run in its font and colours at its place, then the lines
// under it.
void drawSimpleLine(QPainter& painter, const TextLine& line, const LineSource& ref, const QString& s,
                    Point origin) {
    for (std::size_t r = 0; r < line.runs.size(); ++r) {
        const TextRun& run = line.runs[r];
        const Rect box{origin.x + run.x, origin.y - line.ascent, run.width, line.ascent + line.descent};
        if (const Color* bg = attributeValue<Color>(run.attributes, kBackgroundColorAttribute))
            painter.fillRect(box.toQt(), bg->toQt());
        if (delegateOf(run.attributes) && !run.isTruncationToken) continue;
        FontGlyphs& glyphs = glyphsFor(fontOf(run.attributes));
        const Color* color = attributeValue<Color>(run.attributes, kForegroundColorAttribute);
        const QColor ink = color ? color->toQt() : QColor(Qt::black);
        painter.setPen(ink);
        const QTextLine shaped = shapedRun(ref, r, run, s, glyphs.qfont()).lineAt(0);
        if (shaped.isValid()) shaped.draw(&painter, QPointF(origin.x + run.x, origin.y - shaped.ascent()));
        if (const int* u = attributeValue<int>(run.attributes, kUnderlineStyleAttribute); u && *u != 0) {
            const QFontMetricsF& m = glyphs.metrics();
            QPen pen(ink, std::max(0.5, m.lineWidth()));
            if (*u == int(UnderlineStyle::Double)) pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            const double y = origin.y + m.underlinePos();
            painter.drawLine(QPointF(origin.x + run.x, y), QPointF(origin.x + run.x + run.width, y));
        }
    }
}

}  // namespace

void TextFrame::draw(QPainter& painter) const {
    if (!layouts_) return;
    painter.save();
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        const auto& ref = layouts_->lines[i];
        const Point origin{rect_.x() + line.origin.x, rect_.y() + line.origin.y};
        if (ref.layout) {
            QTextLine qline = ref.layout->lineAt(ref.lineIndex);
            const QPointF at(origin.x, origin.y - qline.ascent());
            qline.draw(&painter, at - qline.position());
        } else {
            drawSimpleLine(painter, line, ref, layouts_->text, origin);
        }
        for (const auto& run : line.runs) {
            const RunDelegatePtr d = delegateOf(run.attributes);
            if (!d || d->image.isNull() || run.isTruncationToken) continue;
            for (int k = 0; k < run.range.length; ++k) {
                const double x = origin.x + run.x + k * d->width;
                d->image.draw(painter, {x, origin.y - d->ascent, d->width, d->ascent + d->descent});
            }
        }
    }
    painter.restore();
}

}  // namespace ui
