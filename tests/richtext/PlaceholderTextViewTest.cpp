// The placeholder text view: its hint shortened to a line, shown exactly while the text is empty, and
// the scroll to the end of its content after typing.
#include "richtext/DornMessageTextView.h"

#include "frame/Style.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace {

// Whether the hint shows: the tests draw it red, so it is told from the text.
bool showsHint(DornMessageTextView& view) {
    // Every pixel of a scale-1 snapshot is scanned. The first pixel with red above 200 and green
    // below 150 ends the scan as the hint, so any other colour in the view never counts.
    const QImage image = ui::snapshot(view, 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 150) return true;
        }
    return false;
}

TEST(PlaceholderTextView, AHintLongerThanALineKeepsItsFirst25CharactersTrimmed) {
    // Each pair is the hint given and the hint kept. Thirty-three characters fit in a line and
    // stay whole. Thirty-four keep only the first 25 plus "...". When the 25th character is a
    // space, trimming drops it, leaving 24 plus "...". A short hint keeps its leading spaces, so
    // trimming only touches a shortened hint.
    const std::pair<QString, QString> cases[] = {
        {QString(33, QChar(0x5B57)), QString(33, QChar(0x5B57))},
        {QString(34, QChar(0x5B57)), QString(25, QChar(0x5B57)) + QStringLiteral("...")},
        {QString(24, QChar(0x5B57)) + QStringLiteral(" ") + QString(9, QChar(0x5B57)),
         QString(24, QChar(0x5B57)) + QStringLiteral("...")},
        {QStringLiteral("  请输入评论内容"), QStringLiteral("  请输入评论内容")},
    };
    auto view = DornMessageTextView::initWithFrame({0, 0, 300, 36});
    // The cases sit on either side of this 33-character limit, so a different limit makes them
    // test nothing.
    EXPECT_EQ(DornMessageTextView::maxCharactersPerLine(), 33);
    for (const auto& [given, kept] : cases) {
        view->setPlaceHolder(given);
        EXPECT_EQ(view->placeHolder(), kept) << given.toStdString();
    }
}

TEST(PlaceholderTextView, TheHintShowsExactlyWhileTheTextIsEmptyAndRedrawsOnlyOnChange) {
    auto view = DornMessageTextView::initWithFrame({0, 0, 300, 36});
    // The default colour is checked before the hint is turned red, which is the colour showsHint
    // looks for.
    EXPECT_EQ(view->placeHolderTextColor(), Style::kPlaceholder);
    view->setPlaceHolderTextColor(ui::Color::redColor());
    view->setPlaceHolder(QStringLiteral("请输入评论内容"));
    EXPECT_TRUE(showsHint(*view));
    // The baseline is taken after the snapshot above has drawn the hint.
    const int draws = view->drawCount();
    view->setPlaceHolder(QStringLiteral("请输入评论内容"));
    // The snapshot draws anything pending, so an unchanged count shows that setting an equal hint
    // did not mark the view for redrawing.
    ui::snapshot(*view, 1);
    EXPECT_EQ(view->drawCount(), draws) << "the same hint again draws nothing";

    view->setText(QStringLiteral("好"));
    EXPECT_FALSE(showsHint(*view));
    view->setText(QString());
    EXPECT_TRUE(showsHint(*view)) << "an emptied text shows the hint at once";
    // Composing text hides the hint before anything is committed; once it is unmarked with no
    // committed text, the hint returns.
    view->setMarkedText(QStringLiteral("hao"), 3);
    EXPECT_FALSE(showsHint(*view)) << "text being composed covers it";
    view->unmarkText();
    EXPECT_TRUE(showsHint(*view));
    EXPECT_EQ(view->font().pointSize(), 16);
}

TEST(PlaceholderTextView, AfterTypingItScrollsToTheEndOfItsContentEvenAboveTheTop) {
    auto window = std::make_shared<ui::Window>();
    // The 120-point frame height is what the expected offsets below subtract.
    auto view = DornMessageTextView::initWithFrame({10, 100, 300, 120});
    window->addSubview(view);
    window->makeKeyAndVisible();
    testing_support::UiDriver driver(window.get());
    driver.tap(*view);
    driver.type(QStringLiteral("好"));
    // A second of virtual time lets the scroll that follows typing finish before offsets are read.
    testing_support::advance(platform::Seconds(1));
    // The offset puts the end of the content at the bottom of the view. For content 40 high, that
    // is 40 − 120 = −80, so a short text sits above the top rather than clamping to zero.
    EXPECT_EQ(view->contentOffset().y, view->contentSize().height - 120) << "below zero for a short text";
    EXPECT_LT(view->contentOffset().y, 0);
    // Twelve lines, each ending in a newline, make the content taller than 120, so the same
    // formula now gives a positive offset.
    for (int i = 0; i < 12; ++i) driver.type(QStringLiteral("上海邮币卡交易中心今日成交活跃\n"));
    testing_support::advance(platform::Seconds(1));
    EXPECT_EQ(view->contentOffset().y, view->contentSize().height - 120);
    EXPECT_GT(view->contentOffset().y, 0);
    view->resignFirstResponder();
}

}  // namespace
