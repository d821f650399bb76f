#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

using namespace ui;
using testing_support::advance;

namespace {

// Writes down every delegate call and text-did-change notification in order.
class Recorder : public TextViewDelegate {
  public:
    explicit Recorder(TextView& view) {
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kTextViewTextDidChangeNotification,
            [this](const platform::Notification&) { calls.push_back("notification"); }, &view);
    }
    ~Recorder() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    bool textViewShouldBeginEditing(TextView&) override {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("didBegin"); }
    void textViewDidEndEditing(TextView&) override { calls.push_back("didEnd"); }
    bool shouldChangeTextInRange(TextView&, TextRange range, const QString& replacement) override {
        calls.push_back(
            QStringLiteral("should %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(replacement));
        return !refused.contains(replacement);
    }
    void textViewDidChange(TextView& view) override { calls.push_back("didChange " + view.text()); }
    void textViewDidChangeSelection(TextView& view) override {
        calls.push_back(QStringLiteral("selection %1,%2")
                            .arg(view.selectedRange().location)
                            .arg(view.selectedRange().length));
    }

    QStringList take() { return std::exchange(calls, {}); }

    QStringList calls;
    QStringList refused;
    bool allowBegin = true;
};

struct Editing {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TextView> view = std::make_shared<TextView>(Rect{10, 100, 300, 80});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>(*view);
    Editing() {
        window->makeKeyAndVisible();
        window->addSubview(view);
        view->setDelegate(recorder);
    }
};

}  // namespace

TEST(TextView, TypingFacesAndEmojiCountsUtf16AndBackspaceRemovesTheWholeEmoji) {
    Editing e;
    ASSERT_TRUE(e.view->becomeFirstResponder());
    EXPECT_EQ(e.recorder->take(), (QStringList{"shouldBegin", "didBegin"}));

    e.window->sendText("a");
    e.window->sendText("b");
    e.window->sendText(QStringLiteral("[微笑]"));
    e.window->sendText(QStringLiteral("😀"));
    EXPECT_EQ(e.view->text(), QStringLiteral("ab[微笑]😀"));
    EXPECT_EQ(e.view->selectedRange(), (TextRange{8, 0})) << "the emoji outside the BMP is two units";
    const QStringList typed = e.recorder->take();
    ASSERT_EQ(typed.size(), 16);
    EXPECT_EQ(typed.mid(8, 4), (QStringList{QStringLiteral("should 2,0 \"[微笑]\""), "selection 6,0",
                                            QStringLiteral("didChange ab[微笑]"), "notification"}));

    e.window->sendBackspace();
    EXPECT_EQ(e.view->text(), QStringLiteral("ab[微笑]"));
    EXPECT_EQ(e.view->selectedRange(), (TextRange{6, 0}));
    EXPECT_EQ(e.recorder->take(), (QStringList{"should 6,2 \"\"", "selection 6,0",
                                               QStringLiteral("didChange ab[微笑]"), "notification"}));

    // A selection goes whole, and Return is typed text like any other.
    e.view->setSelectedRange({1, 2});
    e.window->sendBackspace();
    e.window->sendText("\n");
    EXPECT_EQ(e.view->text(), QStringLiteral("a\n微笑]"));
    EXPECT_EQ(e.view->selectedRange(), (TextRange{2, 0}));
    EXPECT_EQ(e.recorder->take(),
              (QStringList{"selection 1,2", "should 1,2 \"\"", "selection 1,0",
                           QStringLiteral("didChange a微笑]"), "notification", "should 1,0 \"\n\"",
                           "selection 2,0", QStringLiteral("didChange a\n微笑]"), "notification"}));
}

TEST(TextView, SettingTextFromCodeCallsNoDelegateAndRefusedChangesLeaveTheText) {
    Editing e;
    e.view->setText(QStringLiteral("上海\r\n邮币卡"));
    EXPECT_EQ(e.view->text(), QStringLiteral("上海\r\n邮币卡")) << "kept unit for unit";
    EXPECT_EQ(e.view->selectedRange(), (TextRange{7, 0})) << "the caret goes to the end";
    EXPECT_TRUE(e.recorder->take().isEmpty());

    ASSERT_TRUE(e.view->becomeFirstResponder());
    e.recorder->take();
    e.recorder->refused = QStringList{"\n"};
    e.view->insertText("\n");
    EXPECT_EQ(e.view->text(), QStringLiteral("上海\r\n邮币卡"));
    EXPECT_EQ(e.recorder->take(), (QStringList{"should 7,0 \"\n\""}));

    // Backspace at the start still asks (with nothing to delete) and changes nothing.
    e.view->setSelectedRange({0, 0});
    e.recorder->take();
    e.view->deleteBackward();
    EXPECT_EQ(e.recorder->take(), (QStringList{"should 0,0 \"\""}));
    // Backspace after a line end pair removes the pair, as one character.
    e.view->setSelectedRange({4, 0});
    e.view->deleteBackward();
    EXPECT_EQ(e.view->text(), QStringLiteral("上海邮币卡"));

    // Cut puts the selection on the clipboard and removes it through the delegate.
    e.view->setSelectedRange({2, 2});
    e.recorder->take();
    e.window->sendCut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("邮币"));
    EXPECT_EQ(e.view->text(), QStringLiteral("上海卡"));
    EXPECT_EQ(e.recorder->take().first(), "should 2,2 \"\"");

    // With the Return key enabled only for text, an empty view ignores Return before asking anyone.
    e.view->setText(QString());
    e.view->setEnablesReturnKeyAutomatically(true);
    e.recorder->take();
    e.view->insertText("\n");
    EXPECT_TRUE(e.recorder->take().isEmpty());
}

TEST(TextView, BeginsAndEndsEditingAsItsDelegateAllows) {
    Editing e;
    e.recorder->allowBegin = false;
    EXPECT_FALSE(e.view->becomeFirstResponder());
    EXPECT_FALSE(e.view->isFirstResponder());

    e.recorder->allowBegin = true;
    e.recorder->take();
    // A tap begins editing and puts the caret where the finger was.
    e.view->setText(QStringLiteral("abc"));
    const Rect caret = e.view->caretRect(1);
    const Point tap = e.view->convertPointTo({caret.x() + 1, caret.midY()}, nullptr);
    e.window->sendTouch(Touch::Phase::Began, tap);
    e.window->sendTouch(Touch::Phase::Ended, tap);
    EXPECT_TRUE(e.view->isFirstResponder());
    EXPECT_EQ(e.view->selectedRange(), (TextRange{1, 0}));
    EXPECT_EQ(e.recorder->take(), (QStringList{"shouldBegin", "didBegin", "selection 1,0"}));

    e.window->endEditing(true);
    EXPECT_FALSE(e.view->isFirstResponder());
    EXPECT_EQ(e.recorder->take(), (QStringList{"didEnd"}));
}

TEST(TextView, MeasuresWithItsInsetsAndScrollsToTheCaret) {
    Editing e;
    e.view->setFont(Font(16));
    const double line = e.view->sizeThatFits({300, 0}).height - 16;
    EXPECT_NEAR(line, Font(16).lineHeight(), 1.0) << "one empty line between insets of 8";
    EXPECT_NEAR(e.view->contentSize().height, line + 16, 1e-9);

    e.view->setText(QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
    EXPECT_NEAR(e.view->sizeThatFits({300, 0}).height, 2 * line + 16, 1.0)
        << "20 wide characters wrap in 290 points";
    EXPECT_NEAR(e.view->sizeThatFits({400, 0}).height, line + 16, 1.0);
    EXPECT_NEAR(e.view->sizeThatFits({400, 0}).width, 20 * 16 + 10, 1.0);

    ASSERT_TRUE(e.view->becomeFirstResponder());
    e.view->setContentOffset({0, 0});
    for (int i = 0; i < 5; ++i) e.view->insertText("\n");
    EXPECT_NEAR(e.view->contentSize().height, 7 * line + 16, 2.0);
    const Rect caret = e.view->caretRect(e.view->selectedRange().location);
    EXPECT_NEAR(e.view->contentOffset().y, caret.maxY() + 8 - 80, 1e-9) << "the caret's line is in view";

    // Growing the view past its text scrolls back to the start.
    e.view->setFrame({10, 100, 300, 400});
    EXPECT_EQ(e.view->contentOffset(), (Point{0, 0}));
}

TEST(TextView, AttributedTextReadsBackWithItsFontsAndColours) {
    TextView view({0, 0, 200, 100});
    AttributedString s(QStringLiteral("红"),
                       {{kFontAttribute, Font(20, true)}, {kForegroundColorAttribute, Color::redColor()}});
    s.append(QStringLiteral("黑\n"), {{kFontAttribute, Font(14)}});
    view.setAttributedText(s);
    EXPECT_EQ(view.text(), QStringLiteral("红黑\n"));
    const AttributedString back = view.attributedText();
    EXPECT_EQ(back.string(), view.text());
    EXPECT_EQ(*attributeValue<Font>(back.attributesAt(0), kFontAttribute), Font(20, true));
    EXPECT_EQ(*attributeValue<Color>(back.attributesAt(0), kForegroundColorAttribute), Color::redColor());
    EXPECT_EQ(*attributeValue<Font>(back.attributesAt(1), kFontAttribute), Font(14));
    EXPECT_EQ(*attributeValue<Color>(back.attributesAt(1), kForegroundColorAttribute), view.textColor());

    // Typed text takes the attributes where it goes.
    view.setSelectedRange({1, 0});
    view.insertText(QStringLiteral("字"));
    EXPECT_EQ(*attributeValue<Font>(view.attributedText().attributesAt(1), kFontAttribute), Font(20, true));
}

namespace {
// Hears the scroll-view side of the text view's delegate.
struct ScrollingDelegate : TextViewDelegate {
    int scrolls = 0;
    bool beganEditing = false;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void textViewDidBeginEditing(TextView&) override { beganEditing = true; }
};
}  // namespace

TEST(TextView, ScrollsAsAScrollViewWhileATapStillPlacesTheCaretAndTypingFollowsIt) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto view = std::make_shared<TextView>(Rect{10, 100, 300, 80});
    window->addSubview(view);
    auto delegate = std::make_shared<ScrollingDelegate>();
    view->setDelegate(delegate);
    std::vector<double> heights;
    view->addContentSizeObserver(&heights, [&heights](ScrollView&, Size s) { heights.push_back(s.height); });
    QString text;
    for (int i = 0; i < 20; ++i) text += QStringLiteral("第%1行\n").arg(i);
    view->setText(text);
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.back(), view->contentSize().height) << "the content size goes through the scroll view";
    EXPECT_GT(view->contentSize().height, 300);

    // A slow drag up by 100 points after the slop: the content follows, and editing does not begin.
    window->sendTouch(Touch::Phase::Began, {100, 175});
    window->sendTouch(Touch::Phase::Moved, {100, 160});
    for (int i = 1; i <= 10; ++i) {
        advance(platform::Seconds(0.2));
        window->sendTouch(Touch::Phase::Moved, {100, 160 - 10.0 * i});
    }
    EXPECT_TRUE(view->isDragging());
    EXPECT_DOUBLE_EQ(view->contentOffset().y, 100);
    advance(platform::Seconds(0.5));
    window->sendTouch(Touch::Phase::Ended, {100, 60});
    EXPECT_FALSE(view->isDragging());
    EXPECT_GT(delegate->scrolls, 0);
    EXPECT_FALSE(delegate->beganEditing);

    // A tap on a line that was scrolled into view puts the caret there.
    int index = 0;
    while (view->caretRect(index).minY() < 100 + 20) index = int(text.indexOf('\n', index)) + 1;
    ASSERT_GT(index, 20) << "a line that was out of sight";
    const Rect caret = view->caretRect(index + 1);
    const Point tap = view->convertPointTo({caret.x() + 1, caret.midY()}, nullptr);
    ASSERT_LT(tap.y, 180);
    window->sendTouch(Touch::Phase::Began, tap);
    window->sendTouch(Touch::Phase::Ended, tap);
    EXPECT_TRUE(delegate->beganEditing);
    EXPECT_EQ(view->selectedRange(), (TextRange{index + 1, 0}));
    EXPECT_DOUBLE_EQ(view->contentOffset().y, 100);

    // Typing at the end scrolls the caret into view, within the scroll view's range.
    view->setSelectedRange({int(text.size()), 0});
    delegate->scrolls = 0;
    view->insertText(QStringLiteral("完"));
    EXPECT_GT(delegate->scrolls, 0);
    EXPECT_DOUBLE_EQ(view->contentOffset().y, view->maximumContentOffset().y);
}
