// The app's own walk steps on the app's frame as start-up builds it.
#include "account/BrelAssetsPickerController.h"
#include "app/program/SamplePhotos.h"
#include "app/program/WalkSteps.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/TextField.h"
#include "tests/frame/DrawerFixture.h"
#include "tools/walk/Runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using drawer_fixture::Frame;

namespace {

// Runs `text` as one walk script with the app's own steps, shots going to a temporary folder
// removed on return, and gives back the run's failure, or nothing when every step passed.
std::optional<walk::Failure> walkThrough(const QString& text) {
    QTemporaryDir out;
    walk::Runner runner({out.path(), appWalkSteps(), nullptr});
    return runner.run(walk::Script::parse(text, appWalkSteps()));
}

}  // namespace

TEST(AppWalkSteps, TheSideMenuOpensAndClosesAndComesToRestBeforeTheNextStep) {
    Frame f;
    // The zero wait means the menu's text must already be on screen when "menu open" returns, so
    // the step itself waits until the drawer is at rest.
    const auto failure = walkThrough(R"(
menu open
wait text "系统设置" 0s
menu close
)");
    ASSERT_FALSE(failure) << failure->message().toStdString();
    // After "menu close" the drawer is closed and the menu hidden, and the journal holds both the
    // open and the close.
    EXPECT_EQ(f.drawer->drawerState(), PellDrawerState::Closed);
    EXPECT_FALSE(f.menuShown());
    EXPECT_TRUE(f.journal->contains("menu.didOpen"));
    EXPECT_TRUE(f.journal->contains("menu.didClose"));

    // A wrong argument is refused when the script is parsed, before any step runs, with the line
    // number and the step's text in the message.
    EXPECT_EQ(walk::Script::parse("menu sideways", appWalkSteps()).failure()->message(),
              "walk: line 1: menu sideways: menu takes open or close");
}

// With only a bare key window and no Frame, the step is accepted when parsed but fails when run,
// since it finds no drawer.
TEST(AppWalkSteps, WithoutTheDrawerTheMenuStepFails) {
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    const auto failure = walkThrough("menu open");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "walk: line 1: menu open: the app has no side drawer");
}

TEST(AppWalkSteps, SamplePicturesArePlacedAndTheAlbumPickerOpensOverThem) {
    Frame f;
    const auto failure = walkThrough(R"(
photos place
photos album
wait text "相机胶卷" 0s
)");
    ASSERT_FALSE(failure) << failure->message().toStdString();
    auto picker = std::dynamic_pointer_cast<BrelAssetsPickerController>(f.drawer->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->isBeingPresented()) << "the step ends once the picker stands";
    // "photos place" leaves two groups in the library: the first with 8 assets, the sample album
    // second with 3.
    const auto albums = kits::PhotoLibrary::groups();
    ASSERT_TRUE(albums);
    ASSERT_EQ(albums->size(), 2u);
    EXPECT_EQ((*albums)[0]->numberOfAssets(), 8);
    EXPECT_EQ((*albums)[1]->name(), sample_photos::kAlbumName);
    EXPECT_EQ((*albums)[1]->numberOfAssets(), 3);
    for (const auto& asset : (*albums)[0]->assets()) EXPECT_TRUE(asset->defaultRepresentation());

    EXPECT_EQ(walk::Script::parse("photos everywhere", appWalkSteps()).failure()->message(),
              "walk: line 1: photos everywhere: photos takes place or album");
}

TEST(AppWalkSteps, TheSmsStepTypesThePhonesLatestCodeFromTheOutboxIntoTheFocusedInput) {
    Frame f;
    QTemporaryDir dir;
    const QString outbox = dir.filePath("sms-outbox");
    QFile file(outbox);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each outbox line is a phone number and a code. 13912345678 appears twice, so the step must
    // type the later code, 333333.
    file.write("13912345678 111111\n15011112222 222222\n13912345678 333333\n");
    file.close();
    auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
    f.window().addSubview(field);
    // The sms step types into whichever input has the focus, so the field takes it first.
    ASSERT_TRUE(field->becomeFirstResponder());

    // The outbox path goes to appWalkSteps, so each run's sms step reads that file; an empty path
    // gives steps with no outbox.
    auto walkWith = [&](const QString& path, const QString& text) {
        QTemporaryDir out;
        walk::Runner runner({out.path(), appWalkSteps(path), nullptr});
        return runner.run(walk::Script::parse(text, appWalkSteps(path)));
    };
    const auto typed = walkWith(outbox, R"(sms "13912345678")");
    ASSERT_FALSE(typed) << typed->message().toStdString();
    EXPECT_EQ(field->text(), "333333");

    struct Case {
        QString outbox, step, why;
    };
    const Case failures[] = {
        {outbox, R"(sms "13800000009")", "no SMS code for 13800000009 in " + outbox},
        {{}, R"(sms "13912345678")", "no SMS outbox to read: the program takes it with --sms-outbox FILE"},
    };
    for (const Case& c : failures) {
        const auto failure = walkWith(c.outbox, c.step);
        ASSERT_TRUE(failure) << c.step.toStdString();
        // Compares why, the reason alone, against the expected text.
        EXPECT_EQ(failure->why, c.why);
    }
    field->resignFirstResponder();
    // The same step that typed the code before fails once nothing has the focus.
    const auto unfocused = walkWith(outbox, R"(sms "13912345678")");
    ASSERT_TRUE(unfocused);
    EXPECT_EQ(unfocused->why, "no input has the focus");
    // A missing phone number is refused when the script is parsed.
    EXPECT_EQ(walk::Script::parse("sms", appWalkSteps()).failure()->message(),
              "walk: line 1: sms: sms takes the phone number");
}
