#include "CoreTestSupport.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "core/FileUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Reset.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using testing_support::advance;

TEST(Toast, PlacedByScreenHeightAndHiddenAfterTwoSeconds) {
    struct Case {
        QSizeF screen;
        double yOffset;
    } cases[] = {{{320, 568}, 200}, {{320, 480}, 150}, {{375, 667}, 150}, {{414, 736}, 150}};
    for (const Case& c : cases) {
        platform::Device::setScreenSize(c.screen);
        AppUtils::sharedAppUtilsInstance().showHint("提示");
        const AppUtils::Toast toast = AppUtils::sharedAppUtilsInstance().toasts().back();
        EXPECT_EQ(toast.yOffset, c.yOffset) << c.screen.height();
        EXPECT_EQ(toast.margin, 10);
        EXPECT_FALSE(toast.blocksTouches);
        advance(platform::Seconds(2.0));
        EXPECT_TRUE(AppUtils::sharedAppUtilsInstance().visibleToasts().empty());
    }
}

TEST(Toast, EachCallShowsItsOwnAfterDismissingTheWaitingHUDs) {
    std::vector<std::pair<QString, bool>> drawn;
    std::vector<int> dismissalsBeforeShow;
    int hudDismissals = 0;
    AppUtils::setWaitingHUDDismisser([&] { ++hudDismissals; });
    AppUtils::setToastPresenter([&](const AppUtils::Toast& toast) {
        if (toast.visible) dismissalsBeforeShow.push_back(hudDismissals);
        drawn.emplace_back(toast.text, toast.visible);
    });
    auto& utils = AppUtils::sharedAppUtilsInstance();

    utils.showHint("一");
    advance(platform::Seconds(1.5));
    utils.showHint("二");
    EXPECT_EQ(utils.visibleToasts().size(), 2u) << "both show, one over the other";
    advance(platform::Seconds(0.5));
    ASSERT_EQ(utils.visibleToasts().size(), 1u);
    EXPECT_EQ(utils.visibleToasts()[0].text, "二");
    advance(platform::Seconds(1.5));
    EXPECT_TRUE(utils.visibleToasts().empty());
    EXPECT_EQ(dismissalsBeforeShow, (std::vector<int>{1, 2})) << "the HUDs go before each toast appears";
    const std::vector<std::pair<QString, bool>> expected = {
        {"一", true}, {"二", true}, {"一", false}, {"二", false}};
    EXPECT_EQ(drawn, expected);
}

TEST(ServerUDID, BoundToTheBuildWhileTheDeviceUUIDStays) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    EXPECT_FALSE(utils.getServerUDID());
    const QString uuid = utils.uuidString();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(uuid)
                    .hasMatch());
    AppCache::setServerUDID("srv-1");
    EXPECT_EQ(AppCache::getServerUDID(), "srv-1");

    platform::resetAll();
    platform::Bundle::setInfoValue("CFBundleVersion", "99.0");
    EXPECT_EQ(AppCache::getServerUDID(), "") << "a new build registers again";
    EXPECT_EQ(AppUtils::sharedAppUtilsInstance().uuidString(), uuid);
}

TEST(DeviceFacts, ResolutionTypeAndHardwareAddress) {
    auto& utils = AppUtils::sharedAppUtilsInstance();
    EXPECT_EQ(utils.getResolution(), "640x1136");
    platform::Device::setScreenSize({375, 667});
    EXPECT_EQ(utils.getResolution(), "750x1334");
    EXPECT_FALSE(utils.getDeviceType().isEmpty());
    ASSERT_TRUE(utils.getMacAddress());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{12}$").match(*utils.getMacAddress()).hasMatch());
}

TEST(FileUtilsTest, TemporaryPathsAndFolders) {
    auto& files = FileUtils::shared();
    const QString tmp = files.tmpDir();
    EXPECT_EQ(QFileInfo(files.temporary()).absolutePath(), tmp);
    EXPECT_EQ(QFileInfo(files.temporary("")).absolutePath(), tmp);
    EXPECT_EQ(QFileInfo(files.temporary()).fileName().size(), 36);

    const QString photos = tmp + "/PhotoUtils";
    const QString a = files.temporary(photos);
    const QString b = files.temporary(photos);
    EXPECT_NE(a, b);
    EXPECT_TRUE(QDir(photos).exists());
    EXPECT_FALSE(QFile::exists(a)) << "no file is created";
    EXPECT_EQ(QFileInfo(a).absolutePath(), photos);

    EXPECT_FALSE(files.mkdir(photos)) << "exists already";
    EXPECT_FALSE(files.mkdir(tmp + "/missing/child")) << "no missing parents are made";
    EXPECT_FALSE(QDir(tmp + "/missing").exists());

    QFile(photos + "/x.jpg").open(QIODevice::WriteOnly);
    EXPECT_TRUE(files.remove(photos));
    EXPECT_FALSE(QDir(photos).exists());
}
