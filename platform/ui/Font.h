// Fonts and plain text of the view toolkit. Every font is the app's pinned system font ("Noto Sans CJK
// SC") at a size in points, so text measures alike on every machine; named fonts fall back to it, but
// for the colour emoji font.
// Measurement and drawing share one layout, so a label's size always fits what it draws.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <QFont>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class QPainter;

namespace ui {

class Font {
  public:
    Font() : Font(17) {}
    explicit Font(double pointSize, bool bold = false, const QString& name = QString());

    static Font systemFont(double size) { return Font(size); }
    static Font boldSystemFont(double size) { return Font(size, true); }
    // A font by name at a size: the pinned family with the name's weight ("-Bold", "-Light").
    static Font named(const QString& name, double size);

    double pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    QString name() const { return name_; }
    double lineHeight() const;
    double ascender() const;
    double descender() const;  // positive, below the baseline
    bool operator==(const Font& o) const { return size_ == o.size_ && bold_ == o.bold_ && name_ == o.name_; }

    QFont toQt() const;

    static QString systemFamily() { return QStringLiteral("Noto Sans CJK SC"); }
    // The platform's colour emoji font by its name ("AppleColorEmoji") draws with the colour emoji
    // font installed here, so that emoji show in colour rather than as the system font's outlines.
    static QString colorEmojiFamily() { return QStringLiteral("Noto Color Emoji"); }
    bool isColorEmoji() const;

  private:
    double size_;
    bool bold_;
    QString name_;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5
};

struct TextStyle {
    Font font = Font(17);
    Color color = Color::blackColor();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    int numberOfLines = 1;  // 0: as many as needed
    double lineSpacing = 0;
};

// The most of one text, in UTF-16 units, that a layout takes: shaping costs what the text is long, so
// a longer text is cut before it is laid out, as a web page's long blocks are. A box of bounded lines
// takes still less (mostShownUnits).
constexpr int kMostLaidOutText = 16 * 1024;

// The most units of a text that `lines` lines `width` points wide show in a font of `pointSize`, with
// room to spare: every character narrower than a fifth of the font's size and two units long, and a
// line more, so that the breaks of the last line shown see the word after it. kMostLaidOutText when
// the lines or the width are unbounded (not positive), and never more.
int mostShownUnits(double width, int lines, double pointSize);

// The part of `text` a layout takes when at most `most` units of it can show: the text itself when it
// is no longer, else its first `most` units (never half a surrogate pair) and an ellipsis, and with
// `keepEnd` its last `most` units after that too (a truncation at the head or in the middle shows the
// text's end). Ordinary texts pass unchanged; a cut one shows as cut.
QString laidOutPart(const QString& text, int most, bool keepEnd = false);

// The UTF-16 units handed to the typesetters (labels' and rich text's) since the program started: what
// tests count to show that a long text costs what shows of it.
std::size_t unitsLaidOut();
void countUnitsLaidOut(std::size_t units);

// Text laid out once in a style within a box: the lines after wrapping and truncation, shaped once and
// drawn as shaped. Measuring and drawing share it, so a label that measured its text draws that
// layout instead of shaping the text again. A value; copies share the layout.
class TextBlock {
  public:
    TextBlock() = default;
    // `constraint`: a non-positive width or height means unbounded.
    TextBlock(const QString& text, const TextStyle& style, Size constraint);

    bool isNull() const { return !layout_; }
    // The size the lines take (fractions kept, as the platform's bounding-rect measurement does).
    Size size() const;
    std::vector<QString> lines() const;
    // Whether a box of `size` lays this text out in this style exactly as this block is: then it
    // may be drawn in that box as it is.
    bool fits(const QString& text, const TextStyle& style, Size size) const;
    // Draws the lines in `rect` in `color`, vertically centred as a label draws them.
    void draw(QPainter& painter, const Rect& rect, Color color) const;

    struct Layout;  // what the text became, known only where it is made

  private:
    std::shared_ptr<const Layout> layout_;
};

// The size the text takes within `constraint` (a non-positive width or height means unbounded).
// Sizes keep their fractions, as the platform's bounding-rect measurement does.
Size measureText(const QString& text, const TextStyle& style, Size constraint);

// Draws the text in `rect`, vertically centred as a label draws it: the lines that fit the height,
// the last of them truncated when more text follows.
void drawText(QPainter& painter, const QString& text, const TextStyle& style, const Rect& rect);

// The lines drawText() draws in a box of `size`, after wrapping and truncation.
std::vector<QString> drawnLines(const QString& text, const TextStyle& style, Size size);

}  // namespace ui
