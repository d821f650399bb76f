#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "frame/AppFrame.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PogoProgressHUD.h"
#include "frame/SpinnerHUD.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QUrl>

using testing_support::advance;

namespace {

std::vector<PogoProgressHUD*> toastsOn(const ui::Window& window) {
    std::vector<PogoProgressHUD*> out;
    for (const auto& v : window.subviews())
        if (auto* toast = dynamic_cast<PogoProgressHUD*>(v.get())) out.push_back(toast);
    return out;
}

}  // namespace

TEST(Toast, DrawnOnTheKeyWindowBelowTheCentreLettingTouchesThrough) {
    struct Case {
        QSizeF screen;
        double panelMidY;
    } cases[] = {{{320, 568}, 284 + 200}, {{320, 480}, 240 + 150}, {{375, 667}, 333.5 + 150}};
    AppFrame::install();
    for (const Case& c : cases) {
        platform::Device::setScreenSize(c.screen);
        auto window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        auto screen = std::make_shared<ui::View>(window->bounds());
        window->addSubview(screen);

        AppUtils::sharedAppUtilsInstance().showHint("请输入正确的手机号");
        const auto toasts = toastsOn(*window);
        ASSERT_EQ(toasts.size(), 1u);
        PogoProgressHUD& toast = *toasts[0];
        EXPECT_EQ(toast.shownText(), "请输入正确的手机号");
        EXPECT_EQ(toast.margin(), 10);
        const ui::Rect panel = toast.convertRectTo(toast.panelFrame(), window.get());
        EXPECT_NEAR(panel.midY(), c.panelMidY, 0.5) << c.screen.height();
        EXPECT_NEAR(panel.midX(), c.screen.width() / 2, 0.5);
        EXPECT_GT(panel.width(), 20);
        EXPECT_EQ(window->hitTest(panel.center()), screen.get()) << "touches reach the screen under it";

        advance(platform::Seconds(1.9));
        EXPECT_EQ(toastsOn(*window).size(), 1u);
        advance(platform::Seconds(0.1));
        advance(platform::Seconds(PogoProgressHUD::kFadeSeconds));
        EXPECT_TRUE(toastsOn(*window).empty()) << "hidden after 2 seconds and off the window";
    }
}

TEST(Toast, QuickToastsLieOnTopOfEachOtherAndEachHidesOnItsOwnTime) {
    AppFrame::install();
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto& utils = AppUtils::sharedAppUtilsInstance();
    utils.showHint("一");
    advance(platform::Seconds(1));
    utils.showHint("第二条提示");
    auto toasts = toastsOn(*window);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[1]->shownText(), "第二条提示") << "the later one on top";
    EXPECT_DOUBLE_EQ(toasts[0]->panelFrame().midY(), toasts[1]->panelFrame().midY());
    advance(platform::Seconds(1 + PogoProgressHUD::kFadeSeconds));
    toasts = toastsOn(*window);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->shownText(), "第二条提示");
}

TEST(Toast, DismissesTheWaitingHUDsBeforeItShows) {
    AppFrame::install();
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    LumoProgressHUD::showWithStatus("请稍候...", LumoProgressHUDMaskType::Clear);
    SpinnerHUD::showWithMaskType(LumoProgressHUDMaskType::Clear);
    AppUtils::sharedAppUtilsInstance().showHint("token不正确");
    EXPECT_FALSE(LumoProgressHUD::isVisible());
    EXPECT_FALSE(SpinnerHUD::isVisible());
    EXPECT_EQ(toastsOn(*window).size(), 1u);
    EXPECT_EQ(window->subviews().back()->shownText(), "token不正确") << "the toast lies on top";
}

TEST(Toast, WithoutAWindowNothingIsDrawnAndNothingBreaks) {
    AppFrame::install();
    AppUtils::sharedAppUtilsInstance().showHint("提示");
    advance(platform::Seconds(3));
    EXPECT_TRUE(AppUtils::sharedAppUtilsInstance().visibleToasts().empty());
}

TEST(SignOut, CleansTheImageCacheOnDiskAndInMemory) {
    AppFrame::install();
    ui::ImageCache& images = ui::ImageCache::shared();
    AppCache::getServerUDID();  // the first use of a fresh installation wipes once by itself
    const int diskCleans = images.cleanDiskCalls(), memoryClears = images.clearMemoryCalls();
    const ui::Image image = ui::Image::filled(ui::Color::redColor(), {4, 4});
    images.storeImage(image, image.pngData(), QUrl("http://127.0.0.1/avatar/1.png"));
    ASSERT_EQ(images.memoryCount(), 1u);

    AppUtils::sharedAppUtilsInstance().appLogoutAction();
    EXPECT_EQ(images.cleanDiskCalls(), diskCleans + 1) << "expired disk entries go";
    EXPECT_EQ(images.clearMemoryCalls(), memoryClears + 1);
    EXPECT_EQ(images.memoryCount(), 0u);
}
