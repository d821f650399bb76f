// The gallery step: screens of views no app screen places yet, over whatever the walk shows.
#include "app/program/WalkSteps.h"
#include "tests/frame/DrawerFixture.h"
#include "tools/walk/Runner.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(GalleryStep, OpensOverWhatIsPresentedAndClosesOnlyTheGallery) {
    drawer_fixture::Frame f;
    QTemporaryDir out;
    // One runner serves every run below, so whatever a run leaves presented is still there at the
    // next.
    walk::Runner runner({out.path(), appWalkSteps(), nullptr});
    const auto run = [&](const QString& text) {
        return runner.run(walk::Script::parse(text, appWalkSteps()));
    };

    // Nothing has opened a gallery yet, so close fails.
    auto failure = run("gallery close");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "walk: line 1: gallery close: no gallery is shown");

    // Each gallery opens over the album picker. After each close the picker's text shows again, so
    // close removes the gallery alone.
    failure = run(R"(
photos place
photos album
gallery panels
wait text "群聊的附件面板（两页）" 0s
gallery close
wait text "相机胶卷" 0s
gallery voice-and-faces
wait text "发送" 0s
gallery close
gallery effects
wait text "倒影" 0s
gallery close
gallery chat-bar
wait text "按住说话、表情和附件，一次只开一个" 0s
gallery close
)");
    ASSERT_FALSE(failure) << failure->message().toStdString();
    EXPECT_TRUE(f.drawer->presentedViewController()) << "the album picker is still there";
    // Only the picker is presented now, and gallery close refuses to close it.
    failure = run("gallery close");
    ASSERT_TRUE(failure) << "the album picker is not the step's to close";

    EXPECT_EQ(
        walk::Script::parse("gallery everything", appWalkSteps()).failure()->message(),
        "walk: line 1: gallery everything: gallery takes close or one of: rich-label, editor, chat-bar, "
        "chat-bar-group, panels, voice-and-faces, effects, item-grid");
}
