// The avatar change as a person makes it, from the app's own start-up against a loopback service: the
// side menu's header opens the own profile, a tap on its avatar offers the camera or the album, a photo
// of the album is moved and scaled, and the upload's answer reaches the profile and the menu.
#include "AppFixture.h"

#include "account/PersonInfoViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Snapshot.h"
#include "support/TestImages.h"

#include <QDir>
#include <QImage>

using app_fixture::App;
using testing_support::FakeReply;
using testing_support::FakeService;

namespace {

// The status bar's ink as drawn over the screen on top: how many of its pixels are dark, and how many
// light.
struct StatusInk {
    int dark = 0, light = 0;
};
StatusInk statusBarInk(ui::Window& window) {
    const QImage shot = ui::snapshot(window);
    const int rows = int(shot.height() * 20 / window.bounds().height());
    StatusInk ink;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) < 90) ++ink.dark;
            if (std::min({c.red(), c.green(), c.blue()}) > 220) ++ink.light;
        }
    return ink;
}

TEST(AvatarChange, APhotoOfTheAlbumIsUploadedAndBecomesTheAvatarOfTheProfileAndTheMenu) {
    FakeService service;
    service.on("/app/init", app_fixture::registration("srv-1"));
    app_fixture::answerMarkets(service);
    service.on("/user/collectStockList", FakeReply::envelope(QJsonObject{{"list", QJsonArray()}}));
    const QString newIcon = service.baseUrl().toString() + "/avatar/new.jpg";
    // Held until the HUD has been seen while the upload runs.
    service.on("/user/uploadIcon", FakeReply::held(FakeReply::envelope(QJsonObject{{"user_icon", newIcon}})));
    const QString saved = kits::PhotoLibrary::folder() + "/Camera Roll";
    ASSERT_TRUE(QDir().mkpath(saved));
    ASSERT_TRUE(testing_support::writeFile(
        saved + "/IMG_0001.JPG", testing_support::jpegBytes(testing_support::markedImage(600, 400))));

    App app(service.baseUrl());
    ASSERT_TRUE(app.runUntil([&] { return app.showsBoardRows(); }));
    app.finishRequests();
    app.openMenu();
    app.signIn("1001", "tok-1", {{"nick_name", "邮海拾贝"}, {"user_icon", "http://old/a.png"}});
    app.finishRequests();
    int announced = 0;
    const auto counter = std::make_shared<int>();
    platform::NotificationCenter::defaultCenter().addObserver(
        counter, PersonInfoViewController::kChangeHeadImageNotify,
        [&announced](const platform::Notification&) { ++announced; });

    // The menu's header opens the own profile; its avatar raises the sheet.
    ASSERT_TRUE(app.driver.tap(*app.menu->headerImageView()));
    app.settle();
    auto profile = std::dynamic_pointer_cast<PersonInfoViewController>(
        app.delegate->rootNavigationController()->topViewController());
    ASSERT_TRUE(profile);
    ASSERT_TRUE(app.driver.tap(*profile->avatarImageView()));
    app.settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::ActionSheet>(ui::Alert::topmost()));
    app.driver.clickAlert("从手机相册选择");
    app.settle();
    // The picker's bar is the app's red one, and the status bar over it stays light.
    const auto lightStatusBar = [&](const char* where) {
        app.driver.step();
        EXPECT_EQ(app.window->statusBarStyle(), ui::StatusBarStyle::LightContent) << where;
        const StatusInk ink = statusBarInk(*app.window);
        EXPECT_EQ(ink.dark, 0) << where;
        EXPECT_GT(ink.light, 50) << where;
    };
    lightStatusBar("the albums");

    // The album, its photo, and the square chosen in the move-and-scale step.
    ASSERT_TRUE(app.driver.tapShown("相机胶卷"));
    app.settle();
    lightStatusBar("an album's photos");
    ASSERT_TRUE(app.driver.tap(*app.driver.viewWithClass("AssetGridCell")));
    app.settle();
    ASSERT_TRUE(app.driver.viewWithText("移动和缩放"));
    ASSERT_TRUE(app.driver.tapShown("选取"));
    EXPECT_TRUE(App::hudShows("处理中..."));
    ASSERT_TRUE(app.runUntil([&] { return app.driver.presentedControllers().empty(); }));
    EXPECT_EQ(service.countTo("/user/uploadIcon"), 0u) << "the upload waits half a second";
    const QDir photos(platform::Sandbox::tmp() + "/PhotoUtils");
    EXPECT_EQ(photos.entryList(QDir::Files).size(), 1);

    ASSERT_TRUE(app.runUntil([&] { return service.countTo("/user/uploadIcon") == 1; }));
    EXPECT_TRUE(App::hudShows("正在上传头像，请稍后"));
    EXPECT_EQ(LumoProgressHUD::sharedView().maskType(), LumoProgressHUDMaskType::Clear) << "touches blocked";
    ASSERT_TRUE(service.release("/user/uploadIcon"));
    ASSERT_TRUE(app.runUntil([&] { return announced == 1; }));
    EXPECT_TRUE(App::hudShows("上传成功"));

    // What the service received: the user, the device and the token in the address, then the picture.
    ASSERT_EQ(service.countTo("/user/uploadIcon"), 1u);
    const auto request = service.requestsTo("/user/uploadIcon")[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.query, (std::vector<std::pair<QString, QString>>{
                                 {"user_id", "1001"}, {"udid", "srv-1"}, {"token", "tok-1"}}));
    const auto parts = request.parts();
    ASSERT_FALSE(parts.empty());
    const auto& file = parts.back();
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.fileName, "picture.jpg");
    EXPECT_EQ(file.contentType, "image/jpeg");
    EXPECT_EQ(QImage::fromData(file.data, "JPEG").size(), QSize(400, 400)) << "the square of the photo";

    // The new address is stored, on the profile, and in the menu's header; the photo is gone.
    EXPECT_EQ(AppCache::getUserInfo()->user_icon(), newIcon);
    EXPECT_EQ(profile->avatarImageView()->imageURL(), QUrl(newIcon));
    EXPECT_EQ(app.menu->headerImageView()->imageURL(), QUrl(newIcon));
    EXPECT_TRUE(photos.entryList(QDir::Files).isEmpty());
}

}  // namespace
