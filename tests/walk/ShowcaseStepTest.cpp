// The showcase step: screens of views no app screen places yet, over whatever the walk shows.
#include "app/program/WalkSteps.h"
#include "frame/DrawerFixture.h"
#include "tools/walk/Runner.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// Uses the drawer fixture's frame with the app's walk steps; one runner serves several walks, each
// parsed with the same steps.
TEST(ShowcaseStep, OpensOverWhatIsPresentedAndClosesOnlyAShowcase) {
    drawer_fixture::Frame f;
    QTemporaryDir out;
    walk::Runner runner({out.path(), appWalkSteps(), nullptr});
    // Each run parses afresh, so parse failures and run failures both come back as a failure.
    const auto run = [&](const QString& text) { return runner.run(walk::Script::parse(text, appWalkSteps())); };

    auto failure = run(R"(
showcase close
)");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "walk: line 2: showcase close: no showcase is shown");

    // An album picker is presented first. Each showcase opens over it, and each close removes only
    // the showcase, so the picker's text is back at once. A 0 s wait means the text must already
    // be on screen.
    failure = run(R"(
photos place
photos album
showcase panels
wait text "群聊的附件面板（两页）" 0s
showcase close
wait text "相机胶卷" 0s
showcase voice-and-faces
wait text "发送" 0s
showcase close
showcase effects
wait text "倒影" 0s
showcase close
)");
    ASSERT_FALSE(failure) << failure->message().toStdString();
    EXPECT_TRUE(f.drawer->presentedViewController()) << "the album picker is still there";

    // The name is checked at parse time against the three showcases.
    EXPECT_EQ(walk::Script::parse("showcase everything", appWalkSteps()).failure()->message(),
              "walk: line 1: showcase everything: showcase takes close or one of: panels, voice-and-faces, effects");
}
