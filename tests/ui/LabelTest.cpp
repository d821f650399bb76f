#include "platform/ui/Label.h"
#include "platform/ui/Snapshot.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace ui;

namespace {
const QString kEllipsis = QString(QChar(0x2026));

QString joined(const std::vector<QString>& lines) {
    QString all;
    for (const QString& l : lines) all += l;
    return all;
}

// The left- and rightmost columns with ink, in pixels of a snapshot at scale 1.
std::pair<int, int> inkColumns(const QImage& image) {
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
            EXPECT_LE(fitted.width, width);

            const auto lines = drawnLines(text, label->textStyle(), fitted);
            EXPECT_EQ(joined(lines), QString(text).remove(QLatin1Char('\n'))) << "nothing truncated or lost";
            EXPECT_NEAR(fitted.height, lines.size() * Font::systemFont(14).lineHeight(), 1e-9);
            EXPECT_EQ(label->sizeThatFits(fitted), fitted) << "measuring at the fitted width changes nothing";
        }
    }
}

TEST(Label, OneLineMeasuresWholeAndTruncatesWhereItIsNarrower) {
    auto label = std::make_shared<Label>(Rect{0, 0, 60, 21});
    label->setText(QStringLiteral("成交量：123456789"));
    const Size whole = label->sizeThatFits({60, 0});
    EXPECT_GT(whole.width, 60) << "one line is as wide as its text, whatever the width asked";
    EXPECT_NEAR(whole.height, Font::systemFont(17).lineHeight(), 1e-9);

    const auto lines = drawnLines(label->text(), label->textStyle(), label->bounds().size);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].endsWith(kEllipsis)) << lines[0].toStdString();
    EXPECT_EQ(label->shownText(), QStringLiteral("成交量：123456789"));
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST(Label, LineLimitsAndHeightLimitsTruncateTheLastLineShown) {
    const QString text =
        QStringLiteral("这是一段很长的评论内容，会被折成好几行显示，最后一行应当以省略号结束。");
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
    lines = drawnLines(text, label->textStyle(), {120, 3 * line + 2});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[2].endsWith(kEllipsis));
}

TEST(Label, DrawsItsTextByItsAlignment) {
    auto label = std::make_shared<Label>(Rect{0, 0, 200, 30});
    label->setBackgroundColor(Color::whiteColor());
    label->setText(QStringLiteral("确定"));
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
