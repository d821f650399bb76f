/*
 * Drives text fields and text views through a Desk, which owns a window and sends keys, clicks,
 * drags and input-method events to it, then checks carets, selections, text, clipboard and undo
 * history. Each test builds its own Desk and views and makes an input first responder before
 * sending keys, so the keys reach it. The recorders collect every change an input offers its
 * delegate, so a test can compare exact ranges and text in order. The clipboard, the primary
 * selection, the shared keyboard and the clock moved by advance are shared state that later steps
 * of a test read back.
 */
#include "support/Desk.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace ui;
using desk::Desk;
using testing_support::advance;
using Key = QKeySequence::StandardKey;

namespace ui {
// Ranges read as {location,length} in failures.
[[maybe_unused]] static void PrintTo(TextRange r, std::ostream* os) {
    *os << "{" << r.location << "," << r.length << "}";
}
}  // namespace ui

namespace {

// Every change offered to an input's delegate, as "should location,length "text"".
struct Offers {
    // Offers pile up here in call order until take() empties the list.
    QStringList offered;
    // Always agreeing means every offered change is applied, so the text checks and the offer
    // checks describe the same edits.
    bool offer(TextRange range, const QString& text) {
        offered << QStringLiteral("should %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(text);
        return true;
    }
    // Returns the offers so far and clears them, so each expectation sees only what happened since
    // the last take().
    QStringList take() { return std::exchange(offered, {}); }
};
// Forwards field offers to Offers; FieldRecorder and ViewRecorder differ only in which delegate
// call they record.
struct FieldRecorder : TextFieldDelegate, Offers {
    bool shouldChangeCharactersInRange(TextField&, TextRange r, const QString& t) override {
        return offer(r, t);
    }
};
struct ViewRecorder : TextViewDelegate, Offers {
    bool shouldChangeTextInRange(TextView&, TextRange r, const QString& t) override { return offer(r, t); }
};

// Where the caret before `index` stands in the window: a point in the middle of its height.
Point caretPoint(const View& view, const EditableText& text, int index) {
    // A null target converts into window coordinates, which the Desk clicks in. The middle of the
    // caret's height keeps the point inside its line rather than on the border between two lines.
    const Rect caret = view.convertRectTo(text.caretRect(index), nullptr);
    return {caret.x(), caret.midY()};
}

QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

}  // namespace

TEST(TextEditing, ArrowsHomeEndAndShiftMoveTheCaretAndTheSelectionByWhatTheUserSees) {
    Desk d;
    auto field = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    auto view = std::make_shared<TextView>(Rect{10, 120, 300, 200});
    d.window->addSubview(field);
    d.window->addSubview(view);
    view->setFont(Font(16));

    // from is the selection set before the keys are pressed; expected is the selection after them,
    // both as {location,length} in UTF-16 units.
    struct Case {
        const char* what;
        EditableText* input;
        QString text;
        TextRange from;
        std::vector<Key> keys;
        TextRange expected;
    };
    // Indexes: a0 b1 emoji 2–3 c4 space5 d6 e7 f8, length 9. So right from 2 lands on 4, and shift
    // twice from 1 gives 1→2→4, {1,3}.
    const QString emoji = QStringLiteral("ab😀c def");  // the emoji is two UTF-16 units
    // Word ends at 5 and 10, so two Ctrl+Right from 0 stop at 10; "card" is 11–14, so Ctrl+Left
    // from 15 stops at 11.
    const QString words = QStringLiteral("stamp 2026 card");
    // Characters of one width, so that a column is a count of them.
    const QString lines = QStringLiteral("上海邮币卡交易所\n天津文交所\n南京文化艺术产权交易所");
    // With the lines string, line one is 0–7 with its newline at 8, line two is 9–13 with its
    // newline at 14, and line three is 15–25, so the end is 26. Down from 7 stops at 14, the end
    // of the short line, and then lands on 15+7=22 because the column is remembered.
    const Case cases[] = {
        {"right over an emoji", field.get(), emoji, {2, 0}, {Key::MoveToNextChar}, {4, 0}},
        {"left over an emoji", field.get(), emoji, {4, 0}, {Key::MoveToPreviousChar}, {2, 0}},
        {"shift extends by characters",
         field.get(),
         emoji,
         {1, 0},
         {Key::SelectNextChar, Key::SelectNextChar},
         {1, 3}},
        {"shift back shrinks to the anchor",
         field.get(),
         emoji,
         {5, 0},
         {Key::SelectNextChar, Key::SelectPreviousChar},
         {5, 0}},
        {"shift left from the anchor",
         field.get(),
         emoji,
         {5, 0},
         {Key::SelectPreviousChar, Key::SelectPreviousChar},
         {2, 3}},
        {"left ends a selection at its start", field.get(), emoji, {1, 3}, {Key::MoveToPreviousChar}, {1, 0}},
        {"right ends a selection at its end", field.get(), emoji, {1, 3}, {Key::MoveToNextChar}, {4, 0}},
        {"home and end", field.get(), emoji, {5, 0}, {Key::MoveToEndOfLine}, {9, 0}},
        {"shift home", field.get(), emoji, {5, 0}, {Key::SelectStartOfLine}, {0, 5}},
        {"up in one line goes to its start", field.get(), emoji, {5, 0}, {Key::MoveToPreviousLine}, {0, 0}},
        {"down in one line goes to its end", field.get(), emoji, {5, 0}, {Key::MoveToNextLine}, {9, 0}},
        {"ctrl right to each word's end",
         field.get(),
         words,
         {0, 0},
         {Key::MoveToNextWord, Key::MoveToNextWord},
         {10, 0}},
        {"ctrl left to the word's start", field.get(), words, {15, 0}, {Key::MoveToPreviousWord}, {11, 0}},
        {"ctrl shift left selects the word", field.get(), words, {15, 0}, {Key::SelectPreviousWord}, {11, 4}},
        {"ctrl right over Chinese goes by characters",
         field.get(),
         lines,
         {0, 0},
         {Key::MoveToNextWord},
         {1, 0}},
        {"down keeps the column", view.get(), lines, {3, 0}, {Key::MoveToNextLine}, {12, 0}},
        {"down to a short line and on",
         view.get(),
         lines,
         {7, 0},
         {Key::MoveToNextLine, Key::MoveToNextLine},
         {22, 0}},
        {"up from the first line goes to the start",
         view.get(),
         lines,
         {3, 0},
         {Key::MoveToPreviousLine},
         {0, 0}},
        {"end of a line", view.get(), lines, {2, 0}, {Key::MoveToEndOfLine}, {8, 0}},
        {"home of a line", view.get(), lines, {12, 0}, {Key::MoveToStartOfLine}, {9, 0}},
        {"shift down selects a line", view.get(), lines, {9, 0}, {Key::SelectNextLine}, {9, 6}},
        {"ctrl end", view.get(), lines, {3, 0}, {Key::MoveToEndOfDocument}, {26, 0}},
        {"ctrl shift home", view.get(), lines, {12, 0}, {Key::SelectStartOfDocument}, {0, 12}},
    };
    // The same field and view serve every case, so each case resets the text first and only then
    // sets the selection, which indexes the new text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // becomeFirstResponder is reached through the View side of the input.
        auto* input = dynamic_cast<View*>(c.input);
        if (c.input == field.get()) field->setText(c.text);
        if (c.input == view.get()) view->setText(c.text);
        ASSERT_TRUE(input->becomeFirstResponder());
        c.input->setSelectedRange(c.from);
        for (Key key : c.keys) d.press(key);
        EXPECT_EQ(c.input->selectedRange(), c.expected);
        // No key in the table edits, so the text must come back unchanged.
        EXPECT_EQ(c.input->text(), c.text) << "moving changes no text";
    }
}

TEST(TextEditing, DeleteCutCopyAndPasteGoThroughTheDelegateAndSecureTextStaysOffTheClipboard) {
    Desk d;
    auto field = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    auto recorder = std::make_shared<FieldRecorder>();
    field->setDelegate(recorder);
    d.window->addSubview(field);
    // Five units: 邮0 票1 space2 收3 藏4. Select all is {0,5}.
    field->setText(QStringLiteral("邮票 收藏"));
    ASSERT_TRUE(field->becomeFirstResponder());

    d.press(Key::SelectAll);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 5}));
    d.press(Key::Copy);
    EXPECT_EQ(clipboardText(), QStringLiteral("邮票 收藏"));
    // From 0, Delete offers 0,1 and removes 邮. DeleteEndOfWord then removes only 票, offering 0,1
    // again.
    d.press(Key::MoveToStartOfLine);
    d.press(Key::Delete);
    EXPECT_EQ(field->text(), QStringLiteral("票 收藏"));
    d.press(Key::DeleteEndOfWord);
    EXPECT_EQ(field->text(), QStringLiteral(" 收藏")) << "a Chinese character is a word";
    // From 0 this selects the remaining " 收藏", three units, so Cut offers 0,3. Copy and Cut both
    // fill the clipboard, but only Cut offers a change.
    d.press(Key::SelectEndOfLine);
    d.press(Key::Cut);
    EXPECT_EQ(clipboardText(), QStringLiteral(" 收藏"));
    EXPECT_EQ(field->text(), QString());
    // The first paste offers 0,0 and leaves the caret at 3. The second offers 3,0 and leaves it at
    // 6, so the expected selection is {6,0}.
    d.press(Key::Paste);
    d.press(Key::Paste);
    EXPECT_EQ(field->text(), QStringLiteral(" 收藏 收藏"));
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 0}));
    EXPECT_EQ(recorder->take(),
              (QStringList{"should 0,1 \"\"", "should 0,1 \"\"", "should 0,3 \"\"",
                           QStringLiteral("should 0,0 \" 收藏\""), QStringLiteral("should 3,0 \" 收藏\"")}));

    // A secure field copies and cuts nothing, but takes a paste.
    field->setSecureTextEntry(true);
    field->setText(QStringLiteral("stamp2026"));
    d.press(Key::SelectAll);
    d.press(Key::Copy);
    d.press(Key::Cut);
    // The clipboard still holds the text cut before the field became secure.
    EXPECT_EQ(clipboardText(), QStringLiteral(" 收藏"));
    EXPECT_EQ(field->text(), QStringLiteral("stamp2026"));
    d.press(Key::MoveToPreviousWord);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 0})) << "dots hide the words";
    // The caret is at 0, so the pasted text goes in front of "stamp2026".
    d.press(Key::Paste);
    EXPECT_EQ(field->text(), QStringLiteral(" 收藏stamp2026"));
}

TEST(TextEditing, CtrlZTakesBackARunOfTypingOrDeletingAndCtrlShiftZMakesItAgain) {
    Desk d;
    auto field = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    auto recorder = std::make_shared<FieldRecorder>();
    field->setDelegate(recorder);
    auto view = std::make_shared<TextView>(Rect{10, 120, 300, 200});
    d.window->addSubview(field);
    d.window->addSubview(view);
    // Undo and redo are sent as raw Ctrl+Z and Ctrl+Shift+Z rather than standard keys.
    const auto undo = [&d] { d.key(Qt::Key_Z, Qt::ControlModifier); };
    const auto redo = [&d] { d.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); };

    ASSERT_TRUE(field->becomeFirstResponder());
    d.type(QStringLiteral("stamp card"));
    // Ctrl+Backspace removes "card" and leaves "stamp ". Home and then Ctrl+Delete remove "stamp"
    // and leave " ".
    d.key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("stamp ")) << "Ctrl+Backspace takes the word";
    d.key(Qt::Key_Home);
    d.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral(" ")) << "Ctrl+Delete takes the word after the caret";
    // Drops the offers from typing and deleting, so the next check sees only those made by undo.
    recorder->take();
    // The first undo puts back "stamp" at 0 and the second puts back "card" at 6. Each is offered
    // as an insertion like typing.
    undo();
    EXPECT_EQ(field->text(), QStringLiteral("stamp "));
    undo();
    EXPECT_EQ(field->text(), QStringLiteral("stamp card"));
    EXPECT_EQ(recorder->take(), (QStringList{"should 0,0 \"stamp\"", "should 6,0 \"card\""}))
        << "each step back goes the typed path";
    // The typing of "stamp card" went back as a single step, and a further undo has nothing left
    // to take back.
    undo();
    EXPECT_EQ(field->text(), QString()) << "the typing was one step";
    undo();
    EXPECT_EQ(field->text(), QString());
    // The first redo retypes "stamp card" and the second repeats the Ctrl+Backspace, giving "stamp
    // " with the caret at 6.
    redo();
    redo();
    EXPECT_EQ(field->text(), QStringLiteral("stamp "));
    // Typing after a redo clears what could still be redone, so the following redo does nothing
    // and "s" stays at the caret.
    d.type(QStringLiteral("s"));
    redo();
    EXPECT_EQ(field->text(), QStringLiteral("stamp s")) << "a new change leaves nothing to make again";
    // The undo that follows leaves the text set from code as it is.
    field->setText(QStringLiteral("邮票"));
    undo();
    EXPECT_EQ(field->text(), QStringLiteral("邮票")) << "text set from code cannot be taken back";

    // In a text view a line's end closes a step, and runs of Backspace are a step each.
    ASSERT_TRUE(view->becomeFirstResponder());
    d.type(QStringLiteral("第一行"));
    d.key(Qt::Key_Return);
    d.type(QStringLiteral("第二行"));
    // Two Backspaces take 行 and 二. They undo together as the first step, and the second undo takes
    // back all of "第二行".
    d.key(Qt::Key_Backspace);
    d.key(Qt::Key_Backspace);
    EXPECT_EQ(view->text(), QStringLiteral("第一行\n第"));
    undo();
    EXPECT_EQ(view->text(), QStringLiteral("第一行\n第二行"));
    undo();
    EXPECT_EQ(view->text(), QStringLiteral("第一行\n"));
    // "第一行" and its newline come back out as one step, ending at the Return.
    undo();
    EXPECT_EQ(view->text(), QString());
}

TEST(TextEditing, EscapeEndsTheEditingAndTheKeyboardGoesDown) {
    Desk d;
    auto field = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    d.window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Moving the clock on gives the keyboard time to appear before its visibility is checked.
    advance(platform::Seconds(0.3));
    ASSERT_TRUE(Keyboard::shared().isVisible());
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST(TextEditing, TheMouseSelectsWhereItDragsAndDoubleClicksAndTheMiddleButtonPastesTheSelection) {
    Desk d;
    // The fields stand in a form that scrolls, as the sign-in form does.
    auto form = std::make_shared<ScrollView>(Rect{0, 20, 320, 548});
    // Always bouncing means a drag inside the form could scroll it, which is why the content
    // offset is checked after the drag.
    form->setAlwaysBounceVertical(true);
    d.window->addSubview(form);
    auto field = std::make_shared<TextField>(Rect{10, 40, 300, 40});
    auto other = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    auto recorder = std::make_shared<FieldRecorder>();
    other->setDelegate(recorder);
    form->addSubview(field);
    form->addSubview(other);
    field->setFont(Font(16));
    field->setText(QStringLiteral("stamp card coin"));
    other->setText(QStringLiteral("邮票"));
    // A known clipboard value lets the later check show that selecting by mouse never writes to
    // the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("剪贴板"));

    // A press in a field not yet edited begins editing there; the drag selects "card".
    d.drag(caretPoint(*field, *field, 6), caretPoint(*field, *field, 10));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 4}));
    EXPECT_EQ(form->contentOffset(), (Point{0, 0})) << "the form did not scroll";
    EXPECT_EQ(PrimarySelection::text(), QStringLiteral("card"));

    // Backwards, the anchor stays where the press was.
    d.drag(caretPoint(*field, *field, 10), caretPoint(*field, *field, 0));
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 10}));
    d.press(Key::SelectNextChar);
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 9}));

    // 13 lies inside "coin", units 11 to 14, so the word becomes {11,4} and is also copied to the
    // primary selection.
    d.doubleClick(caretPoint(*field, *field, 13));
    EXPECT_EQ(field->selectedRange(), (TextRange{11, 4}));
    EXPECT_EQ(PrimarySelection::text(), QStringLiteral("coin"));
    EXPECT_EQ(clipboardText(), QStringLiteral("剪贴板")) << "selecting leaves the clipboard alone";

    // The middle button pastes the selection where it points, in the field it points at.
    d.click(caretPoint(*other, *other, 1), Qt::MiddleButton);
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_EQ(other->text(), QStringLiteral("邮coin票"));
    EXPECT_EQ(recorder->take(), (QStringList{"should 1,0 \"coin\""}));

    // A click places the caret.
    d.click(caretPoint(*field, *field, 5));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
}

TEST(TextEditing, AClickInALongScrolledLineOrTextPlacesTheCaretWithoutTheTextMoving) {
    Desk d;
    // Forty CJK characters at size 16 are wider than the 200-point field, so jumping to the end
    // slides the line left.
    auto field = std::make_shared<TextField>(Rect{10, 60, 200, 40});
    field->setFont(Font(16));
    QString line;
    for (int i = 0; i < 4; ++i) line += QStringLiteral("一二三四五六七八九十");
    field->setText(line);
    d.window->addSubview(field);
    d.click(caretPoint(*field, *field, 0));
    ASSERT_TRUE(field->isFirstResponder());
    d.press(Key::MoveToEndOfLine);
    // The end is in view; the line has slid left.
    const int target = int(line.size()) - 6;
    const Point before = caretPoint(*field, *field, target);
    ASSERT_GT(before.x, 10);
    ASSERT_LT(before.x, 210);
    d.click(before);
    EXPECT_EQ(field->selectedRange(), (TextRange{target, 0}));
    EXPECT_EQ(caretPoint(*field, *field, target), before) << "the text stayed where it was";
    // Walking left slides it only once the caret reaches the edge.
    for (int i = 0; i < 3; ++i) d.press(Key::MoveToPreviousChar);
    EXPECT_EQ(caretPoint(*field, *field, target), before);

    // The same in a view scrolled down its text; a drag there selects and does not scroll.
    auto view = std::make_shared<TextView>(Rect{10, 120, 300, 120});
    view->setFont(Font(16));
    QString text;
    // Each line is "第", a two-digit zero-padded number, "行" and a newline: five units, so line
    // starts are multiples of 5.
    for (int i = 0; i < 20; ++i) text += QStringLiteral("第%1行\n").arg(i, 2, 10, QChar('0'));
    view->setText(text);
    d.window->addSubview(view);
    view->setContentOffset({0, 200});
    int index = 0;
    while (view->caretRect(index).minY() < 200 + 30) index = int(text.indexOf('\n', index)) + 1;
    d.click(caretPoint(*view, *view, index + 2));
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(view->selectedRange(), (TextRange{index + 2, 0}));
    EXPECT_EQ(view->contentOffset(), (Point{0, 200}));
    // Nine units from a line start cover that whole five-unit line and four units of the next,
    // without scrolling.
    d.drag(caretPoint(*view, *view, index), caretPoint(*view, *view, index + 9));
    EXPECT_EQ(view->selectedRange(), (TextRange{index, 9}));
    EXPECT_EQ(view->contentOffset(), (Point{0, 200}));
}

TEST(TextEditing, TabAndShiftTabMoveThroughTheFieldsOfTheScreenAndKeysTypeIntoTheOneEdited) {
    Desk d;
    auto phone = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    phone->setKeyboardType(KeyboardType::NumberPad);
    auto password = std::make_shared<TextField>(Rect{10, 100, 300, 40});
    password->setSecureTextEntry(true);
    auto note = std::make_shared<TextView>(Rect{10, 400, 300, 100});  // under the keyboard, still reached
    auto hidden = std::make_shared<TextField>(Rect{10, 140, 300, 40});
    hidden->setHidden(true);
    auto covered = std::make_shared<TextField>(Rect{10, 200, 300, 40});
    auto cover = std::make_shared<View>(Rect{0, 190, 320, 60});
    // Subviews are added with note first, yet Tab goes phone, password, note. The hidden field and
    // the field under cover are never reached.
    for (const ViewPtr& v : std::initializer_list<ViewPtr>{note, password, phone, hidden, covered, cover})
        d.window->addSubview(v);

    d.key(Qt::Key_Tab);
    EXPECT_TRUE(phone->isFirstResponder()) << "with nothing edited, the first field";
    // The number pad drops the letter and the newline, so eleven digits remain.
    d.type(QStringLiteral("1380000000a1\n"));
    EXPECT_EQ(phone->text(), QStringLiteral("13800000001")) << "the number pad types digits only";
    d.key(Qt::Key_Tab);
    EXPECT_TRUE(password->isFirstResponder());
    d.type(QStringLiteral("stamp2026"));
    EXPECT_EQ(password->text(), QStringLiteral("stamp2026"));
    EXPECT_EQ(phone->text(), QStringLiteral("13800000001"));
    d.key(Qt::Key_Tab);
    EXPECT_TRUE(note->isFirstResponder());
    d.key(Qt::Key_Tab);
    EXPECT_TRUE(phone->isFirstResponder()) << "round again";
    // Backtab from phone wraps backwards to note; Shift+Tab from note goes back to password.
    d.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(note->isFirstResponder());
    d.key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(password->isFirstResponder());
    // The keyboard stays up while editing moves from one input to another.
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST(TextEditing, TheCaretBlinksOnTheAppsClockAndLightsAgainWhenItMoves) {
    Desk d;
    auto field = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    field->setFont(Font(16));
    d.window->addSubview(field);
    field->setText(QStringLiteral("邮票"));
    d.click(caretPoint(*field, *field, 2));
    // Read once: the caret returns to 2 after the left and right presses, so the same spot is
    // checked throughout.
    const Rect caret = field->convertRectTo(field->insertionRect(), nullptr);
    auto caretShows = [&] {
        // A scale of 1.0 makes window points and pixels match, so the caret's middle point can be
        // read directly.
        const QImage shot = snapshot(*d.window, 1.0);
        return shot.pixelColor(int(caret.midX()), int(caret.midY())) == Color::defaultTintColor().toQt();
    };
    // Half a blink is 0.5 s: lit at 0, dark at 0.5, lit at 1.0, dark at 1.6.
    EXPECT_TRUE(caretShows());
    advance(platform::Seconds(0.5));
    EXPECT_FALSE(caretShows());
    advance(platform::Seconds(0.5));
    EXPECT_TRUE(caretShows());
    advance(platform::Seconds(0.6));
    EXPECT_FALSE(caretShows());
    // Moving restarts the blink lit, so it is still lit 0.4 s later and dark by 0.6 s.
    d.press(Key::MoveToPreviousChar);
    d.press(Key::MoveToNextChar);
    EXPECT_TRUE(caretShows()) << "lit as soon as it moves";
    advance(platform::Seconds(0.4));
    EXPECT_TRUE(caretShows()) << "and for a whole half blink";
    advance(platform::Seconds(0.2));
    EXPECT_FALSE(caretShows());
}

TEST(TextEditing, AnInputMethodComposesUnderlinedAtTheCaretAndCommitsAsTypedText) {
    Desk d;
    auto field = std::make_shared<TextField>(Rect{10, 60, 300, 40});
    field->setFont(Font(16));
    auto recorder = std::make_shared<FieldRecorder>();
    field->setDelegate(recorder);
    d.window->addSubview(field);
    field->setText(QStringLiteral("我爱"));
    ASSERT_TRUE(field->becomeFirstResponder());
    // The Desk answers input-method queries for the first responder: the text "我爱" and the cursor
    // after its two units.
    EXPECT_TRUE(d.query(Qt::ImEnabled).toBool());
    EXPECT_EQ(d.query(Qt::ImSurroundingText).toString(), QStringLiteral("我爱"));
    EXPECT_EQ(d.query(Qt::ImCursorPosition).toInt(), 2);

    // The composed "you" is shown but neither put into the text nor offered to the delegate.
    d.compose(QStringLiteral("you"), 2);
    EXPECT_EQ(field->text(), QStringLiteral("我爱")) << "composing is not yet text";
    EXPECT_TRUE(recorder->take().isEmpty());
    // The candidate window goes to the caret, inside the text being composed.
    const QRectF cursor = d.query(Qt::ImCursorRectangle).toRectF();
    const Rect start = field->convertRectTo(field->caretRect(2), nullptr);
    // The reported rectangle is the insertion point inside the composition, right of the caret at
    // 2 on the same line.
    EXPECT_GT(cursor.x(), start.x());
    EXPECT_EQ(cursor.y(), start.y());
    EXPECT_EQ(cursor, field->convertRectTo(field->insertionRect(), nullptr).toQt());
    // Drawn underlined after the text.
    const QImage shot = snapshot(*field, 1.0);
    const Rect underline = field->caretRect(2);
    // The scan spans the composed letters, from the caret at 2 to the input-method cursor, inset
    // by 2 points at each end.
    const int x0 = int(underline.x()) + 2, x1 = int(field->caretRect(2).x() + (cursor.x() - start.x())) - 2;
    bool found = false;
    // Rows from just inside the caret's top to 2 below its bottom are searched for one that is at
    // least nine tenths dark, with gray below 100.
    for (int y = int(underline.y()) + 1; y < int(underline.maxY()) + 2 && !found; ++y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x) dark += qGray(shot.pixel(x, y)) < 100;
        found = dark >= (x1 - x0) * 9 / 10;
    }
    EXPECT_TRUE(found) << "a dark line under the composed letters";

    // The commit is typed text: through the delegate, two UTF-16 units for the emoji.
    d.compose({}, 0, QStringLiteral("你😀"));
    EXPECT_EQ(field->text(), QStringLiteral("我爱你😀"));
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
    EXPECT_EQ(field->markedText(), QString());
    EXPECT_EQ(recorder->take(), (QStringList{QStringLiteral("should 2,0 \"你😀\"")}));

    // Composing over a selection removes it first, as typing does.
    auto view = std::make_shared<TextView>(Rect{10, 120, 300, 100});
    auto viewRecorder = std::make_shared<ViewRecorder>();
    view->setDelegate(viewRecorder);
    d.window->addSubview(view);
    view->setText(QStringLiteral("邮票收藏"));
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setSelectedRange({2, 2});
    // The selection {2,2}, "收藏", is offered for removal as 2,2 before "jin" is shown. The interim
    // compositions are not offered; only the commit at 2,0 is.
    d.compose(QStringLiteral("jin"), 3);
    EXPECT_EQ(view->text(), QStringLiteral("邮票"));
    EXPECT_EQ(view->markedText(), QStringLiteral("jin"));
    EXPECT_GT(view->insertionRect().x(), view->caretRect(2).x());
    d.compose(QStringLiteral("jinbi"), 5);
    d.compose({}, 0, QStringLiteral("金币"));
    EXPECT_EQ(view->text(), QStringLiteral("邮票金币"));
    EXPECT_EQ(viewRecorder->take(), (QStringList{"should 2,2 \"\"", QStringLiteral("should 2,0 \"金币\"")}));

    // No composing in secure entry or on a number pad, and no secure text for the input method.
    auto secure = std::make_shared<TextField>(Rect{10, 240, 300, 40});
    secure->setSecureTextEntry(true);
    secure->setText(QStringLiteral("stamp2026"));
    auto pad = std::make_shared<TextField>(Rect{10, 280, 300, 40});
    pad->setKeyboardType(KeyboardType::NumberPad);
    d.window->addSubview(secure);
    d.window->addSubview(pad);
    // Secure entry and the number pad both turn the input method off, so composing leaves no
    // marked text. Only secure entry also hides its text from the query.
    for (TextField* f : {secure.get(), pad.get()}) {
        ASSERT_TRUE(f->becomeFirstResponder());
        EXPECT_FALSE(d.query(Qt::ImEnabled).toBool());
        d.compose(QStringLiteral("ma"), 2);
        EXPECT_EQ(f->markedText(), QString());
        if (f == secure.get()) {
            EXPECT_EQ(d.query(Qt::ImSurroundingText).toString(), QString());
        }
    }
    // pad is still first responder after the loop. The commit goes through its digits-only filter,
    // so "三" is dropped.
    d.compose({}, 0, QStringLiteral("12三"));
    EXPECT_EQ(pad->text(), QStringLiteral("12"));
}
