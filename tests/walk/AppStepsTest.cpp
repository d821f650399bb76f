// The app's own walk steps on the app's frame as start-up builds it.
#include "app/program/WalkSteps.h"
#include "frame/DrawerFixture.h"
#include "tools/walk/Runner.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using drawer_fixture::Frame;

namespace {

std::optional<walk::Failure> walkThrough(const QString& text) {
    QTemporaryDir out;
    walk::Runner runner({out.path(), appWalkSteps(), nullptr});
    return runner.run(walk::Script::parse(text, appWalkSteps()));
}

}  // namespace

TEST(AppWalkSteps, TheSideMenuOpensAndClosesAndComesToRestBeforeTheNextStep) {
    Frame f;
    const auto failure = walkThrough(R"(
menu open
wait text "系统设置" 0s
menu close
)");
    ASSERT_FALSE(failure) << failure->message().toStdString();
    EXPECT_EQ(f.drawer->drawerState(), PellDrawerState::Closed);
    EXPECT_FALSE(f.menuShown());
    EXPECT_TRUE(f.journal->contains("menu.didOpen"));
    EXPECT_TRUE(f.journal->contains("menu.didClose"));

    EXPECT_EQ(walk::Script::parse("menu sideways", appWalkSteps()).failure()->message(),
              "walk: line 1: menu sideways: menu takes open or close");
}

TEST(AppWalkSteps, WithoutTheDrawerTheMenuStepFails) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    const auto failure = walkThrough("menu open");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "walk: line 1: menu open: the app has no side drawer");
}
