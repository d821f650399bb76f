/*
 * Checks ImageAddition's resize and fixOrientation against pictures whose pixels are known in
 * advance. stripes builds an upright image of four colour bands, and testing_support::markedImage
 * supplies white images with a red corner block. at and onlyRedPixel read the results back. resize
 * is tried in each content mode, with a target of the same ratio as the source, with empty or
 * negative targets, and with an image stored turned. fixOrientation is tried in all seven
 * orientations other than Up, with the upright shortcut, and with the rule that the result takes
 * the image's point size.
 */
#include "core/ImageAddition.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <QColor>

using ImageAddition::OrientedImage;

namespace {
// The platform's orientation numbers.
enum Orientation { Up = 0, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };
}  // namespace

namespace {

// Four upright stripes of 100 × 200 pixels: red, green, blue, yellow from the left.
OrientedImage stripes() {
    // Format_RGB32 has no alpha channel, so every source pixel is opaque, and any transparent
    // pixel in a result is background that the resize left undrawn.
    QImage image(400, 200, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // x / 100 picks the stripe: columns 0–99 are red, 100–199 green, 200–299 blue and 300–399
    // yellow.
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 200; ++y) image.setPixelColor(x, y, colours[x / 100]);
    return {image, 1.0, Up};
}

// The colour of a pixel, with its alpha.
QColor at(const OrientedImage& image, int x, int y) {
    return image.pixels.pixelColor(x, y);
}

// Where the red corner is, when exactly one pixel of the picture is red and all others white.
std::optional<QPoint> onlyRedPixel(const QImage& image) {
    // The answer is empty when a second red pixel turns up, when any colour other than red or
    // white turns up, and when no red pixel is found at all.
    std::optional<QPoint> red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::red)) {
                if (red) return std::nullopt;
                red = QPoint(x, y);
            } else if (c != QColor(Qt::white)) {
                return std::nullopt;
            }
        }
    return red;
}

}  // namespace

// The source is 400 × 200 (ratio 2:1) and the target is 100 × 100. A stretch makes each stripe 25
// wide, so x 12, 37, 62 and 87 fall in red, green, blue and yellow. Fitting scales by 0.25 to 100
// × 50, centred from y 25 to y 75. Filling scales by 0.5 to 200 × 100, offset to x −50, so 0–49 is
// green and 50–99 is blue.
TEST(ImageAdditionResize, TheThreeContentModesOnKnownPixels) {
    struct Sample {
        int x, y;
        QColor colour;  // transparent where nothing was drawn
    };
    struct Case {
        int mode;
        const char* what;
        std::vector<Sample> samples;
    };
    // For samples with alpha 0, only the alpha is compared, because the colour channels of a clear
    // pixel are not checked.
    const QColor none(0, 0, 0, 0);
    const std::vector<Case> cases = {
        {ImageAddition::ScaleToFill,
         "stretched: every stripe a quarter of the width",
         {{12, 50, Qt::red},
          {37, 50, Qt::green},
          {62, 50, Qt::blue},
          {87, 50, Qt::yellow},
          {12, 2, Qt::red}}},
        {ImageAddition::ScaleAspectFit,
         "fitted 100 × 50 at y 25, clear bands above and below",
         {{12, 10, none}, {12, 50, Qt::red}, {87, 50, Qt::yellow}, {50, 90, none}}},
        {ImageAddition::ScaleAspectFill,
         "filled 200 × 100 at x -50: the middle stripes",
         {{20, 50, Qt::green}, {80, 50, Qt::blue}, {20, 2, Qt::green}, {80, 97, Qt::blue}}},
        {7, "any other mode stretches", {{12, 50, Qt::red}, {87, 50, Qt::yellow}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto resized = ImageAddition::resize(stripes(), {100, 100}, c.mode);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->pixels.size(), QSize(100, 100));
        // Whatever the mode, the result is expected at scale 1 and Up.
        EXPECT_EQ(resized->scale, 1.0);
        EXPECT_EQ(resized->orientation, Up);
        for (const Sample& s : c.samples) {
            const QColor got = at(*resized, s.x, s.y);
            // A drawn sample must be within 10 of the expected colour under testing_support::near,
            // and fully opaque, so smoothing at stripe edges passes but partial coverage does not.
            if (s.colour.alpha() == 0)
                EXPECT_EQ(got.alpha(), 0) << s.x << "," << s.y;
            else
                EXPECT_TRUE(testing_support::near(got, s.colour, 10) && got.alpha() == 255)
                    << s.x << "," << s.y << " is " << got.name(QColor::HexArgb).toStdString();
        }
    }
}

// 200 × 100 has the source's 2:1 ratio, so fit and fill both scale by exactly 0.5. That leaves no
// clear band, and red and yellow reach the opposite corners.
TEST(ImageAdditionResize, AMatchingRatioIsDrawnEdgeToEdgeAndNoSideMeansNothing) {
    for (int mode : {ImageAddition::ScaleAspectFit, ImageAddition::ScaleAspectFill}) {
        SCOPED_TRACE(mode);
        const auto resized = ImageAddition::resize(stripes(), {200, 100}, mode);
        ASSERT_TRUE(resized);
        EXPECT_TRUE(testing_support::near(at(*resized, 0, 0), Qt::red, 10));
        EXPECT_TRUE(testing_support::near(at(*resized, 199, 99), Qt::yellow, 10));
        EXPECT_EQ(at(*resized, 0, 99).alpha(), 255);
    }
    // A target with a zero or negative side yields no image. So does a default OrientedImage with
    // no pixels.
    for (const QSizeF target : {QSizeF(0, 100), QSizeF(100, 0), QSizeF(-5, 10)})
        EXPECT_FALSE(ImageAddition::resize(stripes(), target, ImageAddition::ScaleAspectFit));
    EXPECT_FALSE(ImageAddition::resize(OrientedImage{}, {10, 10}, ImageAddition::ScaleToFill));
}

TEST(ImageAdditionResize, TheDrawingIsUpright) {
    // Stored 40 × 20 with the red block top left; turned right it shows 20 × 40 with the block top right.
    const OrientedImage turned{testing_support::markedImage(40, 20, 10), 1.0, Right};
    // size() reports the size as shown, so Right swaps the stored 40 × 20 to 20 × 40.
    EXPECT_EQ(turned.size(), QSizeF(20, 40));
    const auto resized = ImageAddition::resize(turned, {20, 40}, ImageAddition::ScaleToFill);
    ASSERT_TRUE(resized);
    // Red at (17, 3) and white at (3, 3) and (17, 36) place the block at the shown top right,
    // proving resize draws the turned picture upright.
    EXPECT_TRUE(testing_support::near(at(*resized, 17, 3), Qt::red));
    EXPECT_TRUE(testing_support::near(at(*resized, 3, 3), Qt::white));
    EXPECT_TRUE(testing_support::near(at(*resized, 17, 36), Qt::white));
}

TEST(ImageAdditionFixOrientation, EachOrientationComesOutUprightWithTheMarkedCornerInPlace) {
    // Stored 4 × 2 with red at the stored top left: where that corner shows once the picture is upright.
    struct Case {
        Orientation orientation;
        QSize size;
        QPoint red;
    };
    // Each expected point is where stored (0, 0) of a 4 × 2 image lands. Down turns it half round
    // to (3, 1). Left and Right turn it to 2 × 4, landing at (0, 3) and (1, 0). UpMirrored flips
    // it across to (3, 0).
    const Case cases[] = {
        {Down, {4, 2}, {3, 1}},          {Left, {2, 4}, {0, 3}},         {Right, {2, 4}, {1, 0}},
        {UpMirrored, {4, 2}, {3, 0}},    {DownMirrored, {4, 2}, {0, 1}}, {LeftMirrored, {2, 4}, {0, 0}},
        {RightMirrored, {2, 4}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const auto upright =
            ImageAddition::fixOrientation({testing_support::markedImage(4, 2), 1.0, c.orientation});
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation, Up);
        EXPECT_EQ(upright->scale, 1.0);
        EXPECT_EQ(upright->pixels.size(), c.size);
        // An exact point from onlyRedPixel proves that the one red pixel moved and that no pixel
        // became another colour.
        EXPECT_EQ(onlyRedPixel(upright->pixels), c.red) << "every other pixel stays white";
    }
}

TEST(ImageAdditionFixOrientation, AnUprightImageIsReturnedItselfAndOthersAtTheirPointSize) {
    const OrientedImage upright{testing_support::markedImage(4, 2), 2.0, Up};
    const auto same = ImageAddition::fixOrientation(upright);
    ASSERT_TRUE(same);
    // Equal cacheKey values mean the result shares the input's image data, and the scale of 2 is
    // kept unchanged.
    EXPECT_EQ(same->pixels.cacheKey(), upright.pixels.cacheKey()) << "the very image, not a copy";
    EXPECT_EQ(same->scale, 2.0);

    // 8 × 4 pixels at scale 2 are 4 × 2 points: the upright bitmap takes the points' size, at scale 1.
    const auto turned = ImageAddition::fixOrientation({testing_support::markedImage(8, 4), 2.0, Down});
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixels.size(), QSize(4, 2));
    EXPECT_EQ(turned->scale, 1.0);
    EXPECT_FALSE(ImageAddition::fixOrientation(OrientedImage{}));
}
