/*
 * Drives the image picker the way an app would: a window's root controller presents it, and a
 * delegate records picks and cancels. Photos are real JPEG files written into the photo library's
 * folders, with a known red corner and an EXIF orientation tag, so the tests can check what the
 * album list shows, how the grid lays out, what the crop returns and which path the camera's sheet
 * takes. Time moves only through advance, so each presentation, push or sheet is given a second to
 * finish before the next step. Background thumbnail work is drained with finishOutsideWork before
 * its results are read.
 */
#include "platform/kits/AlbumListController.h"
#include "platform/kits/FieldSheet.h"
#include "platform/kits/ImagePickerController.h"
#include "platform/kits/ImagePickerScreens.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/Desk.h"
#include "support/TestEnvironment.h"
#include "support/TestImages.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <QDir>

using kits::AuthorizationStatus;
using kits::ImagePickerController;
using kits::ImagePickerSourceType;
using testing_support::advance;

namespace {

// A delegate that keeps every pick's info and counts cancels. Tests read both after acting.
struct PickRecorder : kits::ImagePickerControllerDelegate {
    std::vector<kits::MediaInfo> picks;
    int cancels = 0;
    void didFinishPickingMediaWithInfo(ImagePickerController&, const kits::MediaInfo& info) override {
        picks.push_back(info);
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
};

class ImagePickerControllerTest : public ::testing::Test {
  protected:
    ImagePickerControllerTest() {
        // Sets the root first, then makes the window key and visible, then steps once so the
        // root's view is laid out before anything is presented.
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        driver.step();
    }

    // Presents a picker of the source, as an app does, and lets it come up.
    std::shared_ptr<ImagePickerController> present(ImagePickerSourceType source, bool editing = false) {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setAllowsEditing(editing);
        picker->setDelegate(recorder);
        root->present(picker, true);
        // One second lets the presentation animation end, so the picker's first screen is on its
        // stack.
        advance(platform::Seconds(1));
        return picker;
    }

    // A picture file in the saved photos: stored 60 × 40 with its top-left 20 × 20 red.
    QString placePhoto(const QString& name = "IMG_0001.JPG", int exifOrientation = 1) {
        // Creates the folder first, since it may not exist yet.
        QDir().mkpath(kits::PhotoLibrary::savedPhotosFolder());
        const QString path = kits::PhotoLibrary::savedPhotosFolder() + "/" + name;
        // The marked 60 × 40 image is encoded as JPEG and then tagged with the EXIF orientation. A
        // value of 1 is the upright default.
        EXPECT_TRUE(testing_support::writeFile(
            path,
            testing_support::withExifOrientation(
                testing_support::jpegBytes(testing_support::markedImage(60, 40, 20)), exifOrientation)));
        return path;
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::shared_ptr<PickRecorder> recorder = std::make_shared<PickRecorder>();
    testing_support::UiDriver driver{window.get()};
};

}  // namespace

TEST_F(ImagePickerControllerTest, FromTheLibraryAnAlbumsPhotoIsPickedWithItsOrientationAndAddress) {
    // EXIF orientation 6 should come through as ImageOrientation::Right, while the stored pixels
    // stay 60 × 40.
    const QString path = placePhoto("IMG_0007.JPG", 6);
    auto picker = present(ImagePickerSourceType::PhotoLibrary);
    // The picker opens on the album list.
    EXPECT_EQ(driver.navigationStack(), QStringList{"AlbumListController"});
    ASSERT_TRUE(driver.tapShown("相机胶卷"));
    advance(platform::Seconds(1));
    auto grid = std::dynamic_pointer_cast<kits::AssetGridController>(picker->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->title(), "相机胶卷");
    ASSERT_EQ(grid->assets().size(), 1u);
    // The only cell is the one photo. Tapping it picks at once, since editing is off.
    ASSERT_TRUE(driver.tap(*driver.viewWithClass("AssetGridCell")));

    ASSERT_EQ(recorder->picks.size(), 1u);
    const kits::MediaInfo& info = recorder->picks[0];
    EXPECT_EQ(info.originalImage.pixels().size(), QSize(60, 40));
    EXPECT_EQ(info.originalImage.orientation(), ui::ImageOrientation::Right);
    // Without editing, no edited image is made.
    EXPECT_TRUE(info.editedImage.isNull());
    EXPECT_EQ(info.referenceURL, QUrl::fromLocalFile(path));
    EXPECT_TRUE(picker->presentingViewController()) << "the picker leaves it to the app to close it";

    ASSERT_TRUE(driver.tapShown("取消"));
    // The picker's own cancel button reports one cancel to the delegate.
    EXPECT_EQ(recorder->cancels, 1);
}

// The album's photos stand in the grid's columns, 78 points a side and 2 apart, a last line that is
// not full among them: two photos side by side, never at the two ends of the line.
TEST_F(ImagePickerControllerTest, TheAlbumsPhotosStandInTheGridsColumns) {
    // Six photos go in the saved photos and two in a named album, so both a short grid and a
    // longer one are checked.
    for (int i = 1; i <= 6; ++i) placePhoto(QStringLiteral("IMG_000%1.JPG").arg(i));
    const QString stamps = kits::PhotoLibrary::folder() + "/邮票";
    QDir().mkpath(stamps);
    for (const char* name : {"/STAMP_01.JPG", "/STAMP_02.JPG"})
        ASSERT_TRUE(testing_support::writeFile(
            stamps + name, testing_support::jpegBytes(testing_support::markedImage(60, 40, 20))));
    // Each album's name and the number of photos it holds.
    const std::pair<QString, int> albums[] = {{"邮票", 2}, {"相机胶卷", 6}};
    for (const auto& [album, photos] : albums) {
        SCOPED_TRACE(album.toStdString());
        auto picker = present(ImagePickerSourceType::PhotoLibrary);
        ASSERT_TRUE(driver.tapShown(album));
        advance(platform::Seconds(1));
        auto grid = std::dynamic_pointer_cast<kits::AssetGridController>(picker->topViewController());
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->assets().size(), std::size_t(photos));
        // Positions are measured from the collection view's shown area. Adding scrolled back in
        // makes rows count from the top of the content.
        const ui::Rect area = ui::Automation::shownRect(*grid->collectionView());
        const double scrolled = grid->collectionView()->contentOffset().y;
        for (int i = 0; i < photos; ++i) {
            auto cell = grid->collectionView()->cellForItemAtIndexPath({0, i});
            ASSERT_TRUE(cell);
            const ui::Rect shown = ui::Automation::shownRect(*cell);
            // Four columns at a pitch of 80 (78 + 2). Photo 5 of 6 sits in column 1 (x 80) and row
            // 1 (y 2 + 80 = 82), so the last row's two photos stand together at the left.
            EXPECT_EQ(shown.x() - area.x(), (i % 4) * 80) << "photo " << i;
            EXPECT_EQ(shown.y() - area.y() + scrolled, 2 + (i / 4) * 80) << "photo " << i;
            EXPECT_EQ(shown.size, (ui::Size{78, 78}));
        }
        // Dismissed without animation, so the next album starts from a fresh picker.
        picker->dismiss(false);
    }
}

// The grid opens on the newest photo, its last: the last row stands whole above the bottom edge, under
// the bar, whatever the album's size (one that fills the screen but not the room under the bar too).
// A resize keeps it in view, unless the grid was scrolled away from it.
TEST_F(ImagePickerControllerTest, TheGridOpensOnItsNewestPhotoWholeAndAResizeKeepsItInView) {
    int placed = 0;
    std::shared_ptr<ImagePickerController> picker;
    std::shared_ptr<kits::AssetGridController> grid;
    // True when the last photo's cell exists and its visible part is a full 78 × 78 points.
    const auto lastShowsWhole = [&] {
        const auto last = grid->collectionView()->cellForItemAtIndexPath({0, int(grid->assets().size()) - 1});
        return last && driver.visibleRect(*last).size == ui::Size{78, 78};
    };
    // The album grows across the loop, and only the missing photos are added: reaching 27 adds 24
    // to the first 3.
    for (const int photos : {3, 27, 40, 200}) {
        SCOPED_TRACE(photos);
        for (; placed < photos; ++placed)
            placePhoto(QStringLiteral("IMG_%1.JPG").arg(placed, 4, 10, QLatin1Char('0')));
        // The previous picker is dismissed before a new one reads the larger album.
        if (picker) picker->dismiss(false);
        picker = present(ImagePickerSourceType::PhotoLibrary);
        ASSERT_TRUE(driver.tapShown("相机胶卷"));
        advance(platform::Seconds(1));
        grid = std::dynamic_pointer_cast<kits::AssetGridController>(picker->topViewController());
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->assets().size(), std::size_t(photos));
        EXPECT_TRUE(lastShowsWhole());
    }

    ui::CollectionView& view = *grid->collectionView();
    // A shorter picker view while the end is in view must still show the last photo whole.
    picker->view()->setFrame({0, 0, 320, 400});
    advance(platform::Seconds(0.1));
    EXPECT_TRUE(lastShowsWhole()) << "the end was in view, and stays";
    // Scrolled to the very top, away from the end, so the next resize must leave the offset alone.
    view.setContentOffset(view.minimumContentOffset());
    picker->view()->setFrame({0, 0, 320, 568});
    advance(platform::Seconds(0.1));
    EXPECT_EQ(view.contentOffset(), view.minimumContentOffset()) << "scrolled away from the end, left there";
}

TEST_F(ImagePickerControllerTest, WithEditingTheSquareTheFingerLeavesIsTheEditedImage) {
    placePhoto();
    auto picker = present(ImagePickerSourceType::PhotoLibrary, true);
    // The one saved photo, picked through the picker directly rather than by a tap.
    const auto photo = kits::PhotoLibrary::savedPhotosGroup()->assets().front();

    // "取消" goes back a step without a pick.
    picker->pickAsset(photo);
    advance(platform::Seconds(1));
    ASSERT_TRUE(std::dynamic_pointer_cast<kits::ImageEditController>(picker->topViewController()));
    // This "取消" belongs to the edit screen, which goes back one step.
    ASSERT_TRUE(driver.tapShown("取消"));
    advance(platform::Seconds(1));
    EXPECT_FALSE(std::dynamic_pointer_cast<kits::ImageEditController>(picker->topViewController()));
    EXPECT_TRUE(recorder->picks.empty());
    // No cancel reaches the delegate either.
    EXPECT_EQ(recorder->cancels, 0);

    picker->pickAsset(photo);
    advance(platform::Seconds(1));
    auto edit = std::dynamic_pointer_cast<kits::ImageEditController>(picker->topViewController());
    // The square's side is the 40-point height, centred in the 60-point width: x = (60 − 40) / 2 =
    // 10.
    ASSERT_TRUE(edit);
    EXPECT_TRUE(driver.shown("移动和缩放"));
    EXPECT_EQ(edit->cropRect(), QRectF(10, 0, 40, 40)) << "the middle square to begin with";

    // Moved all the way left, the square holds the red corner.
    edit->scrollView()->setContentOffset({0, 0});
    // With offset (0, 0) the crop is the left square, 0 to 40, which holds the 20 × 20 red corner.
    // Pixel (5, 5) lies inside that corner.
    ASSERT_TRUE(driver.tapShown("选取"));
    ASSERT_EQ(recorder->picks.size(), 1u);
    const kits::MediaInfo& info = recorder->picks[0];
    EXPECT_EQ(info.cropRect, QRectF(0, 0, 40, 40));
    // The edited image is the 40 × 40 crop, and the original is kept as well.
    EXPECT_EQ(info.editedImage.pixels().size(), QSize(40, 40));
    EXPECT_TRUE(testing_support::near(info.editedImage.pixels().pixelColor(5, 5), Qt::red));
    EXPECT_FALSE(info.originalImage.isNull());
}

TEST_F(ImagePickerControllerTest, TheCameraTakesTheFileChosenInItsSheet) {
    // The newest saved photo, which the sheet should offer.
    const QString offered = placePhoto("IMG_0003.JPG");
    auto picker = present(ImagePickerSourceType::Camera);
    EXPECT_EQ(ImagePickerController::cameraAuthorizationStatus(), AuthorizationStatus::Authorized)
        << "a camera never asked is granted when it opens";
    // The camera's path sheet comes up with the picker, without a shutter press.
    auto sheet = std::dynamic_pointer_cast<kits::FieldSheet>(ui::Alert::topmost());
    ASSERT_TRUE(sheet) << "the sheet asks at once";
    EXPECT_EQ(sheet->field()->text(), offered) << "the newest saved photo is offered";

    // An unreadable file leaves the viewfinder with a note, ready for another try.
    sheet->field()->setText("/nowhere/at/all.jpg");
    // Shooting with a path that cannot be read closes the sheet and leaves a note on the
    // viewfinder that names the path.
    ASSERT_TRUE(driver.clickAlert("拍照"));
    advance(platform::Seconds(1));
    auto camera = std::dynamic_pointer_cast<kits::CameraViewController>(picker->topViewController());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->notice(), kits::CameraViewController::kUnreadable.arg("/nowhere/at/all.jpg"));
    EXPECT_TRUE(recorder->picks.empty());

    // The shutter opens the sheet again for another try.
    ASSERT_TRUE(driver.tap(*camera->shutterButton()));
    advance(platform::Seconds(1));
    sheet = std::dynamic_pointer_cast<kits::FieldSheet>(ui::Alert::topmost());
    ASSERT_TRUE(sheet);
    sheet->field()->setText(offered);
    ASSERT_TRUE(driver.clickAlert("拍照"));
    advance(platform::Seconds(1));
    ASSERT_EQ(recorder->picks.size(), 1u);
    EXPECT_EQ(recorder->picks[0].originalImage.pixels().size(), QSize(60, 40));
    // A camera shot has no library reference, unlike a pick from an album.
    EXPECT_TRUE(recorder->picks[0].referenceURL.isEmpty());

    // The sheet's "取消" only closes the sheet; the viewfinder's cancels the picker.
    camera->openSheet();
    advance(platform::Seconds(1));
    // The sheet's cancel leaves the picker up and reports nothing to the delegate.
    ASSERT_TRUE(driver.clickAlert("取消"));
    advance(platform::Seconds(1));
    EXPECT_EQ(recorder->cancels, 0);
    // The viewfinder's cancel reaches the delegate.
    ASSERT_TRUE(driver.tapShown("取消"));
    EXPECT_EQ(recorder->cancels, 1);

    // Tests hand the shot in directly.
    picker->takePicture(ui::Image::fromQImage(testing_support::markedImage(8, 6)));
    EXPECT_EQ(recorder->picks.size(), 2u);
}

TEST_F(ImagePickerControllerTest, TheCamerasSheetTakesReturnAndEscapeAsAnAlertDoes) {
    const QString offered = placePhoto("IMG_0004.JPG");
    // Desk sends key presses and typing to the window.
    desk::Desk d(window);
    auto picker = present(ImagePickerSourceType::Camera);
    auto camera = std::dynamic_pointer_cast<kits::CameraViewController>(picker->topViewController());
    ASSERT_TRUE(camera);
    // The key sent to the sheet and the total number of picks expected after it. Picks add up
    // across the loop, so Escape leaves 0 and the following Return makes 1.
    struct Case {
        int key;
        std::size_t picks;
    };
    for (const Case& c : {Case{Qt::Key_Escape, 0}, Case{Qt::Key_Return, 1}}) {
        // The first pass finds the sheet already up from presenting. After Escape it has to be
        // opened again.
        if (ui::Alert::showing().empty()) camera->openSheet();
        advance(platform::Seconds(1));
        auto sheet = std::dynamic_pointer_cast<kits::FieldSheet>(ui::Alert::topmost());
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(driver.tap(*sheet->field())) << "keys go to the sheet while its field is edited";
        d.key(c.key);
        advance(platform::Seconds(1));
        EXPECT_TRUE(ui::Alert::showing().empty()) << c.key;
        EXPECT_EQ(recorder->picks.size(), c.picks) << c.key;
        // Neither key cancels the picker; only the sheet closes.
        EXPECT_EQ(recorder->cancels, 0) << "only the sheet closed";
    }
}

// What is typed at the desk lands in the sheet's field, which takes the keyboard as the sheet shows.
// Without a path (none offered, or blanks) the shutter is refused in the sheet itself, which says why
// and stays for the path.
TEST_F(ImagePickerControllerTest, TheCamerasSheetTakesTheTypingAndRefusesAnEmptyPath) {
    desk::Desk d(window);
    // No photo has been placed, so the sheet has no path to offer.
    auto picker = present(ImagePickerSourceType::Camera);
    auto camera = std::dynamic_pointer_cast<kits::CameraViewController>(picker->topViewController());
    ASSERT_TRUE(camera);
    auto sheet = std::dynamic_pointer_cast<kits::FieldSheet>(ui::Alert::topmost());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->field()->text().isEmpty()) << "no saved photo to offer";
    EXPECT_TRUE(sheet->field()->isFirstResponder()) << "the field takes the keyboard";
    // Both ways of pressing the shutter are tried in turn: Return at the desk, then a click on
    // "拍照".
    const std::function<void()> presses[] = {[&] { d.key(Qt::Key_Return); },
                                             [&] { ASSERT_TRUE(driver.clickAlert("拍照")); }};
    for (const auto& press : presses) {
        press();
        advance(platform::Seconds(1));
        // The same sheet stays on top with kNoPath as its message, and the viewfinder keeps its
        // hint.
        EXPECT_EQ(ui::Alert::topmost(), sheet) << "refused in the sheet";
        EXPECT_EQ(sheet->message(), kits::CameraViewController::kNoPath);
        EXPECT_TRUE(driver.shown(kits::CameraViewController::kNoPath));
        EXPECT_EQ(camera->notice(), kits::CameraViewController::kHint);
        EXPECT_TRUE(sheet->field()->isFirstResponder());
        // Two blanks are typed after each refusal, so the second round refuses blanks alone, and
        // the field ends up holding four blanks.
        d.type("  ");
    }
    // The photo is placed only now, so the sheet never had it to offer.
    const QString path = placePhoto();
    d.type(path);
    // The typing lands after the four blanks, and Return still takes that path.
    EXPECT_EQ(sheet->field()->text(), "    " + path);
    d.key(Qt::Key_Return);
    advance(platform::Seconds(1));
    EXPECT_TRUE(ui::Alert::showing().empty());
    EXPECT_EQ(recorder->picks.size(), 1u) << "the typed path is the shot";
}

// The path the sheet offers stands selected, so that a path typed at the desk replaces it instead of
// being added to its end.
TEST_F(ImagePickerControllerTest, APathTypedInTheCamerasSheetReplacesTheOneOffered) {
    const QString offered = placePhoto("IMG_0005.JPG");
    const QString typed = testing_support::home() + "/Desktop/stamp.jpg";
    ASSERT_TRUE(QDir().mkpath(testing_support::home() + "/Desktop"));
    // A 30 × 50 picture outside the library, so the pick's size shows which file was used.
    ASSERT_TRUE(testing_support::writeFile(
        typed, testing_support::jpegBytes(testing_support::markedImage(30, 50, 10))));
    desk::Desk d(window);
    present(ImagePickerSourceType::Camera);
    auto sheet = std::dynamic_pointer_cast<kits::FieldSheet>(ui::Alert::topmost());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->field()->text(), offered);
    // The whole offered path is selected, from 0 to its length, so the first typed character
    // replaces it.
    EXPECT_EQ(sheet->field()->selectedRange(), (ui::TextRange{0, int(offered.size())}));
    d.type(typed);
    EXPECT_EQ(sheet->field()->text(), typed);
    d.key(Qt::Key_Return);
    advance(platform::Seconds(1));
    ASSERT_EQ(recorder->picks.size(), 1u) << "the typed path is the shot";
    // 30 × 50 is the typed file, not the offered 60 × 40 photo.
    EXPECT_EQ(recorder->picks[0].originalImage.pixels().size(), QSize(30, 50));
}

TEST_F(ImagePickerControllerTest, ARefusedCameraShowsItsNoticeAndAsksNothing) {
    // Set before presenting, so the viewfinder opens already refused.
    ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus::Denied);
    auto picker = present(ImagePickerSourceType::Camera);
    auto camera = std::dynamic_pointer_cast<kits::CameraViewController>(picker->topViewController());
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->notice(), kits::CameraViewController::kNoAccess);
    EXPECT_TRUE(ui::Alert::showing().empty());
    // No sheet appears and the shutter is disabled, so nothing can be asked.
    EXPECT_FALSE(camera->shutterButton()->isEnabled());
}

TEST_F(ImagePickerControllerTest, TheAlbumListSaysWhenItCannotShowAnything) {
    // The library authorization, the notice the list should give, and the title it should show.
    struct Case {
        AuthorizationStatus status;
        kits::AlbumListController::Notice notice;
        QString shown;
    };
    const Case cases[] = {
        {AuthorizationStatus::Authorized, kits::AlbumListController::Notice::NothingToShow,
         kits::AlbumListController::kEmptyTitle},
        {AuthorizationStatus::Denied, kits::AlbumListController::Notice::AccessRefused,
         kits::AlbumListController::kRefusedTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Set before presenting. With no photos placed, an authorized library has nothing to list.
        kits::PhotoLibrary::setAuthorizationStatus(c.status);
        auto picker = present(ImagePickerSourceType::PhotoLibrary);
        auto list = std::dynamic_pointer_cast<kits::AlbumListController>(picker->topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->notice(), c.notice);
        EXPECT_TRUE(driver.shown(c.shown));
        // The empty list names the folder where pictures go; a refusal has nothing to show there.
        const bool namesFolder = c.notice == kits::AlbumListController::Notice::NothingToShow;
        // The folder text is matched anywhere within a label, not only as a whole label.
        EXPECT_EQ(
            driver.viewWithText(kits::PhotoLibrary::folder(), ui::Automation::Match::Containing) != nullptr,
            namesFolder);
        picker->dismiss(false);
    }
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    // Availability can be switched off per source, and the camera starts out available.
    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
}

namespace {
// The pictures the image views inside `view` show, null ones too (a picture still being made).
void collectPictures(const ui::View& view, std::vector<ui::Image>& pictures) {
    // Walks the whole tree depth-first: each subview adds its own picture, if it is an image view,
    // before its children add theirs.
    for (const auto& subview : view.subviews()) {
        // Null images are kept, so a picture still being made shows up as a null entry instead of
        // going missing.
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(subview))
            pictures.push_back(image->image());
        collectPictures(*subview, pictures);
    }
}
template <typename Cells>
std::vector<ui::Image> picturesOf(const Cells& cells) {
    std::vector<ui::Image> pictures;
    // Pictures are gathered cell by cell, in the order the cells are given.
    for (const auto& cell : cells) collectPictures(*cell, pictures);
    return pictures;
}
}  // namespace

// The album list reads each album's folder once and makes one poster for each, the newest picture
// that can be read; the grid makes the thumbnails of the photos it shows. All of it on the global
// queue: the list and the grid show their pictures once made.
TEST_F(ImagePickerControllerTest, TheAlbumListAndTheGridMakeTheirPicturesOffTheMainThread) {
    // Six saved photos, a Coins album whose newest file is not a picture, and an Empty album with
    // no files.
    for (int i = 1; i <= 6; ++i) placePhoto(QStringLiteral("IMG_000%1.JPG").arg(i));
    const QString coins = kits::PhotoLibrary::folder() + "/Coins";
    QDir().mkpath(coins);
    ASSERT_TRUE(testing_support::writeFile(coins + "/COIN_01.JPG",
                                           testing_support::jpegBytes(testing_support::markedImage(60, 40))));
    // The newest file in Coins cannot be decoded, so that album's poster must fall back to the
    // older picture.
    ASSERT_TRUE(testing_support::writeFile(coins + "/COIN_02.JPG", "the newest, not a picture"));
    QDir().mkpath(kits::PhotoLibrary::folder() + "/Empty");

    auto picker = present(ImagePickerSourceType::PhotoLibrary);
    auto list = std::dynamic_pointer_cast<kits::AlbumListController>(picker->topViewController());
    ASSERT_TRUE(list);
    // Drains the background queue so that the counts and posters below are final.
    ASSERT_TRUE(testing_support::finishOutsideWork());
    auto work = kits::PhotoLibrary::work();
    // Three albums, each listed once: the saved photos, Coins and Empty.
    EXPECT_EQ(work.albumsListed, 3) << "each folder once";
    // Two posters are decoded, the newest saved photo and the older Coins picture. Empty has none.
    EXPECT_EQ(work.thumbnailsDecoded, 2) << "a poster for each album with a picture";
    EXPECT_EQ(work.thumbnailsDecodedOnMainThread, 0);
    auto table = std::dynamic_pointer_cast<ui::TableView>(list->view()->subviews().front());
    ASSERT_TRUE(table);
    const auto posters = picturesOf(table->visibleCells());
    // One picture per visible row, with a null one for Empty.
    ASSERT_EQ(posters.size(), 3u);
    EXPECT_EQ(posters[0], kits::PhotoLibrary::savedPhotosGroup()->assets().back()->thumbnail());
    // 156 pixels is twice the 78-point cell side.
    EXPECT_EQ(posters[1].pixels().size(), QSize(156, 156)) << "Coins: the older picture";
    EXPECT_TRUE(posters[2].isNull()) << "Empty";

    // The number of listings so far, so that the grid's own listing can be counted on top of it.
    const int listed = kits::PhotoLibrary::work().albumsListed;
    ASSERT_TRUE(driver.tapShown("相机胶卷"));
    advance(platform::Seconds(1));
    auto grid = std::dynamic_pointer_cast<kits::AssetGridController>(picker->topViewController());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(testing_support::finishOutsideWork());
    work = kits::PhotoLibrary::work();
    // Opening the grid lists its album once more.
    EXPECT_EQ(work.albumsListed, listed + 1);
    // Six thumbnails are shown but only five are decoded, because the newest photo's thumbnail was
    // already made as the poster and is reused.
    EXPECT_EQ(work.thumbnailsDecoded, 2 + 5) << "the newest photo's thumbnail was the poster";
    EXPECT_EQ(work.thumbnailsDecodedOnMainThread, 0);
    const auto thumbnails = picturesOf(grid->collectionView()->visibleCells());
    ASSERT_EQ(thumbnails.size(), 6u);
    // Every thumbnail measures 156 × 156 pixels.
    for (const ui::Image& thumbnail : thumbnails) EXPECT_EQ(thumbnail.pixels().size(), QSize(156, 156));
}
