#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace ui;

TEST(Text, MeasurementWrapsTruncatesAndKeepsFractions) {
    TextStyle one;
    one.font = Font::systemFont(14);
    const QString text = QStringLiteral("上海邮币卡交易中心今日成交活跃，多个藏品涨停");
    const Size line = measureText(text, one, {0, 0});
    EXPECT_GT(line.width, 14 * 20);
    EXPECT_NEAR(line.height, Font::systemFont(14).lineHeight(), 0.01);

    TextStyle wrapped = one;
    wrapped.numberOfLines = 0;
    wrapped.lineBreak = LineBreakMode::WordWrap;
    const Size block = measureText(text, wrapped, {100, 0});
    EXPECT_LE(block.width, 100);
    EXPECT_NEAR(block.height, 4 * Font::systemFont(14).lineHeight(), 0.5)
        << "22 wide characters in 100 points";

    TextStyle two = wrapped;
    two.numberOfLines = 2;
    EXPECT_NEAR(measureText(text, two, {100, 0}).height, 2 * Font::systemFont(14).lineHeight(), 0.5);
    EXPECT_EQ(measureText(QString(), wrapped, {100, 0}), (Size{0, 0}));
}

TEST(Text, ALayoutIsReusedOnlyForABoxThatLaysTheTextOutAlike) {
    TextStyle wrapped;
    wrapped.font = Font::systemFont(14);
    wrapped.numberOfLines = 0;
    wrapped.lineBreak = LineBreakMode::WordWrap;
    const QString text = QStringLiteral("上海邮币卡交易中心今日成交活跃，多个藏品涨停");
    const TextBlock measured(text, wrapped, {150, 0});
    const Size size = measured.size();
    const double line = Font::systemFont(14).lineHeight();
    TextStyle centred = wrapped;
    centred.alignment = TextAlignment::Center;
    TextStyle red = wrapped;
    red.color = Color::redColor();

    struct Case {
        const char* box;
        QString text;
        TextStyle style;
        Size size;
        bool reused;
    };
    for (const Case& c : {Case{"the box it was made for", text, wrapped, {150, 0}, true},
                          Case{"sized to fit it", text, wrapped, {size.width, size.height}, true},
                          Case{"a little taller", text, wrapped, {size.width, size.height + 5}, true},
                          Case{"in another colour", text, red, size, true},
                          Case{"wider: lines could join", text, wrapped, {300, 0}, false},
                          Case{"narrower than a line", text, wrapped, {size.width - 10, 0}, false},
                          Case{"too low for every line", text, wrapped, {150, size.height - line}, false},
                          Case{"aligned otherwise", text, centred, size, false},
                          Case{"another text", text + "!", wrapped, size, false}}) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(measured.fits(c.text, c.style, c.size), c.reused);
        if (c.reused) {
            EXPECT_EQ(measured.lines(), TextBlock(c.text, c.style, c.size).lines());
        }
    }

    // One line, unbounded: any box at least as wide draws it as it is.
    TextStyle one = wrapped;
    one.numberOfLines = 1;
    const TextBlock single(QStringLiteral("藏品"), one, {0, 0});
    EXPECT_TRUE(single.fits(QStringLiteral("藏品"), one, {single.size().width + 50, 44}));
    EXPECT_FALSE(single.fits(QStringLiteral("藏品"), one, {single.size().width - 1, 44}));
}

TEST(Image, StretchesBetweenItsCapsAndEncodesJpegAtAQuality) {
    QImage pixels(20, 20, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 5; ++x) pixels.setPixelColor(x, y, Qt::red);
    const Image image = Image::fromQImage(pixels).resizable({0, 5, 0, 5});
    EXPECT_EQ(image.size(), (Size{20, 20}));
    QImage canvas(100, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    image.draw(p, {0, 0, 100, 20});
    p.end();
    EXPECT_EQ(canvas.pixelColor(2, 10), QColor(Qt::red)) << "the left cap keeps its width";
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::blue));

    const QByteArray low = image.jpegData(0.1), high = image.jpegData(0.9);
    EXPECT_TRUE(low.startsWith("\xFF\xD8"));
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(Image::fromData(high).size(), (Size{20, 20}));

    const Image quarter =
        Image::fromQImage(QImage(40, 10, QImage::Format_RGB32), 2.0, ImageOrientation::Right);
    EXPECT_EQ(quarter.size(), (Size{5, 20}));
    const Image missing = Image::named("no-such-image");
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(missing.name(), "no-such-image");
}

TEST(Text, ThePlatformsColourEmojiFontDrawsEmojiInColour) {
    // The grinning face is yellow in colour; the system font's own outline of it takes the text colour.
    const auto yellowPixels = [](const Font& font) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        TextStyle style;
        style.font = font;
        style.color = Color::blackColor();
        drawText(painter, QString::fromUcs4(U"\U0001F600"), style, {0, 0, 40, 40});
        painter.end();
        int yellow = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() > 150 && c.blue() < 100) ++yellow;
            }
        return yellow;
    };
    EXPECT_GT(yellowPixels(Font::named(QStringLiteral("AppleColorEmoji"), 29)), 100);
    EXPECT_EQ(yellowPixels(Font::systemFont(29)), 0);
    EXPECT_EQ(Font::named(QStringLiteral("AppleColorEmoji"), 29).toQt().family(), Font::colorEmojiFamily());
}
