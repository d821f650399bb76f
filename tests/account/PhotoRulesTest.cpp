// The rules picked photos are stored by: the size cap, the thumbnails, the JPEG encoding, the
// duration texts of video cells, and the conversions of PhotoUtils.
#include "account/DateTimeInterval.h"
#include "account/PhotoUtils.h"
#include "account/VeskImagePicker.h"
#include "platform/foundation/Sandbox.h"
#include "support/TestEnvironment.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// A ui::Image made from a marked test image; the cases here use only its size.
ui::Image plain(int width, int height) {
    return ui::Image::fromQImage(testing_support::markedImage(width, height));
}

}  // namespace

// Worked example of the long rule: 4000 x 1200 has a ratio of at least 3, so the short side 1200
// is capped at 960, a scale of 0.8 that gives 3200 x 960. Any other photo has its long side capped
// at 1280: 3264 x 2448 scales by 1280/3264 to 1280 x 960. 1281 x 1000 keeps the fractional height
// 1000 × 1280/1281.
TEST(PhotoRules, TheSizeCapOfLongAndOtherPhotos) {
    struct Case {
        ui::Size size;
        bool isLong;
        ui::Size best;
    };
    const Case cases[] = {
        {{4000, 1200}, true, {3200, 960}},   // a long photo keeps a short side of 960
        {{1000, 3000}, true, {960, 2880}},   // a ratio of exactly 3 is long
        {{900, 3000}, true, {900, 3000}},    // a long photo with a short side under the cap stays
        {{3264, 2448}, false, {1280, 960}},  // any other keeps a long side of 1280
        {{2448, 3264}, false, {960, 1280}},
        {{1280, 1000}, false, {1280, 1000}},  // a side equal to the cap is not changed
        {{1281, 1000}, false, {1280, 1000 * 1280.0 / 1281}},
        {{320, 240}, false, {320, 240}},  // never enlarged
        {{0, 500}, false, {0, 500}},      // no side, no change
        {{500, 0}, false, {500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.size.width).arg(c.size.height).toStdString());
        EXPECT_EQ(PhotoUtils::isLongPhoto(c.size), c.isLong);
        EXPECT_EQ(PhotoUtils::bestSize(c.size), c.best);
        // Two separate functions must agree on every case.
        EXPECT_EQ(VeskImagePicker::bestSize(c.size), c.best) << "the picker keeps the same rule";
    }
}

// BoxFit keeps the aspect ratio inside the box, so 300 x 100 in 150 x 150 gives 150 x 50. Fill and
// Fit both give exactly the box size, and mode 4 is none of the modes and gives no thumbnail.
TEST(PhotoRules, ThumbnailModes) {
    struct Case {
        ui::Size image;
        int mode;
        ui::Size box;
        std::optional<QSize> thumb;  // nothing: no thumbnail
    };
    const Case cases[] = {
        {{300, 100}, PhotoUtils::BoxFit, {150, 150}, QSize(150, 50)},
        {{100, 300}, PhotoUtils::BoxFit, {150, 150}, QSize(50, 150)},
        {{300, 100}, PhotoUtils::Fill, {100, 100}, QSize(100, 100)},
        {{100, 300}, PhotoUtils::Fill, {100, 100}, QSize(100, 100)},
        {{300, 100}, PhotoUtils::Fit, {100, 100}, QSize(100, 100)},
        {{300, 100}, 4, {100, 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const ui::Image thumb =
            PhotoUtils::thumb(plain(int(c.image.width), int(c.image.height)), c.mode, c.box);
        EXPECT_EQ(thumb.isNull(), !c.thumb);
        if (c.thumb) {
            EXPECT_EQ(thumb.pixels().size(), *c.thumb);
        }
    }
    // Fitted, the margins stay clear; filled, the box is covered.
    EXPECT_EQ(
        PhotoUtils::thumb(plain(300, 100), PhotoUtils::Fit, {100, 100}).pixels().pixelColor(50, 5).alpha(),
        0);
    // In Fit, 300 x 100 scales to about 100 x 33 and is centred, so the row at y = 5 lies in the
    // clear margin. Fill covers it with opaque pixels.
    EXPECT_EQ(
        PhotoUtils::thumb(plain(300, 100), PhotoUtils::Fill, {100, 100}).pixels().pixelColor(50, 5).alpha(),
        255);
    // An empty image gives no thumbnail whatever the mode.
    EXPECT_TRUE(PhotoUtils::thumb(ui::Image(), PhotoUtils::Fill, {100, 100}).isNull());
}

TEST(PhotoRules, VideoDurations) {
    // Under an hour the text is m:ss; from an hour on it is h:mm:ss, so 3725 seconds is 1 h 2 min
    // 5 s, written "1:02:05".
    const std::pair<double, QString> cases[] = {{0, "0:00"},     {5, "0:05"},       {65, "1:05"},
                                                {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(DateTimeInterval::timeDescriptionOfTimeInterval(seconds), text);
}

TEST(PhotoRules, AJPEGAbove1MiBIsEncodedAgainAtHalfQualityOnlyWhereAsked) {
    const ui::Image small = plain(64, 48);
    // A small image stays below the limit at quality 0.7, so ShrinkLarge returns the plain 0.7
    // bytes unchanged.
    EXPECT_EQ(PhotoUtils::jpegData(small, PhotoUtils::Encoding::ShrinkLarge), small.jpegData(0.7));

    // Noise does not compress: at 0.7 it is well above 1 MiB.
    QImage noise(2000, 1500, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run; OR-ing in 0xFF000000 makes each pixel
    // opaque.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
    const ui::Image large = ui::Image::fromQImage(noise);
    const QByteArray first = large.jpegData(0.7);
    ASSERT_GT(first.size(), PhotoUtils::kLargeJPEGBytes);
    EXPECT_EQ(PhotoUtils::jpegData(large, PhotoUtils::Encoding::Plain), first) << "the picker's own road";
    const QByteArray shrunk = PhotoUtils::jpegData(large, PhotoUtils::Encoding::ShrinkLarge);
    // ShrinkLarge decodes the too-large 0.7 bytes and encodes them again at 0.5, so it must equal
    // doing exactly that by hand.
    EXPECT_EQ(shrunk, ui::Image::fromData(first).jpegData(0.5));
    EXPECT_LT(shrunk.size(), first.size());
}

TEST(PhotoRules, PhotoUtilsConvertsAssetsAndKeepsEarlierResults) {
    const QString folder = kits::PhotoLibrary::savedPhotosFolder();
    QDir().mkpath(folder);
    // A 1600 x 1200 stored picture tagged with EXIF orientation 6, which is shown rotated 90°
    // clockwise.
    ASSERT_TRUE(testing_support::writeFile(
        folder + "/IMG_0001.JPG",
        testing_support::withExifOrientation(
            testing_support::jpegBytes(testing_support::markedImage(1600, 1200, 600)), 6)));
    // A file with a picture's name but bytes that are not an image.
    ASSERT_TRUE(testing_support::writeFile(folder + "/IMG_0002.JPG", "no picture"));
    const auto assets = kits::PhotoLibrary::savedPhotosGroup()->assets();
    ASSERT_EQ(assets.size(), 2u);

    // An entry that already has a path passes through unconverted and keeps its place at the front
    // of the results.
    const PhotoInfo earlier{"/earlier.jpg", {}, nullptr};
    std::optional<std::vector<PhotoInfo>> results;
    PhotoUtils::saveToFiles({earlier, assets[0], assets[1]}, [&](const auto& r) { results = r; });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return results.has_value(); }));
    ASSERT_EQ(results->size(), 2u) << "the picture that cannot be read gives nothing";
    EXPECT_EQ((*results)[0].imagePath, "/earlier.jpg");
    const PhotoInfo& converted = (*results)[1];
    EXPECT_EQ(converted.asset, assets[0]);
    // A fresh name of 36 hex digits and dashes under tmp/PhotoUtils.
    EXPECT_TRUE(
        QRegularExpression("/tmp/PhotoUtils/[0-9A-F-]{36}\\.jpg$").match(converted.imagePath).hasMatch())
        << converted.imagePath.toStdString();
    const QImage written(converted.imagePath);
    // Turned upright the picture is 1200 x 1600; that ratio is below 3, so the long side is capped
    // at 1280, which gives 960 x 1280.
    EXPECT_EQ(written.size(), QSize(960, 1280)) << "from full resolution, upright and capped";
    // The red top-left quarter ends up at the top right after the clockwise turn, so x = 900, y =
    // 50 is red.
    EXPECT_TRUE(testing_support::near(written.pixelColor(900, 50), Qt::red));
    EXPECT_EQ(converted.thumbImage.pixels().size(), QSize(100, 100));

    std::optional<std::optional<PhotoInfo>> single;
    PhotoUtils::saveToFile(plain(40, 30), [&](const auto& r) { single = r; });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return single.has_value(); }));
    ASSERT_TRUE(*single);
    // Each conversion gets its own file, so a second save does not overwrite the first.
    EXPECT_NE((*single)->imagePath, converted.imagePath);
    EXPECT_TRUE(QFileInfo::exists((*single)->imagePath));

    PhotoUtils::clearFiles();
    // clearFiles removes the whole folder, not only the files inside it.
    EXPECT_FALSE(QFileInfo::exists(platform::Sandbox::tmp() + "/PhotoUtils"));
}
