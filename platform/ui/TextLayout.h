// Attributed text and its layout: a mutable string with attributes over UTF-16 ranges (fonts, colours,
// underline, paragraph styles, inline objects and keys of the app's own), and a typesetter that lays
// it out in a rectangle as lines of runs, measures it, and maps points to string indices. Rich labels
// and every measurement of mixed text use it. Values, main thread (they hold Qt text layouts).
#pragma once

#include "Font.h"
#include "Image.h"

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QTextLayout;

namespace ui {

// A range of UTF-16 units, as carets, selections and attributes count text.
struct TextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool contains(int index) const { return index >= location && index < end(); }
    // The range moved inside a text of `textLength` units: the start into [0, textLength], then the
    // length cut to what follows the start.
    TextRange clampedTo(int textLength) const {
        const int start = std::clamp(location, 0, textLength);
        return {start, std::clamp(length, 0, textLength - start)};
    }
    bool operator==(const TextRange&) const = default;
};

// How the lines of a paragraph are broken, aligned and spaced.
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double lineSpacing = 0;         // added between the lines of a paragraph
    double lineHeightMultiple = 0;  // 0: the natural line height
    bool operator==(const ParagraphStyle&) const = default;
};

// An inline object at a U+FFFC character: the typesetter gives the character this width, ascent and
// descent, and draws the image (when there is one) in that box. Owned by the string that carries it.
struct RunDelegate {
    double ascent = 0;
    double descent = 0;
    double width = 0;
    Image image;
};
using RunDelegatePtr = std::shared_ptr<const RunDelegate>;

enum class UnderlineStyle { None = 0, Single = 1, Thick = 2, Double = 9 };

using AttributeValue = std::variant<Font, Color, ParagraphStyle, RunDelegatePtr, QString, double, int>;

// The attributes of a stretch of text, by key, read like a map. A value whose copies share one map
// until one of them changes, so that the spans of a string, the runs of its lines and the layouts
// kept of it carry their attributes at the cost of a pointer.
class TextAttributes {
  public:
    using Map = std::map<QString, AttributeValue>;
    using value_type = Map::value_type;
    using const_iterator = Map::const_iterator;
    using iterator = Map::const_iterator;

    TextAttributes() = default;
    TextAttributes(std::initializer_list<value_type> values);

    const_iterator begin() const { return map().begin(); }
    const_iterator end() const { return map().end(); }
    const_iterator find(const QString& key) const { return map().find(key); }
    bool contains(const QString& key) const { return map().contains(key); }
    std::size_t count(const QString& key) const { return map().count(key); }
    const AttributeValue& at(const QString& key) const { return map().at(key); }
    bool empty() const { return !d_ || d_->empty(); }
    std::size_t size() const { return d_ ? d_->size() : 0; }

    void insert_or_assign(const QString& key, AttributeValue value);
    std::size_t erase(const QString& key);
    void clear() { d_.reset(); }
    // These attributes with `other`'s laid over them.
    TextAttributes mergedWith(const TextAttributes& other) const;

    bool operator==(const TextAttributes& o) const;
    // Whether the two are copies of one map (then they are equal, whatever they hold).
    bool sharesMapWith(const TextAttributes& o) const { return d_ == o.d_; }

  private:
    const Map& map() const;
    Map& detach();

    std::shared_ptr<const Map> d_;  // none while empty
};

// The attribute keys the typesetter reads; any other key is carried along for the app's own use.
inline const QString kFontAttribute = QStringLiteral("NSFont");                        // Font
inline const QString kForegroundColorAttribute = QStringLiteral("NSColor");            // Color
inline const QString kBackgroundColorAttribute = QStringLiteral("NSBackgroundColor");  // Color
inline const QString kUnderlineStyleAttribute = QStringLiteral("NSUnderline");         // int (UnderlineStyle)
inline const QString kParagraphStyleAttribute = QStringLiteral("NSParagraphStyle");    // ParagraphStyle
inline const QString kRunDelegateAttribute = QStringLiteral("CTRunDelegate");          // RunDelegatePtr

// The attribute's value when it is present and of type T, else null.
template <class T>
const T* attributeValue(const TextAttributes& attributes, const QString& key) {
    auto it = attributes.find(key);
    return it == attributes.end() ? nullptr : std::get_if<T>(&it->second);
}

constexpr QChar kObjectReplacementCharacter = QChar(0xFFFC);

class AttributedString {
  public:
    // A stretch of text whose characters share one set of attributes.
    struct Span {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Span&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString& text, const TextAttributes& attributes = {});

    const QString& string() const { return text_; }
    int length() const { return int(text_.size()); }

    void append(const QString& text, const TextAttributes& attributes = {});
    void append(const AttributedString& other);
    // The new text takes the attributes of the first replaced character (or of the one before).
    void replaceCharacters(TextRange range, const QString& text);

    void addAttribute(const QString& key, const AttributeValue& value, TextRange range);
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void setAttributes(const TextAttributes& attributes, TextRange range);
    void removeAttribute(const QString& key, TextRange range);

    // The attributes at `index`, and the longest range around it that has exactly these attributes.
    TextAttributes attributesAt(int index, TextRange* effectiveRange = nullptr) const;
    // One attribute at `index` (null when absent), and the longest range around it with that value.
    const AttributeValue* attributeAt(const QString& key, int index,
                                      TextRange* effectiveRange = nullptr) const;

    AttributedString substring(TextRange range) const;
    // Every span in order; together they cover the whole string.
    const std::vector<Span>& spans() const { return spans_; }

    bool operator==(const AttributedString&) const = default;

  private:
    TextRange clamped(TextRange range) const;
    std::size_t splitAt(int index);
    void normalize();

    QString text_;
    std::vector<Span> spans_;
};

// A run of one line: characters with the same attributes, as typeset.
struct TextRun {
    TextRange range;  // in the string; empty for the truncation token
    TextAttributes attributes;
    double x = 0;  // from the line's origin
    double width = 0;
    double ascent = 0;
    double descent = 0;
    bool rightToLeft = false;
    bool isTruncationToken = false;
};

struct TextLine {
    TextRange range;  // the characters shown on the line (up to the cut when truncated)
    // The baseline's left end, from the top left of the frame's rectangle (y grows downwards); x is
    // the offset of the paragraph's alignment.
    Point origin;
    double width = 0;  // typographic width, without trailing white space
    double ascent = 0;
    double descent = 0;
    bool truncated = false;
    std::vector<TextRun> runs;

    double top() const { return origin.y - ascent; }
    double bottom() const { return origin.y + descent; }
    // Where the pen starts for a flush factor (0 left, 0.5 centre, 1 right) within `flushWidth`.
    double penOffset(double flush, double flushWidth) const;
};

// Text laid out in a rectangle: the lines that fit it (and the line limit), ready to draw and query.
// Two typesetters make it. Text of the scripts that need no shaping beyond advances and pair kerning
// (CJK, Latin, Greek, Cyrillic, the BMP's punctuation and symbols) is set from advances cached per
// font and drawn run by run at those positions; anything else goes through QTextLayout. The fast one
// breaks lines where Qt's line breaking does (a test holds them to each other on the app's texts) but
// for two rules of its own: a link breaks after a slash before a letter, and Chinese quotation marks
// are set like brackets.
class TextFrame {
  public:
    TextFrame() = default;

    // Lays out `text` in `rect`; a width or height of 0 or less is unbounded; 0 lines means no limit.
    static TextFrame make(const AttributedString& text, const Rect& rect, int maxLines = 0);
    // The size the text needs within `constraints` and the line limit (fractions kept), and the
    // range of the string that fits.
    static Size suggestedSize(const AttributedString& text, Size constraints, int maxLines = 0,
                              TextRange* fitRange = nullptr);

    const std::vector<TextLine>& lines() const { return lines_; }
    Rect rect() const { return rect_; }
    // The part of the string that the lines show.
    TextRange visibleRange() const { return visible_; }
    // The box of the lines: widest line by the bottom of the last.
    Size usedSize() const;

    // The x of the caret before `index`, from the line's origin.
    double offsetForIndex(int lineIndex, int stringIndex) const;
    // The string index nearest to a point of the rectangle (frame coordinates, as origins are).
    int indexAt(Point point) const;

    // Draws the lines at the rectangle's place: text, backgrounds, underlines and inline images.
    void draw(QPainter& painter) const;

  private:
    struct Layouts;
    std::vector<TextLine> lines_;
    Rect rect_;
    TextRange visible_;
    // For each line: its Qt layout, that layout's line and where the line's text starts in it.
    std::shared_ptr<const Layouts> layouts_;
};

}  // namespace ui
