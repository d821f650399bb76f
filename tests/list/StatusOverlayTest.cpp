#include "list/CoreViewNetWorkStausManager.h"

#include "support/TestEnvironment.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using testing_support::pumpEvents;

namespace {

struct OverlayFixture : ::testing::Test {
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::View> view;

    void SetUp() override {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        view = screen->view();
        view->addSubview(std::make_shared<ui::View>(ui::Rect{0, 0, 320, 50}));  // something to cover
    }
    std::vector<std::shared_ptr<CMView>> overlays() const {
        std::vector<std::shared_ptr<CMView>> found;
        for (const auto& sub : view->subviews())
            if (auto o = std::dynamic_pointer_cast<CMView>(sub)) found.push_back(o);
        return found;
    }
    void tap(ui::Point p) {
        window->layoutIfNeeded();
        window->sendTouch(ui::Touch::Phase::Began, p);
        window->sendTouch(ui::Touch::Phase::Ended, p);
    }
};

}  // namespace

TEST_F(OverlayFixture, OneOverlayAtATimeInsertedOnALaterTurnAndFadedIn) {
    CoreViewNetWorkStausManager::show(view, CMView::Loading, QStringLiteral("数据加载中"),
                                      QStringLiteral("请稍等，即将努力请求数据哦"), 0, {});
    EXPECT_TRUE(overlays().empty()) << "inserted on a later turn";
    pumpEvents();
    ASSERT_EQ(overlays().size(), 1u);
    auto first = overlays()[0];
    EXPECT_EQ(view->subviews().back(), first) << "on top";
    EXPECT_LT(first->presentationAlpha(), 0.5);
    testing_support::advance(platform::Seconds(CoreViewNetWorkStausManager::kFadeDuration));
    EXPECT_EQ(first->presentationAlpha(), 1.0);
    EXPECT_EQ(first->msgLabel()->text(), "数据加载中");
    EXPECT_TRUE(first->idv()->isAnimating());

    CoreViewNetWorkStausManager::show(view, CMView::Failed, QStringLiteral("暂无数据"), QString(), 0, {});
    pumpEvents();
    ASSERT_EQ(overlays().size(), 1u) << "the second show replaced the first";
    EXPECT_NE(overlays()[0], first);

    // A show and a dismissal in one turn (as an empty first page does) leave the new overlay.
    CoreViewNetWorkStausManager::show(view, CMView::Failed, QStringLiteral("网络错误"), QString(), 0, {});
    CoreViewNetWorkStausManager::dismiss(view);
    pumpEvents();
    ASSERT_EQ(overlays().size(), 1u);
    EXPECT_EQ(overlays()[0]->msgLabel()->text(), "网络错误");
    // A dismissal a turn later removes it.
    CoreViewNetWorkStausManager::dismiss(view);
    EXPECT_EQ(overlays().size(), 1u) << "removed on a later turn";
    pumpEvents();
    EXPECT_TRUE(overlays().empty());
    CoreViewNetWorkStausManager::dismiss(nullptr);  // nothing to do, no crash
}

TEST_F(OverlayFixture, OnlyTheFailedKindRetriesOnATap) {
    struct Case {
        qint32 type;
        bool retries;
    } cases[] = {{CMView::Failed, true}, {CMView::Loading, false}, {CMView::Plain, false}};
    for (const Case& c : cases) {
        int retries = 0;
        CoreViewNetWorkStausManager::show(view, c.type, QString(), QString(), 0, [&] { ++retries; });
        pumpEvents();
        ASSERT_EQ(overlays().size(), 1u);
        auto overlay = overlays()[0];
        EXPECT_EQ(overlay->imageView()->superview(), overlay.get()) << "the picture shows";
        EXPECT_EQ(overlay->msgLabel()->superview(), overlay.get()) << "empty texts keep their lines";
        EXPECT_EQ(overlay->idv()->isHidden(), c.type != CMView::Loading);
        tap({160, 300});
        EXPECT_EQ(retries, c.retries ? 1 : 0) << c.type;
        EXPECT_EQ(overlays().size(), 1u) << "a tap leaves the overlay";
    }
}

TEST_F(OverlayFixture, AnOffsetLeavesTheTopUncovered) {
    CoreViewNetWorkStausManager::show(view, CMView::Failed, QStringLiteral("暂无数据"),
                                      QStringLiteral("没有新数据，点击屏幕获取试试"), 120, {});
    pumpEvents();
    ASSERT_EQ(overlays().size(), 1u);
    const ui::Rect b = view->bounds();
    EXPECT_EQ(overlays()[0]->frame(), (ui::Rect{0, 120, b.width(), b.height() - 120}));
}

TEST(StatusOverlayView, TakingALineOutMovesTheOthersUp) {
    auto plain = CMView::cmViewWithType(CMView::LoadingWithoutPicture, std::nullopt, std::nullopt, 0, [] {});
    EXPECT_EQ(plain->imageView()->superview(), nullptr);
    EXPECT_EQ(plain->idvMarginConstraint().constant(), 20);
    EXPECT_EQ(plain->msgLabel()->superview(), nullptr);
    EXPECT_EQ(plain->subMsgMarginConstraint().constant(), -20);
    EXPECT_EQ(plain->subMsgLabel()->superview(), nullptr);
    EXPECT_FALSE(plain->failClickBlock()) << "a block is kept only for the failed kind";
    auto loading = CMView::cmViewWithType(CMView::Loading, QStringLiteral("数据加载中"), std::nullopt, 0, {});
    EXPECT_EQ(loading->idvMarginConstraint().constant(), -56);
}
