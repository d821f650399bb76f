// The image picker: which picker a pick opens, the alerts when it cannot, and what becomes of the
// pictures that come back.
#include "account/BrelAssetsPickerController.h"
#include "account/BrelAssetsViewController.h"
#include "account/ShowAlertMessage.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ImagePickerController.h"
#include "platform/ui/Alert.h"
#include "tests/account/PhotoFrame.h"

#include <QImageReader>
#include <QRegularExpression>

using kits::AuthorizationStatus;
using kits::ImagePickerController;
using kits::ImagePickerSourceType;
using photo_test::Heard;
using photo_test::PhotoFrame;
using testing_support::advance;

namespace {

class ImagePickerTest : public ::testing::Test, public PhotoFrame {
  protected:
    // Null whenever the presented screen is not the platform picker, including when nothing is
    // presented.
    std::shared_ptr<ImagePickerController> platformPicker() const {
        return std::dynamic_pointer_cast<ImagePickerController>(presented());
    }
    // Closes whatever the screen presents, as the next case begins.
    void closePresented() {
        // Dismissed without animation, and the clock still advances when nothing was presented, so
        // each case starts with an empty screen.
        if (presented()) presented()->dismiss(false);
        advance(platform::Seconds(1));
    }
    // A camera photo: 3264 × 2448 stored pixels held turned right, the stored top-left quarter red.
    static ui::Image cameraPhoto() {
        // Stored 3264 wide and 2448 high but held turned right, the photo stands upright as 2448 ×
        // 3264, portrait; the stored top-left corner ends up at the upright top right.
        return ui::Image::fromQImage(testing_support::markedImage(3264, 2448, 1224), 1.0,
                                     ui::ImageOrientation::Right);
    }
};

}  // namespace

TEST_F(ImagePickerTest, TheProfilesLibrarySettingsOpenThePlatformPickerAndAnyOtherTheAlbumPicker) {
    // source follows the branch below: 1 is the camera and 0 the library; albumMaximum is the
    // album picker's expected limit.
    struct Case {
        qint64 source;
        bool editing;
        qint64 maximum;
        int earlier;  // results of an earlier pick handed in
        QString opened;
        qint64 albumMaximum;
    };
    // The table's album limit is the smaller of the caller's maximum and 9 less the earlier
    // results, never below zero: maximum 5 with 6 earlier gives 3, with 12 earlier gives 0, and 20
    // with none gives 9. Only the library with editing and a maximum of one goes to the platform
    // picker.
    const Case cases[] = {
        {0, true, 1, 0, "ImagePickerController", 0},  // the profile's settings
        {0, false, 1, 0, "BrelAssetsPickerController", 1},
        {0, true, 3, 0, "BrelAssetsPickerController", 3},  // never more than the caller asked
        {0, false, 9, 0, "BrelAssetsPickerController", 9},
        {0, false, 20, 0, "BrelAssetsPickerController", 9},  // and at most 9 in all
        {0, false, 5, 6, "BrelAssetsPickerController", 3},
        {0, false, 5, 12, "BrelAssetsPickerController", 0},
        {1, false, 9, 0, "ImagePickerController", 0},
        {1, true, 1, 0, "ImagePickerController", 0},
        {2, false, 9, 0, "", 0},  // no such source: nothing happens
        {-1, false, 9, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("source %1 editing %2 maximum %3 earlier %4")
                         .arg(c.source)
                         .arg(c.editing)
                         .arg(c.maximum)
                         .arg(c.earlier)
                         .toStdString());
        auto picker = std::make_shared<VeskImagePicker>(recorder);
        picker->setSourceType(c.source);
        picker->setAllowEditing(c.editing);
        picker->setMaximumNumberOfSelection(c.maximum);
        // Only the number of earlier results matters here; they are default-constructed.
        picker->setSelectedInfos(std::vector<PhotoInfo>(std::size_t(c.earlier)));
        // The test drops its own reference right after presenting, so the weak pointer shows
        // whether the presented picker alone keeps the pick alive.
        std::weak_ptr<VeskImagePicker> alive = picker;
        picker->executeInViewController(screen);
        picker.reset();
        advance(platform::Seconds(1));
        // An empty class name stands for nothing presented, which is what the unknown sources 2
        // and -1 expect.
        EXPECT_EQ(presented() ? presented()->className() : QString(), c.opened);
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost())) << "no alert";
        // With nothing opened there is no lifetime or picker setting to check.
        if (c.opened.isEmpty()) continue;
        EXPECT_TRUE(alive.lock()) << "the presented picker keeps the pick alive";
        if (auto album = std::dynamic_pointer_cast<BrelAssetsPickerController>(presented())) {
            EXPECT_EQ(album->maximumNumberOfSelection(), c.albumMaximum);
            EXPECT_TRUE(album->notDismissImagePicker());
            EXPECT_EQ(album->assetsFilter(), kits::AssetsFilter::AllPhotos);
        } else {
            EXPECT_EQ(platformPicker()->sourceType(),
                      c.source == 1 ? ImagePickerSourceType::Camera : ImagePickerSourceType::PhotoLibrary);
            EXPECT_EQ(platformPicker()->allowsEditing(), c.editing);
        }
        closePresented();
        // Once the presented picker is dismissed, nothing else may still hold the pick.
        EXPECT_FALSE(alive.lock()) << "and goes with it";
    }
}

TEST_F(ImagePickerTest, AlertsWhenTheCameraIsRefusedOrASourceIsMissing) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        qint64 source;
        // Title and message are compared as a whole, so an empty one must show empty.
        QString title, message, button;  // an empty button: no alert, the picker opens
    };
    const Case cases[] = {
        {"camera denied",
         [] { ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus::Denied); }, 1,
         VeskImagePicker::kCameraDeniedTitle, "", kShowAlertMessageButton},
        {"camera restricted",
         [] { ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus::Restricted); }, 1,
         VeskImagePicker::kCameraDeniedTitle, "", kShowAlertMessageButton},
        {"camera not asked yet: the platform asks",
         [] { ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus::NotDetermined); }, 1,
         "", "", ""},
        {"denied below version 7 is not looked at",
         [] {
             // With a system version below 7 the picker opens even though the camera status is
             // Denied.
             platform::Device::setSystemVersion("6.1");
             ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus::Denied);
         },
         1, "", "", ""},
        {"no camera",
         [] { ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::Camera, false); }, 1, "",
         VeskImagePicker::kCameraUnavailable, "确定"},
        {"no library",
         [] { ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary, false); }, 0,
         "", VeskImagePicker::kLibraryUnavailable, "确定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The version, the camera status and both sources' availability are shared platform state;
        // each case resets them before its own setUp changes one of them.
        platform::Device::setSystemVersion("8.0");
        ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus::Authorized);
        for (auto source : {ImagePickerSourceType::Camera, ImagePickerSourceType::PhotoLibrary})
            ImagePickerController::setSourceTypeAvailable(source, true);
        c.setUp();
        execute(c.source, true, 1);
        // No alert expected: the platform picker must have opened instead, and is closed before
        // the next case.
        if (c.button.isEmpty()) {
            EXPECT_FALSE(std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost())) << "no alert";
            EXPECT_TRUE(platformPicker());
            closePresented();
            continue;
        }
        EXPECT_FALSE(presented()) << "no picker";
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Alert::topmost());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->numberOfButtons(), 1);
        // The single button is the cancel button, and its title differs between the authorization
        // alerts and the missing-source alerts.
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), c.button);
        EXPECT_TRUE(driver.clickAlert(c.button));
        advance(platform::Seconds(1));
        // Clicking the alert away calls no delegate method.
        EXPECT_TRUE(recorder->heard.empty()) << "no delegate call";
    }
}

TEST_F(ImagePickerTest, ACameraShotGoesHUDThenFileThenDelegateThenDismissalUprightAndCapped) {
    execute(VeskImagePicker::kSourceTypeCamera);
    auto camera = platformPicker();
    ASSERT_TRUE(camera);
    // The HUD shows at once with a clear mask, while the delegate has heard nothing yet.
    camera->takePicture(cameraPhoto());
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    EXPECT_EQ(LumoProgressHUD::sharedView().text(), "处理中...");
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::Clear) << "touches blocked";
    EXPECT_TRUE(recorder->heard.empty()) << "converted on a background queue first";
    ASSERT_TRUE(settle(1));

    // Heard records the state at the moment of the delegate call: the HUD already hidden, the file
    // written and the picker still presented.
    const Heard& heard = recorder->heard[0];
    EXPECT_EQ(heard.kind, Heard::Kind::Success);
    EXPECT_FALSE(heard.hudShown) << "the HUD goes first";
    EXPECT_TRUE(heard.filesWritten);
    EXPECT_TRUE(heard.pickerShown) << "the picker closes only after the delegate heard";
    EXPECT_FALSE(presented()) << "and then it closes";
    ASSERT_EQ(heard.infos.size(), 1u);
    const PhotoInfo& info = heard.infos[0];
    // The file name is a UUID in uppercase hex, so every shot gets a new file in the PhotoUtils
    // folder of the temporary directory.
    EXPECT_TRUE(QRegularExpression("/tmp/PhotoUtils/[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.jpg$")
                    .match(info.imagePath)
                    .hasMatch())
        << info.imagePath.toStdString();
    EXPECT_FALSE(info.asset);
    EXPECT_EQ(info.thumbImage.pixels().size(), QSize(100, 100));

    QImageReader reader(info.imagePath);
    EXPECT_EQ(reader.format(), "jpeg");
    // With auto-transform off and no transformation stored, the written pixels themselves stand
    // upright rather than relying on an orientation tag.
    reader.setAutoTransform(false);
    EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
    const QImage written = reader.read();
    // Upright 2448 × 3264 scaled so the long side is 1280: 2448 × 1280 / 3264 = 960.
    EXPECT_EQ(written.size(), QSize(960, 1280)) << "upright, its long side capped at 1280";
    // The stored top-left quarter, turned right, is now the top-right corner; the top left stays
    // white.
    EXPECT_TRUE(testing_support::near(written.pixelColor(900, 60), Qt::red))
        << "the camera's corner, top right";
    EXPECT_TRUE(testing_support::near(written.pixelColor(60, 60), Qt::white));

    // The shot also went to the saved photos.
    EXPECT_TRUE(testing_support::pumpUntil(
        [] { return kits::PhotoLibrary::savedPhotosGroup()->numberOfAssets() == 1; }));

    // A second pick writes a second file; both stay.
    execute(VeskImagePicker::kSourceTypeCamera);
    platformPicker()->takePicture(cameraPhoto());
    ASSERT_TRUE(settle(2));
    ASSERT_EQ(recorder->heard[1].infos.size(), 1u);
    // Two shots give two file names, and both files remain on disk.
    EXPECT_NE(recorder->heard[1].infos[0].imagePath, info.imagePath);
    EXPECT_EQ(photoFiles().size(), 2);
}

TEST_F(ImagePickerTest, APickWithoutAPictureIsACancelAndAPhotoThatCannotBeWrittenIsNotHandedOn) {
    // Editing on, the edited picture counts: the original alone is no picture.
    execute(VeskImagePicker::kSourceTypePhotoLibrary, true, 1);
    // Only the original image is given; with editing on the edited image is what counts, so the
    // pick reports a cancel and writes no file.
    kits::MediaInfo original;
    original.originalImage = ui::Image::fromQImage(testing_support::markedImage(40, 30));
    platformPicker()->finishPicking(original);
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(recorder->heard[0].kind, Heard::Kind::Cancel);
    EXPECT_FALSE(recorder->heard[0].hudShown);
    EXPECT_FALSE(presented());
    EXPECT_TRUE(photoFiles().isEmpty());

    // A file where the photo folder should be: nothing can be written there.
    ASSERT_TRUE(testing_support::writeFile(platform::Sandbox::tmp() + "/PhotoUtils", "in the way"));
    execute(VeskImagePicker::kSourceTypeCamera);
    platformPicker()->takePicture(cameraPhoto());
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(recorder->heard[1].kind, Heard::Kind::Success);
    EXPECT_TRUE(recorder->heard[1].infos.empty()) << "no result names a file that is not there";
    EXPECT_FALSE(presented());

    // The platform picker's own cancel.
    execute(VeskImagePicker::kSourceTypeCamera);
    // The platform picker's cancel reaches the delegate as a cancel and closes the picker.
    platformPicker()->cancel();
    ASSERT_TRUE(settle(3));
    EXPECT_EQ(recorder->heard[2].kind, Heard::Kind::Cancel);
    EXPECT_FALSE(presented());
}

TEST_F(ImagePickerTest, AnAlbumPickConvertsEachSelectedPhotoThenClosesThePicker) {
    // Scaled to a short side of 640: 2000 × 640 / 1500 = 853.3, written 853 wide.
    placePhoto("Camera Roll", "IMG_0001.JPG", 2000, 1500);
    // Scaled so its short side is 960: 1200 → 960 is a factor of 0.8, and 4800 × 0.8 = 3840.
    placePhoto("Camera Roll", "IMG_0002.JPG", 1200, 4800);  // long: converted from full resolution
    const QString gone = placePhoto("Camera Roll", "IMG_0003.JPG", 400, 300);
    execute(VeskImagePicker::kSourceTypePhotoLibrary);
    auto album = std::dynamic_pointer_cast<BrelAssetsPickerController>(presented());
    ASSERT_TRUE(album);
    ASSERT_TRUE(driver.tapShown("相机胶卷"));
    advance(platform::Seconds(1));
    auto grid = std::dynamic_pointer_cast<BrelAssetsViewController>(album->topViewController());
    ASSERT_TRUE(grid);
    for (const auto& asset : grid->assets()) ASSERT_TRUE(grid->didSelectImageWithImageAsset(asset));
    // The file goes after it was selected but before Done, so its conversion finds nothing to
    // read.
    QFile::remove(gone);  // its representation is gone by the time it is converted

    ASSERT_TRUE(driver.tapShown("Done"));
    EXPECT_TRUE(LumoProgressHUD::isVisible());
    // The HUD shows and the album picker stays presented until the delegate has heard; only then
    // does it close.
    EXPECT_TRUE(presented()) << "the album picker stays while the photos convert";
    ASSERT_TRUE(settle(1));
    const Heard& heard = recorder->heard[0];
    EXPECT_FALSE(heard.hudShown);
    EXPECT_TRUE(heard.pickerShown);
    EXPECT_TRUE(heard.filesWritten);
    EXPECT_FALSE(presented());
    // The two remaining photos come back in the grid's order, each with its asset.
    ASSERT_EQ(heard.infos.size(), 2u) << "the photo without a representation is skipped";
    EXPECT_EQ(heard.infos[0].asset, grid->assets()[0]);
    EXPECT_EQ(heard.infos[1].asset, grid->assets()[1]);
    EXPECT_EQ(QImage(heard.infos[0].imagePath).size(), QSize(853, 640)) << "the screen-sized picture";
    EXPECT_EQ(QImage(heard.infos[1].imagePath).size(), QSize(960, 3840))
        << "the long photo's short side capped";
    EXPECT_EQ(heard.infos[0].thumbImage, grid->assets()[0]->thumbnail()) << "the asset's own square";
}

TEST_F(ImagePickerTest, AnAlbumPickOfNothingLeftStillAnswersAndCloses) {
    const QString only = placePhoto("Camera Roll", "IMG_0001.JPG", 400, 300);
    execute(VeskImagePicker::kSourceTypePhotoLibrary);
    ASSERT_TRUE(driver.tapShown("相机胶卷"));
    advance(platform::Seconds(1));
    auto album = std::dynamic_pointer_cast<BrelAssetsPickerController>(presented());
    auto grid = std::dynamic_pointer_cast<BrelAssetsViewController>(album->topViewController());
    ASSERT_TRUE(grid->didSelectImageWithImageAsset(grid->assets()[0]));
    QFile::remove(only);
    // Finishing directly, without the Done button, still converts, answers and closes.
    grid->finishPickingAssets();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(recorder->heard[0].kind, Heard::Kind::Success);
    // The only selected photo lost its file, so the answer is a success with no results.
    EXPECT_TRUE(recorder->heard[0].infos.empty());
    EXPECT_FALSE(presented());

    // The album list's cancel.
    execute(VeskImagePicker::kSourceTypePhotoLibrary);
    ASSERT_TRUE(driver.tapShown("取消"));
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(recorder->heard[1].kind, Heard::Kind::Cancel);
    EXPECT_FALSE(presented());
}

TEST_F(ImagePickerTest, TheRecentPhotoCheckReportsANewPhotoOnce) {
    const double now = platform::Clock::current().now();
    // setFileTime needs an open file, hence the ReadWrite open before the modification time is
    // set.
    const auto stamp = [](const QString& path, double seconds) {
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000)),
                         QFileDevice::FileModificationTime);
    };
    // A minute old is too old to count as recent.
    stamp(placePhoto("Camera Roll", "IMG_0001.JPG", 300, 100), now - 60);
    std::vector<std::optional<PhotoInfo>> answers;
    // Asks once, pumps events until the callback answers, then clears the answers for the next
    // ask.
    const auto ask = [&] {
        VeskImagePicker::getRecentPhoto(
            [&](const std::optional<PhotoInfo>& recent) { answers.push_back(recent); });
        EXPECT_TRUE(testing_support::pumpUntil([&] { return !answers.empty(); }));
        const auto answer = answers.back();
        answers.clear();
        return answer;
    };
    EXPECT_FALSE(ask()) << "a minute old";
    // With nothing reported, no recent photo's URL is kept in the user defaults.
    EXPECT_FALSE(platform::UserDefaults::standard().stringForKey(VeskImagePicker::kRecentPhotoUrlKey));

    const QString fresh = placePhoto("Camera Roll", "IMG_0002.JPG", 300, 100);
    // Five seconds old counts as recent.
    stamp(fresh, now - 5);
    const auto recent = ask();
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->asset->path(), fresh);
    // The 300 × 100 photo keeps its 3:1 shape: 150 × 50.
    EXPECT_EQ(recent->thumbImage.pixels().size(), QSize(150, 50)) << "fitted to a box of the photo's shape";
    // The same photo is reported only the first time it is asked about.
    EXPECT_FALSE(ask()) << "reported once";

    kits::PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Denied);
    // last starts non-null so that the callback's null answer is what the test sees.
    kits::AssetPtr last = std::make_shared<kits::Asset>(kits::Asset::Info{});
    VeskImagePicker::getLastPhoto([&](const kits::AssetPtr& asset) { last = asset; });
    EXPECT_FALSE(last) << "nothing when the library cannot be read";
}
