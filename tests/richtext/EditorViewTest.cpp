// The composers' editor: its placeholder, faces picked into the large text view at its caret, the
// hidden line that never falls out of step, and the height handshake with its bar.
#include "ScreenFixture.h"

#include "richtext/RichEditView.h"

#include <gtest/gtest.h>

using namespace richtext_test;

namespace {

struct SendRecorder : RichEditViewDelegate {
    QStringList sent;
    void sendEncodeEmojiText(const QString& text) override { sent << text; }
};

// The post composer as it sets the editor up when its view loads: presented, the editor at the top
// of its view and the bar docked at the bottom of the screen.
struct Composer {
    // editor must stay declared before app: members are built in declaration order, and the load
    // callback assigns editor while app is constructed, so an editor declared after app would be
    // reset to null once app's constructor returned.
    std::shared_ptr<RichEditView> editor;
    AppScreen app;

    // The lambda captures this, so the view-load callback writes into this Composer's editor. The
    // tests read editor right after construction, so the view has loaded by the time the
    // constructor finishes.
    explicit Composer(bool showSendButton = false)
        : app(std::make_shared<AddDynamicViewController>([this, showSendButton](ui::View& view) {
                  editor = RichEditView::initWithRichEditFrame({0, 0, 320, 200}, true);
                  // The size 15 applies to both the placeholder label and the text view; the
                  // placeholder test checks both point sizes.
                  editor->setInputTextFontSize(15, QStringLiteral("发表点什么..."));
                  // The flag is inverted: the default showSendButton of false hides the bar's send
                  // button.
                  editor->editToolBar()->setHiddenSendButton(!showSendButton);
                  view.addSubview(editor);
                  // The bar is added as a sibling of the editor in the composer's view, not inside
                  // the editor, so its frame is laid out in the composer view's coordinates.
                  view.addSubview(editor->editToolBar());
              }),
              Shown::Presented) {}
    ui::TextView& text() const { return *editor->textView(); }
    RichEditToolBar& bar() const { return *editor->editToolBar(); }
    // The bar's own input line stays hidden in the composer, and tests compare it with the large
    // text view to prove the two hold the same text.
    QString line() const { return bar().inputTextView()->text(); }
    // settle lets the keyboard animation finish so the frame checks that follow see the final
    // heights.
    void edit() {
        app.driver.tap(text());
        app.settle();
    }
    void openFaces() {
        app.driver.tap(*bar().faceButton());
        app.settle();
    }
    // tag is the face's number on the keyboard. In these tests 1 yields the name "[微笑]" and 2
    // yields "[大笑]".
    void tapFace(int tag) { tapFaceKeyboard(app.driver, bar(), tag); }
};

// The hint must follow both committed and composed text: hidden by a typed character, shown after
// backspace, hidden by marked text, shown when the marking is dropped, and hidden by setText.
TEST(EditorView, ThePlaceholderShowsExactlyWhileTheTextIsEmptyAndNothingIsComposed) {
    Composer c;
    const auto& hint = c.editor->placeHolderLabel();
    EXPECT_EQ(hint->text(), QStringLiteral("发表点什么..."));
    EXPECT_EQ(hint->font().pointSize(), 15);
    EXPECT_EQ(c.text().font().pointSize(), 15);
    EXPECT_FALSE(hint->isHidden());
    c.edit();
    c.app.driver.type(QStringLiteral("好"));
    EXPECT_TRUE(hint->isHidden());
    c.app.driver.backspace();
    EXPECT_FALSE(hint->isHidden());
    // Text an input method composes covers it as typed text does, until it is dropped.
    c.app.driver.window()->sendMarkedText(QStringLiteral("hao"), 3);
    EXPECT_TRUE(hint->isHidden()) << "under the text being composed";
    // An empty marked string ends the composition with nothing committed, so the text is empty
    // again.
    c.app.driver.window()->sendMarkedText(QString(), 0);
    EXPECT_FALSE(hint->isHidden());
    // setText skips the typing path, so hiding the hint cannot depend on key events alone.
    c.text().setText(QStringLiteral("回复@藏友："));
    EXPECT_TRUE(hint->isHidden()) << "a text a screen sets hides it too";
}

TEST(EditorView, AFacePickedGoesInAtTheCaretOfTheLargeTextView) {
    Composer c;
    c.edit();
    c.app.driver.type(QStringLiteral("今天收到邮票"));
    // Each CJK character here is one UTF-16 unit, so caret 4 sits between "今天收到" and "邮票".
    c.text().setSelectedRange({4, 0});
    c.openFaces();
    c.tapFace(1);
    EXPECT_EQ(c.text().text(), QStringLiteral("今天收到[微笑]邮票"));
    // The caret moves past the inserted name: 4 + the 4 units of "[微笑]" = 8.
    EXPECT_EQ(c.text().selectedRange(), (ui::TextRange{8, 0}));
    EXPECT_EQ(c.line(), c.text().text()) << "the hidden line and the text view stay equal";
    // The second face goes in at caret 8, directly after the first, not at the end of the text.
    c.tapFace(2);
    EXPECT_EQ(c.text().text(), QStringLiteral("今天收到[微笑][大笑]邮票"));
    EXPECT_TRUE(c.editor->placeHolderLabel()->isHidden());
}

TEST(EditorView, TextAScreenSetsAndASendReachTheHiddenLine) {
    Composer c(/*showSendButton=*/true);
    // A text set by the screen, like a reply prefix, must reach the hidden line too, or the next
    // pick would be inserted into a stale line.
    c.text().setText(QStringLiteral("回复@藏友："));
    EXPECT_EQ(c.line(), QStringLiteral("回复@藏友："));
    c.openFaces();
    c.tapFace(1);
    EXPECT_EQ(c.text().text(), QStringLiteral("回复@藏友：[微笑]")) << "a pick never wipes the text";

    // The forward composer shows the send button but takes no sends: the text stays, and so does the
    // line, so the next face joins it.
    c.app.driver.tap(*c.bar().faceView()->facialView()->sectionBar()->sendButton());
    // With no delegate yet, the send tap leaves both the text and the line untouched.
    EXPECT_EQ(c.text().text(), QStringLiteral("回复@藏友：[微笑]"));
    EXPECT_EQ(c.line(), c.text().text());
    c.tapFace(2);
    EXPECT_EQ(c.text().text(), QStringLiteral("回复@藏友：[微笑][大笑]"));

    // A composer that takes sends gets the text with face codes.
    auto sends = std::make_shared<SendRecorder>();
    // The recorder is owned by the local sends, which keeps it alive while the editor holds it.
    c.editor->setDelegate(sends);
    c.app.driver.tap(*c.bar().faceView()->facialView()->sectionBar()->sendButton());
    // Face names go out as their codes: "[微笑]" becomes "[#&1]" and "[大笑]" becomes "[#&2]"; the
    // rest of the text is sent as typed.
    EXPECT_EQ(sends->sent, QStringList{QStringLiteral("回复@藏友：[#&1][#&2]")});
}

TEST(EditorView, TheTextViewEndsAtTheBarsTopWhereverTheBarIs) {
    Composer c;
    const double screen = c.app.view().bounds().height();
    c.edit();
    // With the keyboard up, the bar is its 46-point row plus the keyboard's height.
    EXPECT_EQ(c.bar().frame().height(), 46 + ui::Keyboard::kDefaultHeight);
    // The editor starts at y 0, so the text view ends at the bar's top exactly when its height is
    // the screen height minus the bar's height.
    EXPECT_EQ(c.text().frame().height(), screen - c.bar().frame().height());

    c.openFaces();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the face button sends the keyboard away";
    // 246 is the 46-point row plus the 200-point face keyboard.
    EXPECT_EQ(c.bar().frame().height(), 246);
    EXPECT_EQ(c.text().frame().height(), screen - 246);

    c.app.driver.tap(c.text());
    c.app.settle();
    EXPECT_FALSE(c.bar().faceButton()->isSelected()) << "a tap into the text deselects the face button";
    EXPECT_EQ(c.bar().activityButtomView(), nullptr)
        << "and the rising keyboard takes the face keyboard away";
    // After the face keyboard gives way to the keyboard, the text view is resized to the new bar
    // height.
    EXPECT_EQ(c.text().frame().height(), screen - c.bar().frame().height());

    // A 300-character text is copied into the hidden line, and the check below requires the bar to
    // keep its face-keyboard height anyway.
    c.text().setText(QString(300, QChar(0x90AE)));
    c.openFaces();
    c.tapFace(1);
    EXPECT_EQ(c.bar().frame().height(), 246) << "the hidden line's length never grows the bar";
}

TEST(EditorView, EscapePutsTheKeyboardAndTheFaceKeyboardAway) {
    Composer c;
    c.edit();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // sendKey returns whether the window handled the key; Escape must be handled.
    EXPECT_TRUE(c.app.driver.window()->sendKey(ui::WindowKey::Escape));
    c.app.settle();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // With the keyboard gone, the bar drops back to its bare 46-point row.
    EXPECT_EQ(c.bar().frame().height(), 46);

    c.openFaces();
    ASSERT_TRUE(c.bar().activityButtomView());
    EXPECT_TRUE(c.app.driver.window()->sendKey(ui::WindowKey::Escape));
    c.app.settle();
    EXPECT_EQ(c.bar().activityButtomView(), nullptr);
    EXPECT_FALSE(c.bar().faceButton()->isSelected());
    EXPECT_EQ(c.bar().frame().height(), 46);
    // With the bar back at its row, the text view takes all of the screen above it.
    EXPECT_EQ(c.text().frame().height(), c.app.view().bounds().height() - 46);
}

// "邮票" is 2 units and "[微笑]" is 4, so caret 6 sits right after the name. Delete removes units 2 to
// 5 and leaves the caret at 2.
TEST(EditorView, TheFaceKeyboardsDeleteTakesAWholeNameBeforeTheCaret) {
    Composer c;
    c.text().setText(QStringLiteral("邮票[微笑]好"));
    c.text().setSelectedRange({6, 0});
    c.openFaces();
    tapFaceKeyboard(c.app.driver, c.bar(), std::nullopt);
    EXPECT_EQ(c.text().text(), QStringLiteral("邮票好"));
    EXPECT_EQ(c.text().selectedRange(), (ui::TextRange{2, 0}));
}

}  // namespace

namespace {

// The first backspace removes the whole name and the hidden line follows. Two more remove one
// character each, and the empty text brings the placeholder back.
TEST(EditorView, BackspaceInTheLargeTextViewTakesAFaceNameWhole) {
    Composer c;
    c.edit();
    c.app.driver.type(QStringLiteral("邮票[微笑]"));
    c.app.driver.backspace();
    EXPECT_EQ(c.text().text(), QStringLiteral("邮票"));
    EXPECT_EQ(c.line(), QStringLiteral("邮票"));
    c.app.driver.backspace();
    EXPECT_EQ(c.text().text(), QStringLiteral("邮"));
    c.app.driver.backspace();
    EXPECT_FALSE(c.editor->placeHolderLabel()->isHidden());
}

}  // namespace
