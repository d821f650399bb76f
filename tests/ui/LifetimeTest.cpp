#include "ControllerFixtures.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Gesture.h"
#include "support/TestEnvironment.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using namespace ui;
using testing_support::advance;

namespace {

struct Late {
    int foundScreen = 0;
    int foundNothing = 0;
};

// A screen built the way the app builds them: nested views, a title view, bar buttons whose actions
// hold the screen weakly, a recogniser, an alert it hears, and late work on the clock that must not
// keep it alive.
class DetailScreen : public ViewController, public AlertViewDelegate {
  public:
    explicit DetailScreen(std::shared_ptr<Late> late) : late_(std::move(late)) {}

    void viewDidLoad() override {
        auto header = std::make_shared<View>(Rect{0, 0, 320, 100});
        header->addSubview(std::make_shared<View>(Rect{10, 10, 50, 50}));
        view()->addSubview(header);
        std::weak_ptr<ViewController> weak = weak_from_this();
        navigationItem().setTitleView(std::make_shared<View>(Rect{0, 0, 120, 30}));
        navigationItem().setRightBarButtonItem(
            BarButtonItem::withTitle("分享", BarButtonItemStyle::Plain, [weak] {
                if (auto self = weak.lock()) self->setTitle("shared");
            }));
        navigationItem().setLeftBarButtonItem(
            BarButtonItem::withCustomView(std::make_shared<View>(Rect{0, 0, 44, 44})));
        view()->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer&) {
            if (auto self = weak.lock()) self->setTitle("tapped");
        }));
        auto late = late_;
        platform::dispatchAfter(platform::Seconds(10), [weak, late] {
            if (weak.lock())
                ++late->foundScreen;
            else
                ++late->foundNothing;
        });
    }

  private:
    std::shared_ptr<Late> late_;
};

}  // namespace

TEST(Lifetime, EveryViewAndControllerIsReleasedWhenItsScreenIsPoppedOrDismissed) {
    const auto views = View::liveCount();
    const auto controllers = ViewController::liveCount();
    auto late = std::make_shared<Late>();
    {
        auto nav = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        auto window = fixtures::showInWindow(nav);
        testing_support::UiDriver driver;
        driver.step();
        const auto viewsWithRoot = View::liveCount();
        const auto controllersWithRoot = ViewController::liveCount();

        auto detail = std::make_shared<DetailScreen>(late);
        nav->pushViewController(detail, true);
        advance(platform::Seconds(kTransitionDuration));
        EXPECT_TRUE(driver.tapShown("分享"));
        EXPECT_EQ(detail->title(), "shared");

        // An alert it hears, answered; a modal stack it presents, dismissed.
        auto alert = std::make_shared<AlertView>("提示", "确定删除？",
                                                 std::dynamic_pointer_cast<AlertViewDelegate>(detail), "取消",
                                                 QStringList{"确定"});
        alert->show();
        alert.reset();
        EXPECT_TRUE(driver.clickAlert("确定"));
        auto modalScreen = std::make_shared<DetailScreen>(late);
        detail->present(std::make_shared<NavigationController>(modalScreen), true);
        advance(platform::Seconds(kTransitionDuration));
        std::weak_ptr<ViewController> weakModal = modalScreen;
        modalScreen.reset();
        bool dismissedWhileAlive = false;
        detail->dismiss(true,
                        [weakModal, &dismissedWhileAlive] { dismissedWhileAlive = !weakModal.expired(); });
        advance(platform::Seconds(kTransitionDuration));
        EXPECT_TRUE(dismissedWhileAlive) << "the completion runs before the dismissed screen goes";
        EXPECT_TRUE(weakModal.expired());

        std::weak_ptr<ViewController> weakDetail = detail;
        detail.reset();
        nav->popViewController(true);
        EXPECT_FALSE(weakDetail.expired()) << "held while it slides out";

        advance(platform::Seconds(kTransitionDuration));
        EXPECT_TRUE(weakDetail.expired());
        EXPECT_EQ(View::liveCount(), viewsWithRoot);
        EXPECT_EQ(ViewController::liveCount(), controllersWithRoot);

        // Late work finds nothing and does nothing.
        advance(platform::Seconds(10));
        EXPECT_EQ(late->foundScreen, 0);
        EXPECT_EQ(late->foundNothing, 2);

        // A slide still running when its stack goes away finishes without it.
        nav->pushViewController(std::make_shared<DetailScreen>(late), true);
        window->setRootViewController(nullptr);
        nav.reset();
        window.reset();
    }
    advance(platform::Seconds(11));
    EXPECT_EQ(View::liveCount(), views);
    EXPECT_EQ(ViewController::liveCount(), controllers);
}
