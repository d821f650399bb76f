#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "support/FakeService.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <optional>

using namespace ui;
using testing_support::FakeReply;
using testing_support::pumpUntil;

namespace {

QByteArray png(QColor color, int w = 8, int h = 8) {
    QImage pixels(w, h, QImage::Format_ARGB32);
    pixels.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return bytes;
}

FakeReply imageReply(QColor color) {
    FakeReply reply;
    reply.contentType = "image/png";
    reply.body = png(color);
    return reply;
}

QColor colorOf(const Image& image) {
    return image.pixels().pixelColor(0, 0);
}

struct ImageViewTest : ::testing::Test {
    testing_support::FakeService service;
    ImageCache& cache = ImageCache::shared();
    Image placeholder = Image::named("Image_defaultPerson");
    QUrl url(const QString& path) const { return service.baseUrl().resolved(QUrl(path)); }
};

}  // namespace

TEST(ImageViewLayout, PlacesTheImageByContentMode) {
    const Size image{40, 20};
    const Rect b{0, 0, 100, 100};
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    const Case cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 100}},
        {ContentMode::ScaleAspectFit, {0, 25, 100, 50}},
        {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
        {ContentMode::Center, {30, 40, 40, 20}},
        {ContentMode::Top, {30, 0, 40, 20}},
        {ContentMode::Bottom, {30, 80, 40, 20}},
        {ContentMode::Left, {0, 40, 40, 20}},
        {ContentMode::Right, {60, 40, 40, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageRectForContentMode(c.mode, image, b), c.expected) << int(c.mode);

    auto view = std::make_shared<ImageView>(Image::filled(Color::redColor(), {12, 7}));
    EXPECT_EQ(view->frame(), (Rect{0, 0, 12, 7}));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    view->setHighlightedImage(Image::filled(Color::blueColor(), {30, 30}));
    view->setHighlighted(true);
    EXPECT_EQ(view->sizeThatFits({}), (Size{30, 30}));
}

TEST_F(ImageViewTest, ShowsThePlaceholderThenTheImageAndKeepsItInMemoryAndOnDisk) {
    service.on("/avatar/1.png", imageReply(Qt::red));
    auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
    std::vector<ImageLoadResult> results;
    view->setImageWithURL(url("/avatar/1.png"), placeholder,
                          [&](const ImageLoadResult& r) { results.push_back(r); });
    EXPECT_EQ(view->image(), placeholder) << "until the image arrives";
    EXPECT_EQ(view->imageURL(), url("/avatar/1.png"));
    EXPECT_EQ(view->placeholderImage().name(), "Image_defaultPerson");
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results[0].source, ImageSource::Network);
    EXPECT_EQ(colorOf(view->image()), QColor(Qt::red));
    EXPECT_TRUE(pumpUntil([&] { return QFile::exists(cache.diskPath(url("/avatar/1.png"))); }))
        << "written in the background";
    EXPECT_TRUE(
        cache.diskPath(url("/avatar/1.png")).startsWith(platform::Sandbox::caches() + "/ImageCache/"));

    // Another view (a reused cell) gets it from memory at once, with no request.
    auto cell = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
    results.clear();
    cell->setImageWithURL(url("/avatar/1.png"), placeholder,
                          [&](const ImageLoadResult& r) { results.push_back(r); });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].source, ImageSource::Memory);
    EXPECT_EQ(colorOf(cell->image()), QColor(Qt::red));

    // After the memory is emptied, from disk, read and decoded in the background meanwhile the
    // placeholder shows; the service is asked only once in all.
    cache.clearMemory();
    EXPECT_EQ(cache.memoryCount(), 0u);
    results.clear();
    cell->setImageWithURL(url("/avatar/1.png"), placeholder,
                          [&](const ImageLoadResult& r) { results.push_back(r); });
    EXPECT_EQ(cell->image(), placeholder);
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].source, ImageSource::Disk);
    EXPECT_EQ(colorOf(cell->image()), QColor(Qt::red));
    EXPECT_EQ(cache.memoryCount(), 1u);
    EXPECT_EQ(service.countTo("/avatar/1.png"), 1u);
    EXPECT_EQ(cache.clearMemoryCalls(), 1);
}

TEST_F(ImageViewTest, APictureAskedNoWiderIsDecodedSoAndOnlyTheWholeOneIsKeptInMemory) {
    FakeReply photo = imageReply(Qt::blue);
    photo.body = png(Qt::blue, 1200, 800);
    service.on("/photo.png", photo);
    auto load = [&](int maxPixelWidth) {
        std::optional<ImageLoadResult> result;
        cache.loadImage(url("/photo.png"), [&](const ImageLoadResult& r) { result = r; }, {maxPixelWidth});
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
        return result.value_or(ImageLoadResult{});
    };

    const ImageLoadResult reduced = load(300);
    EXPECT_EQ(reduced.source, ImageSource::Network);
    EXPECT_EQ(reduced.image.pixels().width(), 300);
    EXPECT_EQ(reduced.image.size(), (Size{1200, 800})) << "the same size in points";
    EXPECT_EQ(colorOf(reduced.image), QColor(Qt::blue));
    EXPECT_EQ(cache.memoryCount(), 0u) << "the caller's own";

    const ImageLoadResult whole = load(0);
    EXPECT_EQ(whole.source, ImageSource::Disk) << "the disk keeps what came";
    EXPECT_EQ(whole.image.pixels().width(), 1200);
    EXPECT_EQ(cache.memoryCount(), 1u);
    EXPECT_EQ(load(300).source, ImageSource::Memory) << "a whole picture in memory serves a narrower ask";
    EXPECT_EQ(service.countTo("/photo.png"), 1u);
}

TEST_F(ImageViewTest, ALateImageNeverLandsOnAViewThatMovedOn) {
    service.on("/slow.png", FakeReply::held(imageReply(Qt::red)));
    service.on("/fast.png", imageReply(Qt::green));
    auto moved = std::make_shared<ImageView>();
    auto waiting = std::make_shared<ImageView>();
    auto retargeted = std::make_shared<ImageView>();
    int movedCompletions = 0;
    bool waitingDone = false, retargetedDone = false;
    moved->setImageWithURL(url("/slow.png"), placeholder,
                           [&](const ImageLoadResult&) { ++movedCompletions; });
    waiting->setImageWithURL(url("/slow.png"), placeholder,
                             [&](const ImageLoadResult&) { waitingDone = true; });
    retargeted->setImageWithURL(url("/slow.png"), placeholder);
    EXPECT_EQ(cache.downloadsInFlight(), 1u) << "one download for the three views";

    const Image given = Image::filled(Color::blueColor());
    moved->setImage(given);
    retargeted->setImageWithURL(url("/fast.png"), placeholder,
                                [&](const ImageLoadResult&) { retargetedDone = true; });
    ASSERT_TRUE(pumpUntil([&] { return retargetedDone; }));
    ASSERT_TRUE(service.release("/slow.png")) << "the first image lands last";
    ASSERT_TRUE(pumpUntil([&] { return waitingDone && retargetedDone; }));
    EXPECT_EQ(colorOf(waiting->image()), QColor(Qt::red));
    EXPECT_EQ(moved->image(), given);
    EXPECT_EQ(colorOf(retargeted->image()), QColor(Qt::green));
    EXPECT_EQ(movedCompletions, 0) << "an overtaken load tells its caller nothing";
    EXPECT_EQ(retargeted->imageURL(), url("/fast.png"));
}

TEST_F(ImageViewTest, AViewThatGoesStopsItsDownloadWhenNobodyElseWaits) {
    service.on("/never.png", FakeReply::never());
    {
        auto view = std::make_shared<ImageView>();
        view->setImageWithURL(url("/never.png"), placeholder);
        ASSERT_TRUE(pumpUntil([&] { return service.countTo("/never.png") == 1; }));
        EXPECT_EQ(cache.downloadsInFlight(), 1u);
    }
    EXPECT_EQ(cache.downloadsInFlight(), 0u);
}

TEST_F(ImageViewTest, FailuresKeepThePlaceholderAndCacheNothing) {
    service.on("/missing.png", FakeReply::json("{}", 404));
    service.on("/page.html", FakeReply{FakeReply::Mode::Answer, 200, "text/html", "<html></html>"});
    service.on("/drop.png", FakeReply::drop());
    for (const QString path : {"/missing.png", "/page.html", "/drop.png"}) {
        SCOPED_TRACE(path.toStdString());
        auto view = std::make_shared<ImageView>();
        std::optional<ImageLoadResult> result;
        view->setImageWithURL(url(path), placeholder, [&](const ImageLoadResult& r) { result = r; });
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(result->succeeded());
        EXPECT_FALSE(result->error.isEmpty());
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(QFile::exists(cache.diskPath(url(path))));
    }
    EXPECT_EQ(cache.memoryCount(), 0u);

    // Only http and https are loaded; anything else is refused at once, with no request.
    service.clearRequests();
    const std::size_t downloads = cache.downloads().size();
    for (const QString address :
         {"file:///etc/passwd", "ftp://127.0.0.1/a.png", "", "not a url", "data:image/png;base64,AA=="}) {
        SCOPED_TRACE(address.toStdString());
        auto view = std::make_shared<ImageView>();
        std::optional<ImageLoadResult> result;
        view->setImageWithURL(QUrl(address), placeholder, [&](const ImageLoadResult& r) { result = r; });
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->succeeded());
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_EQ(view->imageURL(), QUrl(address)) << "the address asked is still recorded";
    }
    testing_support::pumpEvents();
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(cache.downloads().size(), downloads);
}

TEST_F(ImageViewTest, CleaningTheDiskRemovesOnlyEntriesOlderThanAWeek) {
    const Image image = Image::fromData(png(Qt::red));
    cache.storeImage(image, png(Qt::red), url("/old.png"));
    testing_support::virtualClock().advance(platform::Seconds(6 * 24 * 3600));
    cache.storeImage(image, png(Qt::red), url("/recent.png"));
    testing_support::virtualClock().advance(platform::Seconds(1 * 24 * 3600 + 60));

    bool cleaned = false;
    cache.cleanDisk([&] { cleaned = true; });
    ASSERT_TRUE(pumpUntil([&] { return cleaned; }));
    EXPECT_FALSE(QFile::exists(cache.diskPath(url("/old.png")))) << "a week and a minute old";
    EXPECT_TRUE(QFile::exists(cache.diskPath(url("/recent.png"))));
    EXPECT_EQ(cache.cleanDiskCalls(), 1);
    EXPECT_EQ(cache.memoryCount(), 2u) << "cleaning the disk leaves the memory alone";
}

TEST_F(ImageViewTest, TheMemoryStoreDropsTheLeastRecentlyUsedOverItsLimit) {
    const QByteArray bytes = png(Qt::red, 16, 16);  // 1 KiB of pixels each
    cache.setMemoryLimit(2 * 1024);
    cache.storeImage(Image::fromData(bytes), bytes, url("/a.png"));
    cache.storeImage(Image::fromData(bytes), bytes, url("/b.png"));
    EXPECT_FALSE(cache.imageFromMemory(url("/a.png")).isNull());  // a is now the more recent
    cache.storeImage(Image::fromData(bytes), bytes, url("/c.png"));
    EXPECT_FALSE(cache.imageFromMemory(url("/a.png")).isNull());
    EXPECT_TRUE(cache.imageFromMemory(url("/b.png")).isNull());
    EXPECT_FALSE(cache.imageFromMemory(url("/c.png")).isNull());
    EXPECT_FALSE(cache.imageFromDisk(url("/b.png")).isNull()) << "still on disk";
}
