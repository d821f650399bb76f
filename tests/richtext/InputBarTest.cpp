// The input bar as the post detail docks it: typed through the simulated keyboard, faces picked on
// its face keyboard, its heights and their animations, and the screens on which it follows the
// keyboard.
#include "ScreenFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "support/Desk.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

using namespace richtext_test;

namespace {

// While the keyboard is up, the bar's height is its 46-point row plus this.
constexpr double kKeyboard = ui::Keyboard::kDefaultHeight;

// A bar on the post detail, its line being edited.
struct DetailBar {
    AppScreen app{std::make_shared<DynamicDetailViewController>(), Shown::Pushed};
    std::shared_ptr<BarRecorder> delegate = std::make_shared<BarRecorder>();
    // Members are built in order: the bar needs app's view and delegate, and bottom needs the bar,
    // so this order must stay.
    std::shared_ptr<RichEditToolBar> bar = dockedBar(app.view(), delegate);
    // The bottom edge at docking, which tests compare against to show that the bar grows upward.
    double bottom = bar->frame().maxY();

    void editLine() {
        app.driver.tap(*bar->inputTextView());
        app.settle();
    }
    QString line() const { return bar->inputTextView()->text(); }
    void tapFace(int tag) { tapFaceKeyboard(app.driver, *bar, tag); }
    // std::nullopt picks the face keyboard's delete cell rather than a face.
    void tapDelete() { tapFaceKeyboard(app.driver, *bar, std::nullopt); }
    void tapFaceButton() {
        app.driver.tap(*bar->faceButton());
        app.settle();
    }
};

TEST(InputBar, ItsHeightsHaveTheirFloorsAndCeilings) {
    DetailBar s;
    // The bar's height never drops below its 46-point row, whatever frame it is given.
    EXPECT_EQ(s.bar->frame().height(), 46) << "a frame of 30 is raised to the row";
    s.bar->setFrame({0, 0, 320, 10});
    EXPECT_EQ(s.bar->frame().height(), 46);
    s.bar->setMaxTextInputViewHeight(150);
    // A request above 100 is capped at 100, while 80 is kept as asked.
    EXPECT_EQ(s.bar->maxTextInputViewHeight(), 100);
    s.bar->setMaxTextInputViewHeight(80);
    EXPECT_EQ(s.bar->maxTextInputViewHeight(), 80);
}

struct Tracking {
    const char* screen;
    std::shared_ptr<ui::ViewController> controller;
    Shown how;
    bool follows;
};

// The bar only follows the keyboard on the post detail pushed and the post composer presented. The
// composer pushed and an unknown presented screen leave it alone.
TEST(InputBar, FollowsTheKeyboardOnlyOnTheScreensItKnows) {
    const Tracking cases[] = {
        {"the post detail on top of the root stack", std::make_shared<DynamicDetailViewController>(),
         Shown::Pushed, true},
        {"the post composer presented", std::make_shared<AddDynamicViewController>(), Shown::Presented, true},
        {"the post composer pushed", std::make_shared<AddDynamicViewController>(), Shown::Pushed, false},
        {"a presented screen it does not know", std::make_shared<CommonViewController>(), Shown::Presented,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        AppScreen app(c.controller, c.how);
        auto delegate = std::make_shared<BarRecorder>();
        auto bar = dockedBar(app.view(), delegate);
        const double bottom = bar->frame().maxY();
        // Clearing the records first means only this tap's animations are examined.
        ui::Animation::clearRecords();
        app.driver.tap(*bar->inputTextView());
        ASSERT_TRUE(bar->inputTextView()->isFirstResponder());
        const bool moved = bar->frame().height() == 46 + kKeyboard;
        EXPECT_EQ(moved, c.follows);
        EXPECT_EQ(bar->frame().maxY(), bottom) << "the bottom edge stays";
        // The delegate is told a height only when the bar actually moved.
        EXPECT_EQ(delegate->heights, c.follows ? std::vector<double>{46 + kKeyboard} : std::vector<double>{});
        // The stored keyboard info holds duration 0.25 and curve 7 on every screen, even where the
        // bar stayed put.
        EXPECT_EQ(bar->keyboardNotificationDict().value(ui::kKeyboardAnimationDurationUserInfoKey).toDouble(),
                  0.25);
        EXPECT_EQ(bar->keyboardNotificationDict().value(ui::kKeyboardAnimationCurveUserInfoKey).toInt(), 7);
        if (!c.follows) continue;
        bool animated = false;
        for (const auto& record : ui::Animation::records())
            for (const auto& view : record->views)
                if (view.lock() == bar) animated = record->duration == 0.25 && record->options.curve == 7;
        EXPECT_TRUE(animated) << "the bar moves as the keyboard does";
    }
}

TEST(InputBar, MovesWithTheDurationAndCurveOfTheKeyboardsNotification) {
    DetailBar s;
    ui::Animation::clearRecords();
    // Both frames are 250 high, the keyboard rising from y 568 to y 318, so the bar takes 46 +
    // 250.
    const QRectF below(0, 568, 320, 250), up(0, 318, 320, 250);
    // Posting the notification directly gives a duration and curve that differ from the defaults.
    platform::NotificationCenter::defaultCenter().post(ui::kKeyboardWillChangeFrameNotification, nullptr,
                                                       {{ui::kKeyboardFrameBeginUserInfoKey, below},
                                                        {ui::kKeyboardFrameEndUserInfoKey, up},
                                                        {ui::kKeyboardAnimationDurationUserInfoKey, 0.4},
                                                        {ui::kKeyboardAnimationCurveUserInfoKey, 3}});
    EXPECT_EQ(s.bar->frame().height(), 46 + 250);
    ASSERT_FALSE(ui::Animation::records().empty());
    // The bar's animation takes the notification's 0.4 and 3, not the defaults of 0.25 and 7.
    EXPECT_EQ(ui::Animation::records().back()->duration, 0.4);
    EXPECT_EQ(ui::Animation::records().back()->options.curve, 3);
    EXPECT_EQ(s.delegate->lastInfo.value(ui::kKeyboardAnimationCurveUserInfoKey).toInt(), 3)
        << "the delegate gets the info to move its views alike";
}

TEST(InputBar, ReturnSendsTheLineWithFacesEncodedAndAnEmptyLineSendsNothing) {
    DetailBar s;
    s.editLine();
    s.app.driver.type(QStringLiteral("今天收到[微笑][不是脸]"));
    s.app.driver.pressReturn();
    // "[微笑]" is sent as "[#&1]", while "[不是脸]", a name the table lacks, goes out as typed.
    EXPECT_EQ(s.delegate->sent, QStringList{QStringLiteral("今天收到[#&1][不是脸]")});
    EXPECT_EQ(s.line(), QString());
    // After the send the line is cleared and the bar stays at one line over the keyboard.
    EXPECT_EQ(s.bar->frame().height(), 46 + kKeyboard);

    s.app.driver.pressReturn();
    EXPECT_EQ(s.delegate->sent.size(), 1) << "an empty line sends nothing";
    // A line of blanks goes to the screen, which refuses it as a blank comment with its own alert.
    s.app.driver.type(QStringLiteral("\u3000 "));
    s.app.driver.pressReturn();
    EXPECT_EQ(s.delegate->sent.back(), QStringLiteral("\u3000 "));

    // With takes false the recorder refuses sends.
    s.delegate->takes = false;
    s.app.driver.type(QStringLiteral("好"));
    s.app.driver.pressReturn();
    EXPECT_EQ(s.line(), QStringLiteral("好")) << "a delegate that takes no sends leaves the line, and Return "
                                                 "puts no line break in";
}

struct Backspace {
    const char* why;
    QString text;
    ui::TextRange selection;
    QString left;
    ui::TextRange caret;
};

// Caret 6 after "ab[微笑]" removes all 4 units of the name. In "[微笑]ab" it removes just "b". In
// "a[ab]c", caret 3 removes only the 'a' at unit 2. A selection of {4, 2} removes just "ab", and
// caret 3 after "好😀" removes both units of the emoji.
TEST(InputBar, BackspaceTakesAFaceNameWholeAndASelectionAsItIs) {
    const Backspace cases[] = {
        {"directly after a face name", QStringLiteral("ab[微笑]"), {6, 0}, QStringLiteral("ab"), {2, 0}},
        {"after another character", QStringLiteral("[微笑]ab"), {6, 0}, QStringLiteral("[微笑]a"), {5, 0}},
        {"inside a bracketed word", QStringLiteral("a[ab]c"), {3, 0}, QStringLiteral("a[b]c"), {2, 0}},
        {"a selection that starts after a face name",
         QStringLiteral("[微笑]ab"),
         {4, 2},
         QStringLiteral("[微笑]"),
         {4, 0}},
        {"an emoji outside the BMP", QStringLiteral("好😀"), {3, 0}, QStringLiteral("好"), {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DetailBar s;
        s.editLine();
        s.app.driver.type(c.text);
        s.bar->inputTextView()->setSelectedRange(c.selection);
        // Clearing first counts only the backspace's changes, of which there must be exactly one.
        s.delegate->changed.clear();
        s.app.driver.backspace();
        EXPECT_EQ(s.line(), c.left);
        EXPECT_EQ(s.bar->inputTextView()->selectedRange(), c.caret);
        EXPECT_EQ(s.delegate->changed, QStringList{c.left}) << "one change, told once";
    }

    DetailBar s;
    s.editLine();
    s.app.driver.type(QStringLiteral("[微笑]ab"));
    s.bar->inputTextView()->setSelectedRange({4, 2});
    // Cut goes through a path separate from backspace and must take only the selected "ab".
    s.app.driver.cut();
    EXPECT_EQ(s.line(), QStringLiteral("[微笑]")) << "cut takes the selection, not the face before it";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
}

TEST(InputBar, TheLineGrowsUpwardsUntilItsBound) {
    DetailBar s;
    s.editLine();
    // The one-line content height, the base that later growth is measured from.
    const double first = s.bar->previousTextViewContentHeight();
    const double withKeyboard = s.bar->frame().height();
    s.app.driver.type(QStringLiteral("上海邮币卡交易中心今日成交活跃多个藏品涨停"));
    const double twoLines = s.bar->previousTextViewContentHeight();
    ASSERT_GT(twoLines, first);
    // The bar grows by exactly the growth of the content height, and its bottom edge stays fixed.
    EXPECT_EQ(s.bar->frame().height(), withKeyboard + twoLines - first);
    EXPECT_EQ(s.bar->frame().maxY(), s.bottom);
    EXPECT_EQ(s.delegate->heights.back(), s.bar->frame().height());

    // Six more long sentences push the content past its bound.
    for (int i = 0; i < 6; ++i) s.app.driver.type(QStringLiteral("其中生肖邮票系列表现尤为突出"));
    EXPECT_EQ(s.bar->previousTextViewContentHeight(), 100) << "the line stops growing at 100";
    EXPECT_EQ(s.bar->frame().height(), withKeyboard + 100 - first);
    // The row above the keyboard grows by the same 100 - first.
    EXPECT_EQ(s.bar->toolbarView()->frame().height(), 46 + 100 - first);

    s.app.driver.pressReturn();
    EXPECT_EQ(s.bar->frame().height(), withKeyboard) << "a send takes the bar back to one line";
}

TEST(InputBar, TheFaceButtonSwapsTheKeyboardForTheFaceKeyboard) {
    DetailBar s;
    s.editLine();
    ASSERT_EQ(s.bar->frame().height(), 46 + kKeyboard);

    s.tapFaceButton();
    EXPECT_TRUE(s.bar->faceButton()->isSelected());
    EXPECT_FALSE(s.bar->inputTextView()->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // 200 is the face keyboard's height.
    EXPECT_EQ(s.bar->frame().height(), 46 + 200) << "the row over the face keyboard";
    EXPECT_EQ(s.bar->frame().maxY(), s.bottom);
    // The face keyboard becomes the bar's bottom view, right under the 46-point row.
    EXPECT_EQ(s.bar->activityButtomView(), s.bar->faceView());
    EXPECT_EQ(s.bar->faceView()->frame().y(), 46);
    // Giving up the keyboard is reported to the delegate once.
    EXPECT_EQ(s.delegate->responder, QStringList{QStringLiteral("resign")});

    s.tapFaceButton();
    EXPECT_FALSE(s.bar->faceButton()->isSelected());
    EXPECT_TRUE(s.bar->inputTextView()->isFirstResponder());
    EXPECT_EQ(s.bar->frame().height(), 46 + kKeyboard) << "the keyboard rises and the face keyboard goes";
    EXPECT_EQ(s.bar->activityButtomView(), nullptr);
    // The face keyboard is taken out of the view hierarchy, not just hidden.
    EXPECT_EQ(s.bar->faceView()->superview(), nullptr);

    // Once the face button was used, the keyboard sliding away leaves the bar where it is; ending the
    // bar's editing brings it back to its row.
    s.app.view().endEditing(true);
    s.app.settle();
    EXPECT_EQ(s.bar->frame().height(), 46 + kKeyboard);
    s.bar->endEditing(true);
    EXPECT_EQ(s.bar->frame().height(), 46);
    EXPECT_EQ(s.bar->frame().maxY(), s.bottom);
    EXPECT_EQ(s.delegate->editing.back(), false);
}

TEST(InputBar, AFacePickedGoesInAsItsNameAtTheCaret) {
    DetailBar s;
    s.editLine();
    s.tapFaceButton();
    s.tapFace(2);
    EXPECT_EQ(s.line(), QStringLiteral("[大笑]"));
    // Face 2's name is 4 units, so the caret ends at 4.
    EXPECT_EQ(s.bar->inputTextView()->selectedRange(), (ui::TextRange{4, 0}));

    s.bar->inputTextView()->setText(QStringLiteral("今天好"));
    // The selection {1, 1} covers "天". The name replaces it, and the caret lands at 1 + 4 = 5.
    s.bar->inputTextView()->setSelectedRange({1, 1});
    s.tapFace(1);
    EXPECT_EQ(s.line(), QStringLiteral("今[微笑]好")) << "the selection is replaced";
    EXPECT_EQ(s.bar->inputTextView()->selectedRange(), (ui::TextRange{5, 0}));
    EXPECT_EQ(s.delegate->changed.back(), QStringLiteral("今[微笑]好"));
    // The send button is enabled, since the line is no longer empty.
    EXPECT_TRUE(s.bar->faceView()->facialView()->sectionBar()->sendButton()->isEnabled());
}

struct FaceDelete {
    const char* why;
    QString text;
    ui::TextRange selection;
    QString left;
};

// Each case removes whatever lies just before the caret. In "好[微笑]", caret 5 takes the whole name.
// In "abc", caret 1 takes "a". In "a😀b", caret 3 takes both emoji units, and {4, 2} takes only
// "ab". Caret 0 leaves the line unchanged.
TEST(InputBar, TheFaceKeyboardsDeleteTakesAFaceNameOrOneCodePointBeforeTheCaret) {
    const FaceDelete cases[] = {
        {"a face name before the caret", QStringLiteral("好[微笑]"), {5, 0}, QStringLiteral("好")},
        {"the character before the caret, not the line's last",
         QStringLiteral("abc"),
         {1, 0},
         QStringLiteral("bc")},
        {"both halves of an emoji outside the BMP", QStringLiteral("a😀b"), {3, 0}, QStringLiteral("ab")},
        {"a selection", QStringLiteral("[微笑]abc"), {4, 2}, QStringLiteral("[微笑]c")},
        {"nothing at the start", QStringLiteral("abc"), {0, 0}, QStringLiteral("abc")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DetailBar s;
        // The face keyboard is opened before the text is set, so the delete tap hits a keyboard
        // already shown.
        s.tapFaceButton();
        s.bar->inputTextView()->setText(c.text);
        s.bar->inputTextView()->setSelectedRange(c.selection);
        s.tapDelete();
        EXPECT_EQ(s.line(), c.left);
    }
}

class InputBarWithoutTables : public TestBundle {};

TEST_F(InputBarWithoutTables, APickedFaceStaysACodeAndIsSentAsOne) {
    // With no tables, a picked face cannot be named, so it stays "[#&3]" in the line and is sent
    // unchanged.
    useBundle(Tables::None);
    DetailBar s;
    s.tapFaceButton();
    s.tapFace(3);
    EXPECT_EQ(s.line(), QStringLiteral("[#&3]"));
    s.app.driver.tap(*s.bar->faceView()->facialView()->sectionBar()->sendButton());
    EXPECT_EQ(s.delegate->sent, QStringList{QStringLiteral("[#&3]")});
}

}  // namespace

namespace {

// Real key events through the desk: the composition, the Delete and Backspace keys, and Return.
TEST(InputBarAtADesk, BackspaceTakesAFaceNameDeleteTheNextCharacterAndComposedTextGoesInOnItsCommit) {
    DetailBar s;
    desk::Desk desk(s.app.window);
    s.editLine();
    desk.type(QStringLiteral("ab["));
    desk.compose(QStringLiteral("weixiao"), 7);
    // The pinyin still being composed is not yet part of the line.
    EXPECT_EQ(s.line(), QStringLiteral("ab[")) << "text being composed is not yet the line's";
    // The commit puts "微笑" into the line, and only then do the brackets around it close a face
    // name.
    desk.compose(QString(), 0, QStringLiteral("微笑"));
    desk.type(QStringLiteral("]x"));
    EXPECT_EQ(s.line(), QStringLiteral("ab[微笑]x"));
    EXPECT_EQ(s.delegate->changed.back(), QStringLiteral("ab[微笑]x"));

    // Moving left puts the caret before "x", so Delete removes the "x" after it.
    desk.press(QKeySequence::MoveToPreviousChar);
    desk.press(QKeySequence::Delete);
    EXPECT_EQ(s.line(), QStringLiteral("ab[微笑]"))
        << "Delete takes what follows the caret, not the face before it";
    // Backspace right after "]" removes the whole "[微笑]".
    desk.key(Qt::Key_Backspace);
    EXPECT_EQ(s.line(), QStringLiteral("ab"));
    desk.key(Qt::Key_Return);
    EXPECT_EQ(s.delegate->sent, QStringList{QStringLiteral("ab")});
}

}  // namespace
