/*
 * Tests of `Label` measurement and drawing. The tests check that `sizeToFit` and `sizeThatFits`
 * agree with the lines `drawnLines` lays out for the same style and box. They cover truncation
 * with an ellipsis under line and height limits, and alignment as seen in snapshot pixels. With a
 * megabyte of text, the counter from `unitsLaidOut()` bounds how much gets laid out. Text, fonts,
 * line limits and break modes are set on each label before it is measured.
 */
#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace ui;

namespace {
// U+2026, the single-character horizontal ellipsis that truncated lines end with.
const QString kEllipsis = QString(QChar(0x2026));

// Concatenates lines with no separator, so the result equals the source text only if breaking
// dropped nothing but newline characters.
QString joined(const std::vector<QString>& lines) {
    QString all;
    for (const QString& l : lines) all += l;
    return all;
}

// The left- and rightmost columns with ink, in pixels of a snapshot at scale 1.
std::pair<int, int> inkColumns(const QImage& image) {
    // Starting `left` at the width and `right` at −1 means an image with no ink returns left >
    // right. A pixel counts as ink when its lightness is below 200.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 200)
                left = std::min(left, x), right = std::max(right, x);
    return {left, right};
}
}  // namespace

TEST(Label, SizedToFitItShowsAllItsTextInTheLinesItMeasured) {
    const QString texts[] = {
        QStringLiteral("上海邮币卡交易中心今日成交活跃，多个藏品涨停，其中生肖邮票系列表现尤为突出。"),
        QStringLiteral("Vantorel 邮币卡 2015 年度报告：成交量 12,345 手，总成交额 6,789.5 万元"),
        QStringLiteral("第一行\n第二行比第一行长一些\n\n第四行"),
        QStringLiteral("表情😀混排🎉测试，看看换行是否正确处理代理对"),
        QStringLiteral("Supercalifragilisticexpialidocious 长单词"),
    };
    // Each text is tried at three widths, including a fractional one, so rounding in measurement
    // shows up.
    for (const QString& text : texts) {
        for (double width : {100.0, 137.5, 280.0}) {
            SCOPED_TRACE((text + QStringLiteral(" at ") + QString::number(width)).toStdString());
            auto label = std::make_shared<Label>(Rect{0, 0, width, 21});
            label->setFont(Font::systemFont(14));
            label->setNumberOfLines(0);
            label->setLineBreakMode(LineBreakMode::WordWrap);
            label->setText(text);
            label->sizeToFit();
            const Size fitted = label->bounds().size;
            // Fitting may narrow the label but never widens it beyond the width it started with.
            EXPECT_LE(fitted.width, width);

            const auto lines = drawnLines(text, label->textStyle(), fitted);
            // Newlines end lines without being drawn, so they are removed before comparing.
            EXPECT_EQ(joined(lines), QString(text).remove(QLatin1Char('\n'))) << "nothing truncated or lost";
            // Height is an exact multiple of the line height; the empty line in the third text
            // counts as a line too.
            EXPECT_NEAR(fitted.height, lines.size() * Font::systemFont(14).lineHeight(), 1e-9);
            // Measuring again at the fitted size must return it unchanged.
            EXPECT_EQ(label->sizeThatFits(fitted), fitted) << "measuring at the fitted width changes nothing";
        }
    }
}

TEST(Label, OneLineMeasuresWholeAndTruncatesWhereItIsNarrower) {
    auto label = std::make_shared<Label>(Rect{0, 0, 60, 21});
    label->setText(QStringLiteral("成交量：123456789"));
    // With the default single line, the width asked is ignored. The height matches the 17-point
    // system font, which serves as the default here.
    const Size whole = label->sizeThatFits({60, 0});
    EXPECT_GT(whole.width, 60) << "one line is as wide as its text, whatever the width asked";
    EXPECT_NEAR(whole.height, Font::systemFont(17).lineHeight(), 1e-9);

    const auto lines = drawnLines(label->text(), label->textStyle(), label->bounds().size);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].endsWith(kEllipsis)) << lines[0].toStdString();
    // Truncation is only in drawing: `shownText()` still returns the whole string. Labels also do
    // not take touches.
    EXPECT_EQ(label->shownText(), QStringLiteral("成交量：123456789"));
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST(Label, LineLimitsAndHeightLimitsTruncateTheLastLineShown) {
    const QString text =
        QStringLiteral("这是一段很长的评论内容，会被折成好几行显示，最后一行应当以省略号结束。");
    // The height starts at 0, so the two-line limit alone decides the fitted height.
    auto label = std::make_shared<Label>(Rect{0, 0, 120, 0});
    label->setFont(Font::systemFont(14));
    label->setNumberOfLines(2);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setText(text);
    const double line = Font::systemFont(14).lineHeight();
    label->sizeToFit();
    EXPECT_NEAR(label->bounds().height(), 2 * line, 1e-9);
    auto lines = drawnLines(text, label->textStyle(), label->bounds().size);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].endsWith(kEllipsis));

    // Unlimited lines in a box of three lines: three are drawn, the third cut short.
    label->setNumberOfLines(0);
    // The 2 extra points are less than a line, so a fourth line cannot fit, and the third is cut.
    lines = drawnLines(text, label->textStyle(), {120, 3 * line + 2});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[2].endsWith(kEllipsis));
}

TEST(Label, DrawsItsTextByItsAlignment) {
    auto label = std::make_shared<Label>(Rect{0, 0, 200, 30});
    label->setBackgroundColor(Color::whiteColor());
    label->setText(QStringLiteral("确定"));
    // Three snapshots, one per alignment, are taken on a white background so the ink stands out.
    // Each alignment change triggers one redraw, which makes the draw count 3.
    const auto [leftL, rightL] = inkColumns(snapshot(*label, 1.0));
    label->setTextAlignment(TextAlignment::Center);
    const auto [leftC, rightC] = inkColumns(snapshot(*label, 1.0));
    label->setTextAlignment(TextAlignment::Right);
    const auto [leftR, rightR] = inkColumns(snapshot(*label, 1.0));
    EXPECT_LT(leftL, 4);
    EXPECT_NEAR((leftC + rightC) / 2.0, 100, 3);
    EXPECT_GT(rightR, 195);
    EXPECT_EQ(label->drawCount(), 3) << "drawn again only when its content changed";
}

// A text of any length costs what the box shows of it: a megabyte is cut before it is laid out, and
// shows as its start does in that box (the same lines, the last ending in an ellipsis); truncated in
// the middle, as a button's title is, it ends with the text's own end. A box of unbounded lines lays
// out no more than the most any layout takes, and says where it was cut.
TEST(Label, AMegabyteOfTextLaysOutWhatItsBoxShows) {
    const QString unit = QStringLiteral("收藏家的长名字 Stamps and coins 邮票钱币 ");
    QString huge;
    while (huge.size() < 1'000'000) huge += unit;
    // The first 4000 characters are more than any of these boxes shows, so drawing this start must
    // produce the same lines as the whole text.
    const QString start = huge.left(4000);
    struct Case {
        const char* what;
        int lines;
        LineBreakMode mode;
        Size box;
        // `mostUnits` is each case's budget for how much drawing plus `drawnLines` may lay out.
        std::size_t mostUnits;
    };
    for (const Case& c :
         {Case{"one line", 1, LineBreakMode::TruncateTail, {200, 21}, 1000},
          Case{"two lines", 2, LineBreakMode::WordWrap, {280, 60}, 2000},
          Case{"unlimited lines three high", 0, LineBreakMode::WordWrap, {280, 60}, 2000},
          Case{"in the middle, as a button", 1, LineBreakMode::TruncateMiddle, {200, 21}, 2000}}) {
        SCOPED_TRACE(c.what);
        auto label = std::make_shared<Label>(Rect{{0, 0}, c.box});
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        label->setText(huge);
        // One line measures the text's whole width, and unlimited lines its whole height, as far as the
        // most any layout takes (from both ends when the middle is cut).
        std::size_t before = unitsLaidOut();
        label->sizeThatFits({c.box.width, 0});
        EXPECT_LE(unitsLaidOut() - before,
                  c.lines == 2 ? c.mostUnits : std::size_t(2 * kMostLaidOutText + 1));
        before = unitsLaidOut();
        QImage canvas(int(c.box.width), int(c.box.height), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        label->draw(painter, label->bounds());
        painter.end();
        const std::vector<QString> lines = drawnLines(huge, label->textStyle(), c.box);
        // The budget is doubled because both `draw` and `drawnLines` lay the text out.
        EXPECT_LE(unitsLaidOut() - before, 2 * c.mostUnits) << "drawn, and asked its lines";
        EXPECT_EQ(label->text(), huge);
        ASSERT_FALSE(lines.empty());
        if (c.mode == LineBreakMode::TruncateMiddle) {
            ASSERT_EQ(lines.size(), 1u);
            // Middle truncation keeps both ends, so the drawn line begins with the text's first
            // three characters and ends with its last three.
            EXPECT_TRUE(lines[0].startsWith(huge.left(3)));
            EXPECT_TRUE(lines[0].endsWith(huge.right(3))) << lines[0].toStdString();
        } else {
            EXPECT_EQ(lines, drawnLines(start, label->textStyle(), c.box)) << "as its start shows";
            EXPECT_TRUE(lines.back().endsWith(kEllipsis));
        }
    }

    // A default label with unlimited lines, measured at width 280 with no height bound, lays out
    // at most `kMostLaidOutText` + 1 units.
    auto unbounded = std::make_shared<Label>();
    unbounded->setNumberOfLines(0);
    unbounded->setLineBreakMode(LineBreakMode::WordWrap);
    unbounded->setText(huge);
    const std::size_t before = unitsLaidOut();
    const Size size = unbounded->sizeThatFits({280, 0});
    EXPECT_LE(unitsLaidOut() - before, std::size_t(kMostLaidOutText + 1));
    const std::vector<QString> lines = drawnLines(huge, unbounded->textStyle(), {280, 0});
    EXPECT_NEAR(size.height, lines.size() * unbounded->font().lineHeight(), 1e-6);
    EXPECT_TRUE(lines.back().endsWith(kEllipsis)) << "the end of what is laid out shows as cut";
    // The laid-out lines hold exactly `kMostLaidOutText` + 1 characters, and the last line ends in
    // the ellipsis.
    EXPECT_EQ(joined(lines).size(), kMostLaidOutText + 1);
}
