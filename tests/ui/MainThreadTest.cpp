// The main-thread rule of the toolkit, held in debug builds: a view, a layer, a timer or the
// notification centre entered from another thread stops the program at once, naming the function.
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace ui;

TEST(MainThreadDeathTest, ACallFromAnotherThreadStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "a release build compiles the check out";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 20});
    auto child = std::make_shared<View>(Rect{0, 0, 10, 10});
    const std::vector<std::pair<std::function<void()>, const char*> > cases = {
        {[&] { label->setAlpha(0.5); }, "View::setAlpha"},
        {[&] { label->addSubview(child); }, "View::insertSubview|View::addSubview"},
        {[&] { label->setText(QStringLiteral("邮票")); }, "View::setNeeds"},
        {[] {
             platform::Timer::scheduled(platform::Seconds(1), platform::Repeat::Once,
                                        [](platform::Timer&) {});
         },
         "Timer::scheduled"},
        {[] { platform::NotificationCenter::defaultCenter().post(QStringLiteral("x")); },
         "NotificationCenter::post"},
    };
    for (const auto& [call, function] : cases) {
        SCOPED_TRACE(function);
        EXPECT_DEATH(std::thread(call).join(),
                     std::string("(") + function + ").* is called off the main thread");
    }
    // On the main thread the same calls pass.
    for (const auto& [call, function] : cases) call();
    EXPECT_EQ(label->alpha(), 0.5);
#endif
}
