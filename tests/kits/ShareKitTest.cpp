#include "platform/foundation/Reset.h"
#include "platform/kits/QQLoginKit.h"
#include "platform/kits/ShareKit.h"
#include "platform/kits/ShareSheet.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using kits::ShareKit;
using kits::ShareResponse;
using testing_support::advance;

namespace {

struct ResultRecorder : kits::ShareKitDelegate {
    std::vector<ShareResponse> results;
    void didFinishShare(const ShareResponse& response) override { results.push_back(response); }
};

// A window whose root screen owns the sheet, and the kit set up as the app sets it up.
class ShareKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_shared<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        auto& kit = ShareKit::shared();
        kit.setAppKey("5f0c1a");
        kit.setWechatAppId("wx7d1e22", "s3cr3t", "http://vantorel.example/");
    }

    void present(const QStringList& platforms = {"wxsession", "wxtimeline", "sina"}) {
        ShareKit::shared().presentShareSheet(screen, "5f0c1a", "[Vantorel]今日行情",
                                             ui::Image::filled(ui::Color::redColor(), {57, 57}), platforms,
                                             recorder);
        driver.step();
    }

    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ResultRecorder> recorder = std::make_shared<ResultRecorder>();
    testing_support::UiDriver driver{nullptr};
};

}  // namespace

TEST_F(ShareKitTest, SettingsAreRecordedUntilTheAppIsReset) {
    auto& kit = ShareKit::shared();
    kit.setSinaRedirectURL("http://vantorel.example/sina/callback");
    kit.hideNotInstalledPlatforms({"qq", "qzone", "wxsession", "wxtimeline"});
    kit.defaultData().sina.text = "title http://x";
    EXPECT_EQ(kit.appKey(), "5f0c1a");
    EXPECT_EQ(kit.wechatAppId(), "wx7d1e22");
    EXPECT_EQ(kit.wechatAppSecret(), "s3cr3t");
    EXPECT_EQ(kit.wechatUrl(), "http://vantorel.example/");
    EXPECT_EQ(kit.sinaRedirectUrl(), "http://vantorel.example/sina/callback");
    EXPECT_EQ(kit.hiddenPlatforms(), (QStringList{"qq", "qzone", "wxsession", "wxtimeline"}));

    platform::resetAll();
    auto& fresh = ShareKit::shared();
    EXPECT_TRUE(fresh.appKey().isEmpty());
    EXPECT_TRUE(fresh.hiddenPlatforms().isEmpty());
    EXPECT_TRUE(fresh.defaultData().sina.text.isEmpty());
}

TEST_F(ShareKitTest, TheSheetOffersTheTargetsInOrderAndIsRecorded) {
    present({"wxsession", "wxtimeline", "sina", "qq"});
    const auto& sheets = ShareKit::shared().sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].owner.lock(), screen);
    EXPECT_EQ(sheets[0].appKey, "5f0c1a");
    EXPECT_EQ(sheets[0].text, "[Vantorel]今日行情");
    EXPECT_FALSE(sheets[0].image.isNull());
    EXPECT_EQ(sheets[0].platformNames, (QStringList{"wxsession", "wxtimeline", "sina", "qq"}));

    // A platform without a handler ("qq") is left out; the rest stand in a row, in order, at the bottom.
    auto sheet = ShareKit::shared().visibleSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->platformNames(), (QStringList{"wxsession", "wxtimeline", "sina"}));
    advance(platform::Seconds(0.3));
    double lastX = -1;
    for (const QString title : {"微信好友", "微信朋友圈", "新浪微博"}) {
        ui::View* tile = driver.shown(title);
        ASSERT_TRUE(tile);
        const ui::Rect f = tile->convertRectTo(tile->bounds(), nullptr);
        EXPECT_GT(f.x(), lastX) << title.toStdString();
        EXPECT_GT(f.y(), 568 / 2) << "the sheet sits at the bottom";
        lastX = f.x();
    }
    EXPECT_TRUE(driver.shown("取消"));
    EXPECT_NEAR(sheet->frame().maxY(), 568, 0.01);
}

TEST_F(ShareKitTest, ChoosingATargetSharesItsDataAndReportsSuccessOnceTheSheetIsGone) {
    struct Case {
        QString title;
        QString platform;
        ShareKit::ShareRecord expected;
    };
    const std::vector<Case> cases = {
        {"微信好友", "wxsession", {"wxsession", "", "[Vantorel]今日行情", "http://h/share/topic?id=7", true}},
        // Without a link of its own, a WeChat target links to the page given with the WeChat settings.
        {"微信朋友圈",
         "wxtimeline",
         {"wxtimeline", "", "[Vantorel]今日行情", "http://vantorel.example/", true}},
        {"新浪微博", "sina", {"sina", "", "今日行情http://h/share/topic?id=7", "", true}},
    };
    auto& data = ShareKit::shared().defaultData();
    data.wechatSession.url = "http://h/share/topic?id=7";
    data.sina.text = "今日行情http://h/share/topic?id=7";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform.toStdString());
        recorder->results.clear();
        present();
        ASSERT_TRUE(driver.tapShown(c.title));
        EXPECT_TRUE(recorder->results.empty()) << "the result comes once the sheet has slid away";
        EXPECT_EQ(ShareKit::shared().shares().back(), c.expected);
        advance(platform::Seconds(0.3));
        ASSERT_EQ(recorder->results.size(), 1u);
        EXPECT_EQ(recorder->results[0].responseCode, 200);
        EXPECT_EQ(recorder->results[0].platformName, c.platform);
        EXPECT_EQ(recorder->results[0].data.firstKey(), c.platform);
        EXPECT_FALSE(ShareKit::shared().visibleSheet());
        EXPECT_FALSE(driver.viewWithText(c.title)) << "the sheet has left the window";
    }
    EXPECT_EQ(ShareKit::shared().shares().size(), 3u);
    EXPECT_EQ(data.sina.text, "今日行情http://h/share/topic?id=7") << "the data stays until set again";
}

TEST_F(ShareKitTest, CancellingSharesNothingAndReportsTheCancelCode) {
    present();
    ASSERT_TRUE(driver.tapShown("取消"));
    advance(platform::Seconds(0.3));
    // A tap on the dimmed window above the sheet cancels as well.
    present();
    advance(platform::Seconds(0.3));
    driver.tapAt({160, 100});
    advance(platform::Seconds(0.3));
    ASSERT_EQ(recorder->results.size(), 2u);
    for (const ShareResponse& r : recorder->results) {
        EXPECT_EQ(r.responseCode, ShareResponse::kCancel);
        EXPECT_NE(r.responseCode, 200);
        EXPECT_TRUE(r.platformName.isEmpty());
    }
    EXPECT_TRUE(ShareKit::shared().shares().empty());
    EXPECT_EQ(ShareKit::shared().sheets().size(), 2u);
}

TEST_F(ShareKitTest, WithoutAWindowTheSheetIsStillDrivenAndADelegateThatLeftHearsNothing) {
    window.reset();
    ShareKit::shared().presentShareSheet(nullptr, "k", "t", {}, {"sina"}, recorder);
    ASSERT_TRUE(driver.clickAlertButton("新浪微博"));
    ASSERT_EQ(recorder->results.size(), 1u);
    EXPECT_EQ(recorder->results[0].platformName, "sina");
    EXPECT_FALSE(ShareKit::shared().shares().back().hasImage);

    ShareKit::shared().presentShareSheet(nullptr, "k", "t", {}, {"sina"}, recorder);
    recorder.reset();
    EXPECT_TRUE(driver.clickAlertButton("新浪微博"));
    EXPECT_EQ(ShareKit::shared().shares().size(), 2u);
}

// The app hands an opened URL to the share kit first and to the QQ login kit only when the share kit
// does not claim it.
TEST_F(ShareKitTest, EachKitClaimsOnlyTheURLsOfItsOwnSchemes) {
    auto qq = std::make_shared<kits::QQLoginKit>("1104719", std::weak_ptr<kits::QQLoginKitDelegate>());
    auto route = [](const QUrl& url) {
        return ShareKit::shared().handleOpenURL(url) || kits::QQLoginKit::handleOpenURL(url);
    };
    struct Case {
        QString url;
        bool byShareKit;
        bool byQQ;
    };
    const std::vector<Case> cases = {
        {"wx7d1e22://platformId=wechat", true, false},
        {"WX7D1E22://oauth?code=1", true, false},
        {"sina.5f0c1a://response", true, false},
        {"tencent1104719://qzapp/mqzone/0?generalpastboard=1", false, true},
        {"tencent1104720://qzapp", false, false},
        {"wx7d1e2://x", false, false},
        {"vantorel://news?id=3", false, false},
        {"http://vantorel.example/", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const std::size_t offeredToQQ = kits::QQLoginKit::log().offeredURLs.size();
        EXPECT_EQ(route(QUrl(c.url)), c.byShareKit || c.byQQ);
        EXPECT_EQ(ShareKit::shared().offeredURLs().back().claimed, c.byShareKit);
        const auto& qqOffers = kits::QQLoginKit::log().offeredURLs;
        if (c.byShareKit) {
            EXPECT_EQ(qqOffers.size(), offeredToQQ) << "a share kit URL never reaches the QQ login kit";
        } else {
            ASSERT_EQ(qqOffers.size(), offeredToQQ + 1);
            EXPECT_EQ(qqOffers.back().claimed, c.byQQ);
        }
    }

    // A kit that has not been told its ids claims nothing.
    platform::resetAll();
    EXPECT_FALSE(ShareKit::shared().handleOpenURL(QUrl("sina.://x")));
    EXPECT_FALSE(ShareKit::shared().handleOpenURL(QUrl("wx7d1e22://x")));
}
