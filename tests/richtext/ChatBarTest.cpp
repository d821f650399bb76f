// The chat input bar docked at the bottom of a chat screen: its three buttons and the panels they
// open, the caret kept out of face names, the line's keys, and the record button's events on the
// virtual clock. The chat screens are named as the ones the bar follows the keyboard on.
#include "ScreenFixture.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "richtext/chat/FennChatBarMoreView.h"
#include "richtext/chat/FennMessageToolBar.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

using namespace richtext_test;

namespace richtext_test {
// A one-to-one chat, on which the bar follows the keyboard.
class PrivateChatViewController : public CommonViewController {};
}  // namespace richtext_test

namespace {

// Keyboard height the bar adds to its 46-point line when it follows the keyboard; expected heights
// below are sums such as 46 + kKeyboard.
constexpr double kKeyboard = ui::Keyboard::kDefaultHeight;

// Everything the chat bar tells its delegate besides what the input bars share; the overlay goes on
// screen when a recording starts, as a chat screen puts it there.
struct ChatRecorder : BarRecorder {
    // Recording events in order, one word each: start, finish, cancel, outside or inside. The
    // record tests compare the whole list.
    QStringList events;
    // One entry per didStyleChangeToRecord call, in call order; true means the bar switched into
    // record mode.
    std::vector<bool> recordMode;
    // Must be set before a recording starts, because the start handler adds the overlay to this
    // view.
    ui::View* screen = nullptr;
    // The view passed with start. Every later event must name this same view, which note checks.
    ui::View* overlay = nullptr;

    // Gets "will" and "did", in that order, each time the line begins editing. The mention test
    // reads it to count begin-editing notices.
    QStringList begins;

    void inputTextViewWillBeginEditing(DornMessageTextView&) override { begins << QStringLiteral("will"); }
    void inputTextViewDidBeginEditing(DornMessageTextView&) override { begins << QStringLiteral("did"); }
    void didStyleChangeToRecord(bool on) override { recordMode.push_back(on); }
    void didStartRecordingVoiceAction(ui::View& view) override {
        events << QStringLiteral("start");
        overlay = &view;
        // shared_from_this requires that a shared_ptr already owns the overlay. It stays on the
        // screen until the bar takes it off.
        screen->addSubview(view.shared_from_this());
    }
    void didFinishRecoingVoiceAction(ui::View& view) override { note("finish", view); }
    void didCancelRecordingVoiceAction(ui::View& view) override { note("cancel", view); }
    void didDragOutsideAction(ui::View& view) override { note("outside", view); }
    void didDragInsideAction(ui::View& view) override { note("inside", view); }
    // Records the event and checks that the bar passes the overlay it passed on start. Before any
    // start, overlay is null, so an event arriving then fails the check.
    void note(const char* event, ui::View& view) {
        events << QString::fromLatin1(event);
        EXPECT_EQ(&view, overlay) << event << " names the overlay";
    }
};

// Builds a pushed screen with a 46-point bar along its bottom edge. bottom keeps that lower edge,
// and later frames must keep it because the bar grows upwards.
struct ChatBar {
    AppScreen app;
    std::shared_ptr<ChatRecorder> delegate = std::make_shared<ChatRecorder>();
    std::shared_ptr<FennMessageToolBar> bar;
    double bottom = 0;

    using Make = std::function<std::shared_ptr<FennMessageToolBar>(ui::Rect)>;

    // The default screen is a PrivateChatViewController, the kind the bar follows the keyboard on.
    // make lets a test put a subclass such as MentionBar in place of the plain bar.
    explicit ChatBar(
        std::shared_ptr<ui::ViewController> screen = std::make_shared<PrivateChatViewController>(),
        bool isGroup = false, const Make& make = FennMessageToolBar::initWithFrame)
        : app(std::move(screen), Shown::Pushed) {
        const double w = app.view().bounds().width(), h = app.view().bounds().height();
        // The bar is 46 tall and flush with the view's bottom, so its maxY equals the view's
        // height.
        bar = make({0, h - 46, w, 46});
        bar->setIsGroup(isGroup);
        bar->setDelegate(delegate);
        // Set before any press, so a recording started later finds a screen to hold the overlay.
        delegate->screen = &app.view();
        app.view().addSubview(bar);
        bottom = bar->frame().maxY();
    }

    QString line() const { return bar->inputTextView()->text(); }
    // Settles after the tap so that animations and keyboard moves have ended before the test reads
    // frames.
    void press(const std::shared_ptr<ui::Button>& button) {
        app.driver.tap(*button);
        app.settle();
    }
    void editLine() {
        app.driver.tap(*bar->inputTextView());
        app.settle();
    }
    // Which of style, face and more are selected, as "sfm" with "-" for a deselected one.
    QString selected() const {
        return QString(bar->styleChangeButton()->isSelected() ? u's' : u'-') +
               (bar->faceButton()->isSelected() ? u'f' : u'-') +
               (bar->moreButton()->isSelected() ? u'm' : u'-');
    }
    // Compares the shown bottom view with faceView and moreView. It returns "none" when nothing is
    // shown and "other" for any other view.
    QString panel() const {
        const auto& shown = bar->activityButtomView();
        if (!shown) return QStringLiteral("none");
        if (shown == bar->faceView()) return QStringLiteral("faces");
        if (shown == bar->moreView()) return QStringLiteral("more");
        return QStringLiteral("other");
    }
    // Window point at the record button's centre, shifted by dx and dy. The record test uses dy =
    // −120 to land outside the button and dx = 10 to stay inside.
    ui::Point recordButtonPoint(double dx = 0, double dy = 0) const {
        const ui::Rect b = bar->recordButton()->bounds();
        return bar->recordButton()->convertPointToWindow({b.width() / 2 + dx, b.height() / 2 + dy});
    }
    void touch(ui::Touch::Phase phase, ui::Point at) { app.window->sendTouch(phase, at); }
};

// One row of the exclusion table: buttons pressed by index (0 style, 1 face, 2 more), then the
// expected selected() string, panel, bar height and whether the record button shows.
struct Presses {
    const char* why;
    std::vector<int> tags;  // pressed in turn
    QString selected;
    QString panel;
    double height;
    bool recordShown;
};

TEST(ChatBar, ItsButtonsExcludeEachOtherAndEachOpensItsOwnPanel) {
    // Heights: 46 for the line alone, 46 + kKeyboard while typing, 246 with the faces (46 + 200)
    // and 136 with the one-to-one more panel (46 + 90).
    const Presses cases[] = {
        {"style: record mode, the keyboard's space closed", {0}, "s--", "none", 46, true},
        {"style twice: typing again, over the keyboard", {0, 0}, "---", "none", 46 + kKeyboard, false},
        {"face", {1}, "-f-", "faces", 246, false},
        {"more", {2}, "--m", "more", 136, false},
        {"face after record mode", {0, 1}, "-f-", "faces", 246, false},
        {"more after the faces", {1, 2}, "--m", "more", 136, false},
        {"faces after more", {2, 1}, "-f-", "faces", 246, false},
        {"record mode after more", {2, 0}, "s--", "none", 46, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ChatBar s;
        // The line starts out editing and holding text, so the record-mode rows can check that the
        // text is cleared and the keyboard dismissed.
        s.app.driver.tap(*s.bar->inputTextView());
        s.app.driver.type(QStringLiteral("刚到的邮票[微笑]"));
        for (int tag : c.tags) {
            // Fetched on every press so each tap uses the bar's current button objects.
            const std::shared_ptr<ui::Button> buttons[] = {s.bar->styleChangeButton(), s.bar->faceButton(),
                                                           s.bar->moreButton()};
            s.app.driver.tap(*buttons[tag]);
            // Checked before settling, so the exclusion must hold as soon as the tap is handled,
            // not only after animations end.
            EXPECT_GE(s.selected().count(u'-'), 2) << "at most one button is selected after any press";
            s.app.settle();
        }
        EXPECT_EQ(s.selected(), c.selected);
        EXPECT_EQ(s.panel(), c.panel);
        EXPECT_EQ(s.bar->frame().height(), c.height);
        EXPECT_EQ(s.bar->frame().maxY(), s.bottom) << "the bar grows upwards";
        EXPECT_EQ(s.bar->recordButton()->isHidden(), !c.recordShown);
        EXPECT_EQ(s.bar->inputTextView()->isHidden(), c.recordShown);
        // Only record mode hides the line, so only those rows check the emptied line, the lost
        // first responder and the delegate's notice.
        if (c.recordShown) {
            EXPECT_EQ(s.line(), QString()) << "record mode empties the line";
            EXPECT_FALSE(s.bar->inputTextView()->isFirstResponder());
            EXPECT_EQ(s.delegate->recordMode.back(), true);
        }
    }
}

TEST(ChatBar, TheButtonsAnimateTheirEndStatesOverAFifthOfASecond) {
    ChatBar s;
    // Cleared so the search below sees only animations started by this press.
    ui::Animation::clearRecords();
    // Pressed without a finger, so that no time passes before the clock is read.
    s.bar->styleChangeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    std::shared_ptr<ui::AnimationRecord> swap;
    // Takes the record whose duration is 0.2 s; if several match, the last one wins.
    for (const auto& record : ui::Animation::records())
        if (record->duration == 0.2) swap = record;
    ASSERT_TRUE(swap) << "the record button and the line trade places in an animation of 0.2 s";
    EXPECT_FALSE(s.bar->recordButton()->isHidden()) << "the end state holds at once";
    EXPECT_TRUE(s.bar->inputTextView()->isHidden());
    // 0.19 s is just short of the 0.2 s animation. The next 0.02 s brings the clock to 0.21, past
    // its end.
    testing_support::advance(platform::Seconds(0.19));
    EXPECT_FALSE(swap->completed);
    testing_support::advance(platform::Seconds(0.02));
    EXPECT_TRUE(swap->completed);
    EXPECT_EQ(s.delegate->recordMode, std::vector<bool>{true});
}

TEST(ChatBar, TheFaceButtonTwiceBringsTheKeyboardBack) {
    ChatBar s;
    s.editLine();
    // ASSERT, because the heights checked below assume the bar followed the keyboard.
    ASSERT_EQ(s.bar->frame().height(), 46 + kKeyboard) << "a chat screen the bar follows the keyboard on";

    s.press(s.bar->faceButton());
    EXPECT_EQ(s.selected(), "-f-");
    EXPECT_FALSE(s.bar->inputTextView()->isFirstResponder());
    EXPECT_EQ(s.bar->frame().height(), 46 + 200) << "the faces take the keyboard's place";

    // The second press hands the line its keyboard back, so the faces' 200 points give way to
    // kKeyboard.
    s.press(s.bar->faceButton());
    EXPECT_EQ(s.selected(), "---");
    EXPECT_TRUE(s.bar->inputTextView()->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(s.panel(), "none") << "the rising keyboard takes the faces away";
    EXPECT_EQ(s.bar->frame().height(), 46 + kKeyboard);
    EXPECT_EQ(s.bar->frame().maxY(), s.bottom);
}

TEST(ChatBar, OnAScreenItDoesNotKnowItLeavesTheKeyboardAlone) {
    // A plain CommonViewController is not one of the chat screens. The face panel still opens, but
    // the bar ignores the returning keyboard and keeps 246.
    ChatBar s(std::make_shared<CommonViewController>());
    s.press(s.bar->faceButton());
    EXPECT_EQ(s.bar->frame().height(), 246);
    s.press(s.bar->faceButton());
    EXPECT_TRUE(s.bar->inputTextView()->isFirstResponder()) << "the keyboard is back";
    EXPECT_EQ(s.bar->frame().height(), 246) << "but the bar does not follow it: the faces stay";
    // The bar's stored keyboard notification carries a 0.25 s animation duration.
    EXPECT_EQ(s.bar->keyboardNotificationDict().value(ui::kKeyboardAnimationDurationUserInfoKey).toDouble(),
              0.25);
}

TEST(ChatBar, AGroupChatsAttachmentPanelHasTwoRows) {
    // A group chat's more panel is 180 tall, twice the one-to-one 90, so the bar becomes 46 + 180
    // = 226.
    ChatBar s(std::make_shared<PrivateChatViewController>(), true);
    s.press(s.bar->moreButton());
    EXPECT_EQ(s.bar->frame().height(), 46 + 180);
    auto panel = std::dynamic_pointer_cast<FennChatBarMoreView>(s.bar->moreView());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->pageControl()) << "nine buttons on two pages";
    // Inside the bar, the panel starts right below the 46-point line.
    EXPECT_EQ(panel->frame().y(), 46);
}

struct Snap {
    // The range set on the line, and the range the line reports back after snapping.
    ui::TextRange selection;
    ui::TextRange snapped;
};

TEST(ChatBar, TheCaretNeverStandsInsideAFaceName) {
    ChatBar s;
    s.editLine();
    // Offsets in "a[ab]c": a 0, [ 1, a 2, b 3, ] 4, c 5. The face name covers 1 up to 5.
    s.app.driver.type(QStringLiteral("a[ab]c"));
    // Only the location decides: {0, 3} ends inside the name yet stays, while {3, 2} starts inside
    // and becomes the caret {1, 0}.
    const Snap cases[] = {
        {{2, 0}, {1, 0}}, {{3, 0}, {1, 0}}, {{4, 0}, {1, 0}},  // inside the word: to its start
        {{1, 0}, {1, 0}}, {{5, 0}, {5, 0}},                    // before the "[" or after the "]": stays
        {{3, 2}, {1, 0}},                                      // a selection from inside collapses
        {{0, 3}, {0, 3}},                                      // one from outside stays
    };
    for (const auto& c : cases) {
        // Each case overwrites the previous case's selection whole, so the cases do not depend on
        // each other.
        s.bar->inputTextView()->setSelectedRange(c.selection);
        EXPECT_EQ(s.bar->inputTextView()->selectedRange(), c.snapped)
            << c.selection.location << "+" << c.selection.length;
    }
}

struct Key {
    // One deletion case: the text typed, the selection set before the key, which key is used, and
    // the text left.
    const char* why;
    QString text;
    ui::TextRange selection;
    enum { Backspace, Cut, FaceDelete } key;
    QString left;
};

TEST(ChatBar, DeletingTakesAFaceNameWholeASelectionAsItIsAndNeverHalfACharacter) {
    // Offsets count UTF-16 units. In "好[微笑]" the name runs from 1 to 5, so Backspace at 5 removes
    // all four units. In "a😀b" the emoji fills units 1 and 2, so a caret at 3 deletes both.
    const Key cases[] = {
        {"Backspace after a face name",
         QStringLiteral("好[微笑]"),
         {5, 0},
         Key::Backspace,
         QStringLiteral("好")},
        {"Backspace with a selection after a face name",
         QStringLiteral("[微笑]ab"),
         {4, 2},
         Key::Backspace,
         QStringLiteral("[微笑]")},
        {"cut with a selection after a face name",
         QStringLiteral("[微笑]ab"),
         {4, 2},
         Key::Cut,
         QStringLiteral("[微笑]")},
        {"the faces' delete after a face name",
         QStringLiteral("a[微笑]"),
         {5, 0},
         Key::FaceDelete,
         QStringLiteral("a")},
        {"the faces' delete takes the character before the caret, not the last",
         QStringLiteral("abc"),
         {1, 0},
         Key::FaceDelete,
         QStringLiteral("bc")},
        {"the faces' delete takes both halves of an emoji",
         QStringLiteral("a😀b"),
         {3, 0},
         Key::FaceDelete,
         QStringLiteral("ab")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ChatBar s;
        s.editLine();
        s.app.driver.type(c.text);
        if (c.key == Key::FaceDelete) {
            // The face panel must be open for its delete key to exist. The selection is set after
            // opening, so it is the one in force when the key is tapped.
            s.press(s.bar->faceButton());
            s.bar->inputTextView()->setSelectedRange(c.selection);
            // nullopt taps the panel's delete key instead of a face.
            tapFaceKeyboard(s.app.driver, *s.bar, std::nullopt);
        } else {
            s.bar->inputTextView()->setSelectedRange(c.selection);
            if (c.key == Key::Cut)
                s.app.driver.cut();
            else
                s.app.driver.backspace();
        }
        EXPECT_EQ(s.line(), c.left);
    }
}

TEST(ChatBar, ReturnSendsTheLineWithFaceCodesAndAnEmptyLineSendsNothing) {
    ChatBar s;
    s.editLine();
    // Return on an empty line sends nothing and inserts no line break.
    s.app.driver.pressReturn();
    EXPECT_TRUE(s.delegate->sent.isEmpty());
    EXPECT_EQ(s.line(), QString()) << "Return puts no line break in";

    s.press(s.bar->faceButton());
    // Index 1 picks a face. The line shows its bracketed name, and the sent text carries the code
    // [#&1] in its place.
    tapFaceKeyboard(s.app.driver, *s.bar, 1);
    EXPECT_EQ(s.line(), QStringLiteral("[微笑]")) << "a picked face goes in as its name";
    // Picking a face left the line without the keyboard, so it is made first responder again
    // before typing.
    s.bar->inputTextView()->becomeFirstResponder();
    s.app.driver.type(QStringLiteral("收到了"));
    s.app.driver.pressReturn();
    // The name became [#&1], the typed text is sent unchanged, and the line is emptied after
    // sending.
    EXPECT_EQ(s.delegate->sent, QStringList{QStringLiteral("[#&1]收到了")});
    EXPECT_EQ(s.line(), QString());
}

TEST(ChatBar, TheRecordButtonTellsTheOverlayAndTheDelegateAndRestsASecondAfterARecording) {
    ChatBar s;
    // The record button only shows and takes touches in record mode.
    s.press(s.bar->styleChangeButton());
    auto overlay = std::dynamic_pointer_cast<FennRecordView>(s.bar->recordView());
    ASSERT_TRUE(overlay);
    // Name of the picture the overlay shows, read after each move.
    auto image = [&] { return overlay->recordAnimationView()->image().name(); };

    // Touch down starts the recording, and ChatRecorder puts the overlay on the screen.
    s.touch(ui::Touch::Phase::Began, s.recordButtonPoint());
    EXPECT_EQ(s.delegate->events, QStringList{"start"});
    EXPECT_EQ(overlay->superview(), &s.app.view()) << "the screen shows the overlay";
    EXPECT_EQ(s.bar->recordButton()->currentTitle(), "松开发送");
    // 120 points above the centre is outside the button. The delegate hears "outside" and the
    // overlay switches to its cancel picture.
    s.touch(ui::Touch::Phase::Moved, s.recordButtonPoint(0, -120));
    EXPECT_EQ(image(), "NewVoiceFeedbackCancle") << "letting go here would cancel";
    // Back inside, 10 points right of centre, the picture returns to the lowest loudness step.
    s.touch(ui::Touch::Phase::Moved, s.recordButtonPoint(10, 0));
    EXPECT_EQ(image(), "NewVoiceFeedback001");
    s.touch(ui::Touch::Phase::Ended, s.recordButtonPoint(10, 0));
    EXPECT_EQ(s.delegate->events, (QStringList{"start", "outside", "inside", "finish"}));
    EXPECT_EQ(overlay->superview(), nullptr) << "the bar takes the overlay off screen";

    // After a finished recording the button stays disabled for exactly one second: still off at
    // 0.99 s, on again at 1.00 s.
    EXPECT_FALSE(s.bar->recordButton()->isEnabled());
    testing_support::advance(platform::Seconds(0.99));
    EXPECT_FALSE(s.bar->recordButton()->isEnabled()) << "no new recording at once";
    testing_support::advance(platform::Seconds(0.01));
    EXPECT_TRUE(s.bar->recordButton()->isEnabled()) << "a second later it takes the next one";

    // Let go outside: the recording is cancelled; so is a touch the system cancels, with a line in
    // the console.
    s.delegate->events.clear();
    // Letting go 120 points up, outside, gives start, outside, cancel, and the button is not
    // disabled.
    s.touch(ui::Touch::Phase::Began, s.recordButtonPoint());
    s.touch(ui::Touch::Phase::Moved, s.recordButtonPoint(0, -120));
    s.touch(ui::Touch::Phase::Ended, s.recordButtonPoint(0, -120));
    EXPECT_EQ(s.delegate->events, (QStringList{"start", "outside", "cancel"}));
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_TRUE(s.bar->recordButton()->isEnabled()) << "only a finished recording rests the button";

    QStringList console;
    // Catches the console line written when the system cancels the touch. The sink is reset
    // afterwards so later code does not write into this local list.
    platform::setLogSink([&](const QString& line) { console << line; });
    s.delegate->events.clear();
    s.touch(ui::Touch::Phase::Began, s.recordButtonPoint());
    // A Cancelled phase ends the recording as a cancel, just like letting go outside.
    s.touch(ui::Touch::Phase::Cancelled, s.recordButtonPoint());
    platform::setLogSink({});
    EXPECT_EQ(s.delegate->events, (QStringList{"start", "cancel"}));
    EXPECT_TRUE(console.contains(QStringLiteral("取消录音事件")));
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST(ChatBar, CancellingARecordingTellsOnlyTheOverlay) {
    ChatBar s;
    s.press(s.bar->styleChangeButton());
    s.touch(ui::Touch::Phase::Began, s.recordButtonPoint());
    ASSERT_TRUE(s.bar->recordView()->superview());
    // Takes the overlay off screen without telling the delegate anything beyond the start it
    // already heard.
    s.bar->cancelTouchRecord();
    EXPECT_EQ(s.bar->recordView()->superview(), nullptr);
    EXPECT_EQ(s.delegate->events, QStringList{"start"});
}

// --- mentions ------------------------------------------------------------------------------------

struct Mention {
    const char* why;
    QString text;
    ui::TextRange selection;
    // Whether the line is still first responder when the mention comes. false opens the faces
    // first, which takes the keyboard away.
    bool editing;
    QString line;
    // Expected caret position, just past the inserted "@".
    int caret;
};

TEST(ChatBar, AMentionPutsAnAtInPlaceOfTheSelectionAndTheLineBeginsEditing) {
    // "abc" with {1, 1} loses the "b" to "@" and gets the caret at 2. A caret at 4 after "[微笑]"
    // gains "@" at 4 and moves to 5.
    const Mention cases[] = {
        {"a selection", QStringLiteral("abc"), {1, 1}, true, QStringLiteral("a@c"), 2},
        {"a caret after a face name", QStringLiteral("[微笑]"), {4, 0}, true, QStringLiteral("[微笑]@"), 5},
        {"the faces open, the line not editing",
         QStringLiteral("ab"),
         {0, 0},
         false,
         QStringLiteral("@ab"),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ChatBar s;
        s.editLine();
        s.app.driver.type(c.text);
        // Opening the faces takes first responder from the line, so this case reports "will" as
        // well as "did".
        if (!c.editing) s.press(s.bar->faceButton());
        s.bar->inputTextView()->setSelectedRange(c.selection);
        // Cleared after setup so only the begin-editing caused by the mention is counted.
        s.delegate->begins.clear();
        s.bar->cancelAtFriend();
        s.app.settle();
        EXPECT_EQ(s.line(), c.line);
        EXPECT_EQ(s.bar->inputTextView()->selectedRange(), (ui::TextRange{c.caret, 0}));
        EXPECT_TRUE(s.bar->inputTextView()->isFirstResponder());
        EXPECT_EQ(s.delegate->begins, c.editing ? QStringList{"did"} : (QStringList{"will", "did"}))
            << "the delegate hears the line begin editing once";
        // After the mention no button is selected, including a face button that was on.
        EXPECT_EQ(s.selected(), "---");
    }
}

TEST(ChatBar, ARangeIsReadFromLocationCommaLength) {
    // Spaces around numbers are ignored, and a missing length reads as 0. Empty or non-numeric
    // text gives {0, 0}. A negative location becomes 0 while the length is kept.
    const std::pair<QString, ui::TextRange> cases[] = {
        {"3,5", {3, 5}}, {" 12, 4", {12, 4}}, {"7", {7, 0}}, {"", {0, 0}}, {"a,b", {0, 0}}, {"-2,3", {0, 3}},
    };
    for (const auto& [text, range] : cases)
        EXPECT_EQ(FennMessageToolBar::rangeFromString(text), range) << text.toStdString();
}

// A bar that a chat screen with mentions would make: it hears the friends handed on and takes a
// mention on the delete key when told to.
class MentionBar : public FennMessageToolBar {
  public:
    using FennMessageToolBar::FennMessageToolBar;
    // Has ChatBar::Make's signature. It builds a MentionBar and calls setUp before ChatBar takes
    // it as the bar.
    static std::shared_ptr<FennMessageToolBar> make(ui::Rect frame) {
        auto bar = std::make_shared<MentionBar>(frame);
        bar->setUp();
        return bar;
    }
    // Each list passed to selectTwitterFriends, in call order.
    std::vector<std::vector<std::shared_ptr<VeskFriendInfo>>> handed;
    // What deleteAtFriend answers; true means a mention took the key and the line is left
    // untouched.
    bool takesMention = false;
    // Count of deleteAtFriend calls; each delete key press should make exactly one.
    int deletes = 0;

    void selectTwitterFriends(const std::vector<std::shared_ptr<VeskFriendInfo>>& friends) override {
        handed.push_back(friends);
    }
    bool deleteAtFriend() override {
        ++deletes;
        return takesMention;
    }
};

TEST(ChatBar, AFriendAddedIsHandedOnAloneAndThePickersOfTheBarItselfDoNothing) {
    ChatBar s(std::make_shared<PrivateChatViewController>(), false, MentionBar::make);
    auto& bar = static_cast<MentionBar&>(*s.bar);
    const auto friendInfo = std::make_shared<VeskFriendInfo>();
    // addAtFriend forwards the single friend as a one-element list to selectTwitterFriends.
    bar.addAtFriend(friendInfo);
    ASSERT_EQ(bar.handed.size(), 1u);
    EXPECT_EQ(bar.handed[0], std::vector<std::shared_ptr<VeskFriendInfo>>{friendInfo});

    // On a plain FennMessageToolBar, adding a friend and pushing the picker leave the line and
    // navigation unchanged and present nothing.
    ChatBar plain;
    plain.editLine();
    plain.app.driver.type(QStringLiteral("好"));
    // Snapshot taken before the calls, so any push they made would show up as a difference.
    const QStringList stack = plain.app.driver.navigationStack();
    plain.bar->addAtFriend(friendInfo);
    plain.bar->pushSelectAtFriendViewController();
    plain.app.settle();
    EXPECT_EQ(plain.line(), QStringLiteral("好"));
    EXPECT_EQ(plain.app.driver.navigationStack(), stack);
    EXPECT_TRUE(plain.app.driver.presentedControllers().empty());

    // What the chat screen keeps on the bar.
    const auto group = std::make_shared<VeskGroupInfo>();
    // Plain setters and getters; each value set is read back unchanged.
    plain.bar->setGroupInfo(group);
    plain.bar->setFriendInfo(friendInfo);
    plain.bar->setIsRecord(true);
    EXPECT_EQ(plain.bar->groupInfo(), group);
    EXPECT_EQ(plain.bar->friendInfo(), friendInfo);
    EXPECT_TRUE(plain.bar->isRecord());
}

struct MentionDelete {
    const char* why;
    bool faceKey;
    bool takesMention;
    QString left;
};

TEST(ChatBar, TheDeleteKeyTriesAMentionFirstAndGoesOnToTheFaceNamesWhenThereIsNone) {
    // Each row types "好[微笑]" and presses one delete key. Without a mention the whole face name
    // goes, leaving "好"; with one the line is unchanged.
    const MentionDelete cases[] = {
        {"Backspace, no mention", false, false, QStringLiteral("好")},
        {"Backspace, a mention taken", false, true, QStringLiteral("好[微笑]")},
        {"the faces' delete, no mention", true, false, QStringLiteral("好")},
        {"the faces' delete, a mention taken", true, true, QStringLiteral("好[微笑]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ChatBar s(std::make_shared<PrivateChatViewController>(), false, MentionBar::make);
        auto& bar = static_cast<MentionBar&>(*s.bar);
        bar.takesMention = c.takesMention;
        s.editLine();
        s.app.driver.type(QStringLiteral("好[微笑]"));
        if (c.faceKey) {
            s.press(s.bar->faceButton());
            tapFaceKeyboard(s.app.driver, *s.bar, std::nullopt);
        } else {
            s.app.driver.backspace();
        }
        // Exactly one mention query per press, for Backspace and for the faces' delete key alike.
        EXPECT_EQ(bar.deletes, 1);
        EXPECT_EQ(s.line(), c.left);
    }
}

}  // namespace
