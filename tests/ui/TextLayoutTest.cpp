#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

using namespace ui;

namespace {
TextAttributes withFont(double size) {
    return {{kFontAttribute, Font(size)}};
}

RunDelegatePtr object(double ascent, double descent, double width, Image image = {}) {
    return std::make_shared<RunDelegate>(RunDelegate{ascent, descent, width, image});
}
}  // namespace

TEST(AttributedString, AttributesSplitAndMergeOverUtf16Ranges) {
    AttributedString s(QStringLiteral("ab"));
    s.append(QStringLiteral("😀"), {{QStringLiteral("Key"), QStringLiteral("face")}});
    s.append(QStringLiteral("cd"));
    ASSERT_EQ(s.length(), 6) << "the emoji outside the BMP counts two units";

    s.addAttribute(kForegroundColorAttribute, Color::redColor(), {1, 4});
    TextRange effective;
    TextAttributes at = s.attributesAt(2, &effective);
    EXPECT_EQ(effective, (TextRange{2, 2}));
    EXPECT_EQ(*attributeValue<QString>(at, QStringLiteral("Key")), "face");
    EXPECT_EQ(*attributeValue<Color>(at, kForegroundColorAttribute), Color::redColor());

    // One attribute's range reaches over spans that differ in other attributes.
    const AttributeValue* red = s.attributeAt(kForegroundColorAttribute, 4, &effective);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(effective, (TextRange{1, 4}));
    EXPECT_EQ(s.attributeAt(kForegroundColorAttribute, 0, &effective), nullptr);
    EXPECT_EQ(effective, (TextRange{0, 1}));

    // Removing what was added merges the spans again.
    s.removeAttribute(kForegroundColorAttribute, {0, 6});
    s.removeAttribute(QStringLiteral("Key"), {0, 6});
    ASSERT_EQ(s.spans().size(), 1u);
    EXPECT_EQ(s.spans()[0].range, (TextRange{0, 6}));

    // Replaced text takes the attributes of what it replaces; ranges past the end are clamped.
    s.addAttribute(kUnderlineStyleAttribute, int(UnderlineStyle::Single), {2, 2});
    s.replaceCharacters({2, 2}, QStringLiteral("[微笑]"));
    EXPECT_EQ(s.string(), QStringLiteral("ab[微笑]cd"));
    s.attributesAt(3, &effective);
    EXPECT_EQ(effective, (TextRange{2, 4}));
    s.addAttribute(kUnderlineStyleAttribute, 0, {6, 100});
    EXPECT_EQ(s.spans().back().range, (TextRange{6, 2}));
    EXPECT_EQ(s.substring({1, 3}).string(), QStringLiteral("b[微"));
    EXPECT_EQ(s.substring({1, 3}).spans().size(), 2u);
}

TEST(TextFrame, InlineObjectsTakeTheirDelegatesWidthAscentAndDescent) {
    const Font font(16);
    AttributedString s(QStringLiteral("a"), withFont(16));
    AttributedString face(QString(kObjectReplacementCharacter), withFont(16));
    face.addAttribute(kRunDelegateAttribute, object(24, 6, 30), {0, 1});
    s.append(face);
    s.append(QStringLiteral("b"), withFont(16));

    const TextFrame frame = TextFrame::make(s, {0, 0, 300, 100});
    ASSERT_EQ(frame.lines().size(), 1u);
    const TextLine& line = frame.lines()[0];
    ASSERT_EQ(line.runs.size(), 3u);
    const TextRun& run = line.runs[1];
    EXPECT_EQ(run.range, (TextRange{1, 1}));
    EXPECT_NEAR(run.width, 30, 0.05);
    EXPECT_EQ(run.ascent, 24);
    EXPECT_EQ(run.descent, 6);
    EXPECT_NEAR(frame.offsetForIndex(0, 2) - frame.offsetForIndex(0, 1), 30, 0.05);
    EXPECT_NEAR(line.ascent, std::max(24.0, font.ascender()), 1e-9);
    EXPECT_NEAR(line.descent, std::max(6.0, font.descender()), 1e-9);
    EXPECT_NEAR(line.origin.y, line.ascent, 1e-9);
    EXPECT_EQ(frame.visibleRange(), (TextRange{0, 3}));
}

TEST(TextFrame, WrapsByWordOrCharacterAndTruncatesTheLastLineAtTheTail) {
    const QString text = QStringLiteral("stamps coins cards");
    const double width = QFontMetricsF(Font(14).toQt()).horizontalAdvance(QStringLiteral("stamps co"));
    ParagraphStyle style;
    AttributedString words(text, {{kFontAttribute, Font(14)}, {kParagraphStyleAttribute, style}});
    const TextFrame byWord = TextFrame::make(words, {0, 0, width, 0});
    ASSERT_GE(byWord.lines().size(), 2u);
    EXPECT_EQ(byWord.lines()[0].range, (TextRange{0, 7})) << "the break falls after the space";

    style.lineBreakMode = LineBreakMode::CharWrap;
    AttributedString chars(text, {{kFontAttribute, Font(14)}, {kParagraphStyleAttribute, style}});
    const TextFrame byChar = TextFrame::make(chars, {0, 0, width, 0});
    EXPECT_EQ(byChar.lines()[0].range.length, 9) << "the break falls inside the word";

    style.lineBreakMode = LineBreakMode::TruncateTail;
    AttributedString tail(text, {{kFontAttribute, Font(14)}, {kParagraphStyleAttribute, style}});
    const TextFrame truncated = TextFrame::make(tail, {0, 0, width, 0}, 1);
    ASSERT_EQ(truncated.lines().size(), 1u);
    const TextLine& line = truncated.lines()[0];
    EXPECT_TRUE(line.truncated);
    EXPECT_LE(line.width, width);
    EXPECT_GT(line.range.length, 6);
    EXPECT_TRUE(line.runs.back().isTruncationToken);
    EXPECT_EQ(truncated.visibleRange(), (TextRange{0, line.range.length}));

    // A height that holds two lines keeps two, the second cut short.
    const double lineHeight = Font(14).ascender() + Font(14).descender();
    const TextFrame twoHigh = TextFrame::make(tail, {0, 0, width * 0.6, lineHeight * 2.5});
    ASSERT_EQ(twoHigh.lines().size(), 2u);
    EXPECT_TRUE(twoHigh.lines()[1].truncated);
}

TEST(TextFrame, AlignsSpacesAndMeasuresLines) {
    ParagraphStyle style;
    style.alignment = TextAlignment::Right;
    style.lineSpacing = 4;
    AttributedString s(QStringLiteral("上海邮币卡\n交易"),
                       {{kFontAttribute, Font(14)}, {kParagraphStyleAttribute, style}});
    const TextFrame frame = TextFrame::make(s, {10, 20, 200, 0});
    ASSERT_EQ(frame.lines().size(), 2u);
    const TextLine& first = frame.lines()[0];
    EXPECT_NEAR(first.width, 5 * 14, 0.5);
    EXPECT_NEAR(first.origin.x, 200 - first.width, 1e-9);
    EXPECT_NEAR(first.penOffset(1.0, 200), first.origin.x, 1e-9);
    EXPECT_NEAR(first.penOffset(0.5, 200), (200 - first.width) / 2, 1e-9);
    EXPECT_EQ(frame.lines()[1].range, (TextRange{6, 2})) << "the line end belongs to neither line";

    const Font font(14);
    const double natural = font.ascender() + font.descender();
    EXPECT_NEAR(frame.usedSize().height, 2 * natural + 4, 1e-9);
    style.lineHeightMultiple = 1.5;
    s.addAttribute(kParagraphStyleAttribute, style, {0, s.length()});
    EXPECT_NEAR(TextFrame::suggestedSize(s, {200, 0}).height, 2 * natural * 1.5 + 4, 1e-9);

    TextRange fit;
    const Size oneLine = TextFrame::suggestedSize(s, {200, 0}, 1, &fit);
    EXPECT_NEAR(oneLine.height, natural * 1.5, 1e-9);
    EXPECT_EQ(fit, (TextRange{0, 6})) << "the first paragraph with its line end";
    EXPECT_EQ(TextFrame::suggestedSize(AttributedString(), {200, 0}), (Size{0, 0}));
}

TEST(TextFrame, PointsMapToStringIndicesAndImagesDrawInTheirBoxes) {
    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    AttributedString s(QStringLiteral("ab"), withFont(20));
    AttributedString face(QString(kObjectReplacementCharacter), withFont(20));
    face.addAttribute(kRunDelegateAttribute, object(20, 4, 24, Image::fromQImage(red)), {0, 1});
    s.append(face);
    s.append(QStringLiteral("😀c"), withFont(20));
    const TextFrame frame = TextFrame::make(s, {0, 0, 300, 0});
    ASSERT_EQ(frame.lines().size(), 1u);
    const TextLine& line = frame.lines()[0];
    const double faceX = frame.offsetForIndex(0, 2);
    EXPECT_EQ(frame.indexAt({faceX + 2, line.origin.y}), 2);
    EXPECT_EQ(frame.indexAt({faceX + 22, line.origin.y}), 3);
    const double emojiX = frame.offsetForIndex(0, 3), afterEmoji = frame.offsetForIndex(0, 5);
    const int inEmoji = frame.indexAt({(emojiX + afterEmoji) / 2 - 1, line.origin.y});
    EXPECT_TRUE(inEmoji == 3 || inEmoji == 5) << "never inside the surrogate pair: " << inEmoji;
    EXPECT_EQ(frame.indexAt({1000, 1000}), s.length());

    QImage canvas(300, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    frame.draw(painter);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(int(faceX + 12), int(line.origin.y - 10)), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(int(faceX + 12), int(line.origin.y + 10)), QColor(Qt::white));
}

TEST(TextFrame, LinesDrawAsPaintingTheirRunsDoesEveryTimeAtAnyPlaceAndScale) {
    // Two colours make two runs a line; the text wraps over lines of ideographs, Latin and digits.
    AttributedString s(QStringLiteral("上海邮币卡交易中心今日成交活跃 AVAWa To. 12345，"), withFont(13));
    s.append(QStringLiteral("www.example.com/关注"),
             {{kFontAttribute, Font(13)}, {kForegroundColorAttribute, Color::rgb(69, 121, 251)}});
    s.append(QStringLiteral("，多个藏品涨停，请各位藏友注意风险。"), withFont(13));
    const TextFrame frame = TextFrame::make(s, {0, 0, 150, 0});
    ASSERT_GT(frame.lines().size(), 2u);

    auto canvas = [](double scale, double dx, double dy, const std::function<void(QPainter&)>& paint) {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        painter.translate(dx, dy);
        paint(painter);
        return image;
    };
    for (const double scale : {1.0, 2.0, 3.0}) {
        for (const double offset : {0.0, 0.3, 0.0078125, 0.1234}) {
            const QImage expected = canvas(scale, offset, offset * 3, [&](QPainter& painter) {
                for (const TextLine& line : frame.lines()) {
                    for (const TextRun& run : line.runs) {
                        const Color* color = attributeValue<Color>(run.attributes, kForegroundColorAttribute);
                        painter.setFont(Font(13).toQt());
                        painter.setPen(color ? color->toQt() : QColor(Qt::black));
                        painter.drawText(QPointF(line.origin.x + run.x, line.origin.y),
                                         s.string().mid(run.range.location, run.range.length));
                    }
                }
            });
            for (int time = 0; time < 2; ++time)
                EXPECT_EQ(canvas(scale, offset, offset * 3, [&](QPainter& painter) { frame.draw(painter); }),
                          expected)
                    << "scale " << scale << ", offset " << offset << ", drawing " << time + 1;
        }
    }
}

// A frame of any text costs what it shows: a megabyte is cut before it is set, where the frame's lines,
// or its height, or the most any layout takes end it, and the frame shows what it shows of the text's
// start, its last line cut with an ellipsis in the text's own font.
TEST(TextFrame, AMegabyteOfTextIsSetAsFarAsTheFrameShows) {
    QString huge;
    while (huge.size() < 1'000'000) huge += QStringLiteral("成交活跃 coins and stamps ");
    ParagraphStyle style;
    style.lineBreakMode = LineBreakMode::TruncateTail;
    const TextAttributes attributes{{kFontAttribute, Font(15)}, {kParagraphStyleAttribute, style}};
    const AttributedString text(huge, attributes);
    const AttributedString start(huge.left(5000), attributes);
    struct Case {
        const char* what;
        Rect rect;
        int maxLines;
        std::size_t mostUnits;
    };
    for (const Case& c :
         {Case{"two lines", {0, 0, 300, 0}, 2, 1000}, Case{"a box", {0, 0, 300, 100}, 0, 4000},
          Case{"unbounded", {0, 0, 300, 0}, 0, std::size_t(kMostLaidOutText + 1)}}) {
        SCOPED_TRACE(c.what);
        const std::size_t before = unitsLaidOut();
        const TextFrame frame = TextFrame::make(text, c.rect, c.maxLines);
        EXPECT_LE(unitsLaidOut() - before, c.mostUnits);
        ASSERT_FALSE(frame.lines().empty());
        const TextLine& last = frame.lines().back();
        EXPECT_LE(frame.visibleRange().end(), int(c.mostUnits));
        const Font* font = attributeValue<Font>(last.runs.back().attributes, kFontAttribute);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(*font, Font(15));
        if (c.maxLines > 0 || c.rect.height() > 0) {
            const TextFrame shorter = TextFrame::make(start, c.rect, c.maxLines);
            ASSERT_EQ(frame.lines().size(), shorter.lines().size()) << "as its start shows";
            for (std::size_t i = 0; i < frame.lines().size(); ++i)
                EXPECT_EQ(frame.lines()[i].range, shorter.lines()[i].range);
            EXPECT_TRUE(last.truncated);
        }
    }
}
