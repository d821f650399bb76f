// The album picker: selection limits in the grid and the browser, the titles, the selection by file
// name across albums, and finishing with or without closing.
#include "account/BrelAssetsPickerController.h"
#include "account/BrelAssetsViewCell.h"
#include "account/BrelAssetsViewController.h"
#include "account/TaviPhotoBrowser.h"
#include "tests/account/PhotoFrame.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <unistd.h>

using photo_test::PhotoFrame;
using testing_support::advance;

namespace {

struct FinishRecorder : BrelAssetsPickerControllerDelegate {
    std::vector<std::vector<kits::AssetPtr>> finished;
    int cancels = 0;
    void didFinishPickingAssets(BrelAssetsPickerController&,
                                const std::vector<kits::AssetPtr>& assets) override {
        finished.push_back(assets);
    }
    void assetsPickerControllerDidCancel(BrelAssetsPickerController&) override { ++cancels; }
};

class AlbumPickerTest : public ::testing::Test, public PhotoFrame {
  protected:
    AlbumPickerTest() {
        for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"})
            placePhoto("Camera Roll", name, 40, 30);
        placePhoto("邮票", "IMG_0002.JPG", 50, 30);  // the same file name as one of the saved photos
        placePhoto("邮票", "STAMP_01.JPG", 30, 50);
    }

    std::shared_ptr<BrelAssetsPickerController> present(qint64 maximum, bool stays = false) {
        auto picker = std::make_shared<BrelAssetsPickerController>();
        picker->setMaximumNumberOfSelection(maximum);
        picker->setNotDismissImagePicker(stays);
        picker->setDelegate(finishes);
        screen->present(picker, true);
        advance(platform::Seconds(1));
        return picker;
    }

    // Opens the album from the list, as a tap on its row does.
    std::shared_ptr<BrelAssetsViewController> open(const QString& album) {
        EXPECT_TRUE(driver.tapShown(album));
        advance(platform::Seconds(1));
        return std::dynamic_pointer_cast<BrelAssetsViewController>(
            presented()->childViewControllers().back());
    }

    std::shared_ptr<BrelAssetsViewCell> cell(BrelAssetsViewController& grid, int item) {
        return std::dynamic_pointer_cast<BrelAssetsViewCell>(
            grid.collectionView()->cellForItemAtIndexPath({0, item}));
    }

    void back() {
        std::dynamic_pointer_cast<ui::NavigationController>(presented())->popViewController(true);
        advance(platform::Seconds(1));
    }

    std::shared_ptr<FinishRecorder> finishes = std::make_shared<FinishRecorder>();
};

}  // namespace

TEST_F(AlbumPickerTest, WithAMaximumOfOneASecondPhotoWaitsUntilTheFirstIsLetGoInGridAndBrowser) {
    auto picker = present(1);
    auto grid = open("相机胶卷");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->title(), "相机胶卷");
    ASSERT_EQ(grid->assets().size(), 3u);
    EXPECT_EQ(grid->footerText(), "3 张照片");

    ASSERT_TRUE(driver.tap(*cell(*grid, 0)->selectButton()));
    EXPECT_TRUE(cell(*grid, 0)->showsSelection());
    EXPECT_EQ(grid->title(), "1 Photo Selected");
    ASSERT_TRUE(driver.tap(*cell(*grid, 1)->selectButton()));
    EXPECT_FALSE(cell(*grid, 1)->showsSelection()) << "refused without a word";
    EXPECT_EQ(picker->selectedAssets().size(), 1u);

    // In the browser, opened at the second photo: its button refuses too; the first's lets go.
    ASSERT_TRUE(driver.tap(*cell(*grid, 1)));
    advance(platform::Seconds(1));
    auto browser = std::dynamic_pointer_cast<TaviPhotoBrowser>(picker->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->title(), "2/3");
    EXPECT_EQ(browser->doneButton()->title(), "完成(1)");
    ASSERT_TRUE(driver.tap(*browser->selectButtonAtIndex(1)));
    EXPECT_FALSE(browser->selectButtonAtIndex(1)->isSelected());
    browser->jumpToPageAtIndex(0, false);
    EXPECT_EQ(browser->title(), "1/3");
    EXPECT_TRUE(browser->selectButtonAtIndex(0)->isSelected());
    ASSERT_TRUE(driver.tap(*browser->selectButtonAtIndex(0)));
    EXPECT_FALSE(browser->selectButtonAtIndex(0)->isSelected());
    EXPECT_EQ(browser->doneButton()->title(), "完成");
    browser->jumpToPageAtIndex(1, false);
    ASSERT_TRUE(driver.tap(*browser->selectButtonAtIndex(1)));
    EXPECT_TRUE(browser->selectButtonAtIndex(1)->isSelected()) << "now there is room";

    // Back in the grid the marks and the title follow what the browser did.
    back();
    EXPECT_FALSE(cell(*grid, 0)->showsSelection());
    EXPECT_TRUE(cell(*grid, 1)->showsSelection());
    EXPECT_EQ(grid->title(), "1 Photo Selected");
}

// The grid opens on the newest photo, its last, scrolled there as the album shows: the last row stands
// whole above the bottom edge, under the bar, whatever the album's size; a resize keeps it in view.
TEST_F(AlbumPickerTest, TheGridOpensOnItsNewestPhotoWholeAndAResizeKeepsItInView) {
    int placed = 3;
    for (const int photos : {3, 27, 40}) {
        SCOPED_TRACE(photos);
        for (; placed < photos; ++placed)
            placePhoto("Camera Roll", QStringLiteral("IMG_1%1.JPG").arg(placed, 3, 10, QLatin1Char('0')), 40,
                       30);
        auto picker = present(9);
        auto grid = open("相机胶卷");
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->assets().size(), std::size_t(photos));
        const auto lastShowsWhole = [&] {
            const auto last = cell(*grid, photos - 1);
            return last && driver.visibleRect(*last).size == ui::Size{78, 78};
        };
        EXPECT_TRUE(lastShowsWhole());
        picker->view()->setFrame({0, 0, 320, 400});
        advance(platform::Seconds(0.1));
        EXPECT_TRUE(lastShowsWhole()) << "after a resize";
        picker->dismiss(false);
        advance(platform::Seconds(1));
    }
}

// The photos stand in the grid's columns, 78 points a side and 2 apart under a 9-point top: two
// photos side by side, never at the two ends of the line.
TEST_F(AlbumPickerTest, ThePhotosStandInTheGridsColumns) {
    const std::pair<QString, int> albums[] = {{"邮票", 2}, {"相机胶卷", 3}};
    for (const auto& [album, photos] : albums) {
        SCOPED_TRACE(album.toStdString());
        auto picker = present(9);
        auto grid = open(album);
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->assets().size(), std::size_t(photos));
        const ui::Rect area = ui::Automation::shownRect(*grid->collectionView());
        const double scrolled = grid->collectionView()->contentOffset().y;
        for (int i = 0; i < photos; ++i) {
            ASSERT_TRUE(cell(*grid, i));
            const ui::Rect shown = ui::Automation::shownRect(*cell(*grid, i));
            EXPECT_EQ(shown.x() - area.x(), i * 80) << "photo " << i;
            EXPECT_EQ(shown.y() - area.y() + scrolled, 9) << "photo " << i;
            EXPECT_EQ(shown.size, (ui::Size{78, 78}));
        }
        picker->dismiss(false);
    }
}

TEST_F(AlbumPickerTest, TitlesSayWhatIsSelected) {
    present(9);
    auto grid = open("相机胶卷");
    const auto photo = [&](int i) { return grid->assets()[std::size_t(i)]; };
    const auto video = [](double seconds) {
        return std::make_shared<kits::Asset>(
            kits::Asset::Info{"/videos/clip.mov", kits::AssetType::Video, seconds, {}});
    };
    const std::pair<std::vector<kits::AssetPtr>, QString> cases[] = {
        {{}, "相机胶卷"},
        {{photo(0)}, "1 Photo Selected"},
        {{photo(0), photo(1), photo(2)}, "3 Photos Selected"},
        {{photo(0), video(5)}, "2 Items Selected"},
        {{video(5)}, "1 Video Selected"},
        {{video(5), video(65)}, "2 Videos Selected"},
    };
    for (const auto& [selected, title] : cases) {
        grid->setTitleWithSelectedIndexPaths(selected);
        EXPECT_EQ(grid->title(), title);
    }

    // A video's cell shows its duration on a dark band; a photo's shows none, and says how the
    // picture stands once its thumbnail is made.
    auto cellOfVideo = std::make_shared<BrelAssetsViewCell>();
    cellOfVideo->bind(video(65));
    EXPECT_EQ(cellOfVideo->title(), "1:05");
    auto cellOfPhoto = std::make_shared<BrelAssetsViewCell>();
    cellOfPhoto->bind(photo(0));
    EXPECT_EQ(cellOfPhoto->title(), "0:00");
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_TRUE(cellOfPhoto->accessibilityLabel().startsWith("Photo, Landscape, "));
    EXPECT_TRUE(cellOfVideo->accessibilityLabel().startsWith("Video, ")) << "no file to tell";
}

// An album of thousands of photos (hard links of one small JPEG), opened as the picker opens it: the
// grid scrolls, animated, to the newest photo. Only the thumbnails of the photos that show are
// decoded, none on the main thread, and each cell shows its own photo once it is made.
TEST_F(AlbumPickerTest, AGridOfThousandsOfPhotosDecodesOnlyWhatShowsAndNotOnTheMainThread) {
    const QString first = placePhoto("大相册", "IMG_0000.JPG", 40, 30);
    for (int i = 1; i < 3000; ++i)
        ASSERT_EQ(::link(QFile::encodeName(first).constData(),
                         QFile::encodeName(QFileInfo(first).path() +
                                           QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')))
                             .constData()),
                  0);
    present(9);
    ASSERT_TRUE(testing_support::finishOutsideWork());  // the album list's posters
    const auto before = kits::PhotoLibrary::work();
    auto grid = open("大相册");  // the push and the scroll, in one turn of the virtual clock
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->assets().size(), 3000u);
    ASSERT_TRUE(testing_support::finishOutsideWork());
    const auto work = kits::PhotoLibrary::work();

    const auto shown = grid->collectionView()->visibleCells();
    ASSERT_NE(cell(*grid, 2999), nullptr) << "the grid shows the newest photo";
    EXPECT_LE(shown.size(), 40u);
    EXPECT_LE(work.thumbnailsDecoded - before.thumbnailsDecoded, int(shown.size())) << "of 3,000";
    EXPECT_EQ(work.thumbnailsDecodedOnMainThread, 0);
    EXPECT_EQ(work.albumsListed - before.albumsListed, 1);
    for (const auto& shownCell : shown) {
        auto photoCell = std::dynamic_pointer_cast<BrelAssetsViewCell>(shownCell);
        ASSERT_TRUE(photoCell && photoCell->asset());
        EXPECT_FALSE(photoCell->image().isNull()) << photoCell->asset()->path().toStdString();
        EXPECT_EQ(photoCell->image(), photoCell->asset()->thumbnail()) << "its own photo, from the cache";
    }
    EXPECT_EQ(kits::PhotoLibrary::work().thumbnailsDecodedOnMainThread, 0);
}

// A cell given another photo before the first one's thumbnail came shows the second one's only,
// however late the first answer lands; a photo let go of within the turn is never decoded.
TEST_F(AlbumPickerTest, AReusedCellNeverShowsTheThumbnailOfThePhotoItShowedBefore) {
    const QString tall = placePhoto("邮票", "TALL.JPG", 30, 60);
    const auto assets = kits::PhotoLibrary::groups()->at(1)->assets();
    const auto asset = [&](const QString& path) {
        return *std::find_if(assets.begin(), assets.end(), [&](const auto& a) { return a->path() == path; });
    };
    const auto stamp = asset(kits::PhotoLibrary::folder() + "/邮票/STAMP_01.JPG");
    auto reused = std::make_shared<BrelAssetsViewCell>();
    reused->bind(stamp);
    reused->bind(asset(tall));  // in the same turn
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_EQ(kits::PhotoLibrary::work().thumbnailsDecoded, 1);
    EXPECT_EQ(reused->image(), asset(tall)->thumbnail());

    // The first answer made and waiting on the main thread when the cell takes another photo.
    auto late = std::make_shared<BrelAssetsViewCell>();
    const auto saved = kits::PhotoLibrary::savedPhotosGroup()->assets();
    late->bind(saved[0]);
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);  // to the workers
    QThreadPool::globalInstance()->waitForDone();  // made; its answer waits in the event loop
    late->bind(saved[1]);
    ASSERT_TRUE(testing_support::finishOutsideWork());
    EXPECT_EQ(kits::PhotoLibrary::work().thumbnailsDecoded, 3);
    EXPECT_EQ(late->image(), saved[1]->thumbnail());
    EXPECT_NE(late->image(), saved[0]->thumbnail());
    EXPECT_TRUE(late->accessibilityLabel().startsWith("Photo, Landscape, "));
}

// The browser's full-screen pictures are decoded on the global queue and show once decoded.
TEST_F(AlbumPickerTest, TheBrowserDecodesItsPicturesOffTheMainThread) {
    auto picker = present(9);
    auto grid = open("相机胶卷");
    ASSERT_TRUE(grid);
    grid->pushImageDetailPickerControllerWithAsset(grid->assets()[1]);
    advance(platform::Seconds(1));
    auto browser = std::dynamic_pointer_cast<TaviPhotoBrowser>(picker->topViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(testing_support::finishOutsideWork());
    const auto work = kits::PhotoLibrary::work();
    EXPECT_EQ(work.uprightImagesDecoded, 3) << "the photo and the pages beside it";
    EXPECT_EQ(work.uprightImagesDecodedOnMainThread, 0);
    for (unsigned page : {0u, 1u, 2u})
        EXPECT_EQ(browser->pictureAtIndex(page).size(), (ui::Size{40, 30})) << "page " << page;
}

TEST_F(AlbumPickerTest, ASelectionByFileNameReachesAcrossAlbums) {
    auto picker = present(9);
    auto saved = open("相机胶卷");
    ASSERT_TRUE(saved->didSelectImageWithImageAsset(saved->assets()[1]));  // IMG_0002.JPG
    back();
    auto stamps = open("邮票");
    ASSERT_TRUE(stamps);
    EXPECT_EQ(stamps->title(), "邮票");
    EXPECT_TRUE(cell(*stamps, 0)->showsSelection()) << "the same file name counts as the same photo";
    EXPECT_FALSE(cell(*stamps, 1)->showsSelection());
    ASSERT_TRUE(driver.tap(*cell(*stamps, 0)->selectButton()));
    EXPECT_TRUE(picker->selectedAssets().empty()) << "letting it go here lets it go everywhere";
    EXPECT_EQ(stamps->title(), "邮票");
}

TEST_F(AlbumPickerTest, FinishingClosesThePickerUnlessItIsToldToStay) {
    auto picker = present(9);
    auto grid = open("相机胶卷");
    grid->didSelectImageWithImageAsset(grid->assets()[2]);
    grid->didSelectImageWithImageAsset(grid->assets()[0]);
    ASSERT_TRUE(driver.tapShown("Done"));
    ASSERT_EQ(finishes->finished.size(), 1u);
    EXPECT_EQ(finishes->finished[0], (std::vector<kits::AssetPtr>{grid->assets()[2], grid->assets()[0]}))
        << "in the order they were selected";
    advance(platform::Seconds(1));
    EXPECT_FALSE(presented());

    // Told to stay, the picker waits for its delegate; the browser's "完成" finishes the same way.
    picker = present(9, true);
    grid = open("相机胶卷");
    grid->didSelectImageWithImageAsset(grid->assets()[1]);
    grid->pushImageDetailPickerControllerWithAsset(grid->assets()[1]);
    advance(platform::Seconds(1));
    ASSERT_TRUE(driver.tapShown("完成(1)"));
    advance(platform::Seconds(1));
    ASSERT_EQ(finishes->finished.size(), 2u);
    EXPECT_EQ(finishes->finished[1].size(), 1u);
    EXPECT_EQ(presented(), picker);
    picker->dismiss(true);
    advance(platform::Seconds(1));
    EXPECT_FALSE(presented());

    // The album list's "取消" tells the delegate and closes.
    present(9);
    ASSERT_TRUE(driver.tapShown("取消"));
    advance(platform::Seconds(1));
    EXPECT_EQ(finishes->cancels, 1);
    EXPECT_FALSE(presented());
}
