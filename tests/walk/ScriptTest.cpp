/*
 * Checks how walk scripts are parsed into steps. One test reads a script with every step kind and
 * checks each step's kind, line number and fields. Another shows that the first faulty line fails
 * the whole script, with a message naming the line, the step as written and the fault, and leaves
 * no steps. A third loads a script from a UTF-8 file with Windows line ends and checks the message
 * for a file that cannot be read. The custom "menu" step comes from menuSteps and is known only
 * when passed to the parser.
 */
#include "tools/walk/Script.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using walk::Script;
using walk::Step;
using Kind = walk::Step::Kind;

namespace {

// check accepts exactly ["open"] or ["close"]; run does nothing, since only parsing is tested
// here.
walk::CustomSteps menuSteps() {
    walk::CustomStep menu;
    menu.check = [](const QStringList& args) {
        return args == QStringList{"open"} || args == QStringList{"close"}
                   ? QString()
                   : QStringLiteral("menu open or close");
    };
    menu.run = [](const QStringList&, ui::Automation&) { return QString(); };
    return {{"menu", menu}};
}

}  // namespace

TEST(WalkScript, ReadsEveryStepKindSkippingBlanksAndComments) {
    const Script script = Script::parse(R"(# the board, a sort and a detail

tap "行情"
  tap class:MarketCell   # the first cell
tap tag:-12
type "a \"quoted\" text\\ #1"
return
backspace
drag 160 400 160 120.5
fling 10 20 30 40
wait 1.5s
wait text "涨幅榜"
wait text "涨幅榜" 0.25s
wait request /market/list 10s
shot board-1.after_sort 1.5x
menu open
)",
                                        menuSteps());
    ASSERT_TRUE(script.isValid()) << script.failure()->message().toStdString();
    const auto& s = script.steps();
    // 16 lines give 14 steps: one comment line and one blank line are skipped.
    ASSERT_EQ(s.size(), 14u);

    const std::vector<std::pair<Kind, int>> kinds{
        {Kind::TapText, 3}, {Kind::TapClass, 4},  {Kind::TapTag, 5},    {Kind::Type, 6},
        {Kind::Return, 7},  {Kind::Backspace, 8}, {Kind::Drag, 9},      {Kind::Fling, 10},
        {Kind::Pause, 11},  {Kind::WaitText, 12}, {Kind::WaitText, 13}, {Kind::WaitRequest, 14},
        {Kind::Shot, 15},   {Kind::Custom, 16}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(s[i].source.toStdString());
        EXPECT_EQ(s[i].kind, kinds[i].first);
        EXPECT_EQ(s[i].line, kinds[i].second) << "lines count blanks and comments";
    }
    EXPECT_EQ(s[0].text, "行情");
    EXPECT_EQ(s[1].text, "MarketCell");
    EXPECT_EQ(s[1].source, "tap class:MarketCell") << "the step as written, without its comment";
    // Tags may be negative.
    EXPECT_EQ(s[2].tag, -12);
    EXPECT_EQ(s[3].text, R"(a "quoted" text\ #1)") << "a # inside quotes is text";
    EXPECT_EQ(s[6].from, (ui::Point{160, 400}));
    EXPECT_EQ(s[6].to, (ui::Point{160, 120.5}));
    // s[8] is "wait 1.5s", a pause; s[9] is a text wait with no time given, so it gets the default
    // deadline.
    EXPECT_EQ(s[8].seconds, 1.5);
    EXPECT_EQ(s[9].seconds, Script::kDefaultDeadline);
    EXPECT_EQ(s[10].seconds, 0.25);
    EXPECT_EQ(s[11].text, "/market/list");
    EXPECT_EQ(s[11].seconds, 10);
    EXPECT_EQ(s[12].text, "board-1.after_sort");
    // "1.5x" gives a scale of 1.5.
    EXPECT_EQ(s[12].scale, 1.5);
    // A custom step keeps its name in text and the rest of its words in arguments.
    EXPECT_EQ(s[13].text, "menu");
    EXPECT_EQ(s[13].arguments, QStringList{"open"});
}

TEST(WalkScript, TheFirstFaultyLineFailsTheWholeScript) {
    struct Case {
        QString text;
        QString message;
    };
    // Quoted text is required where text is taken; a bare number after wait lacks its "s"; shot
    // names with a slash or a leading dot are refused; a custom step's own check supplies its
    // message.
    const std::vector<Case> cases{
        {"tap \"a\"\ntapp \"b\"", R"(walk: line 2: tapp "b": unknown step "tapp")"},
        {"tap", R"(walk: line 1: tap: tap takes a "text", class:Name or tag:N)"},
        {"tap 登录", R"(walk: line 1: tap 登录: tap takes a "text", class:Name or tag:N)"},
        {"tap \"\"", R"(walk: line 1: tap "": tap takes a "text", class:Name or tag:N)"},
        {"tap tag:x", R"(walk: line 1: tap tag:x: tap takes a "text", class:Name or tag:N)"},
        {"tap \"a", R"(walk: line 1: tap "a: a text lacks its closing quote)"},
        {"tap \"a\"b", R"(walk: line 1: tap "a"b: a space must follow a closing quote)"},
        {"type hello", R"(walk: line 1: type hello: type takes a "text")"},
        {"return now", "walk: line 1: return now: return takes nothing more"},
        {"drag 1 2 3", "walk: line 1: drag 1 2 3: drag takes four numbers: x1 y1 x2 y2"},
        {"fling 1 2 3 x", "walk: line 1: fling 1 2 3 x: fling takes four numbers: x1 y1 x2 y2"},
        {"wait 5",
         R"(walk: line 1: wait 5: wait takes a time (wait 1.5s), text "text" [5s] or request /path [5s])"},
        {"wait text 登录",
         R"(walk: line 1: wait text 登录: wait takes a time (wait 1.5s), text "text" [5s] or request /path [5s])"},
        {"wait text \"a\" soon",
         R"(walk: line 1: wait text "a" soon: wait takes a time (wait 1.5s), text "text" [5s] or request /path [5s])"},
        {"wait request market/list",
         "walk: line 1: wait request market/list: a request's path starts with /"},
        {"shot ../home",
         R"(walk: line 1: shot ../home: shot takes a file name of letters, digits, "-", "_" and ".")"},
        {"shot a/b",
         R"(walk: line 1: shot a/b: shot takes a file name of letters, digits, "-", "_" and ".")"},
        {"shot .hidden",
         R"(walk: line 1: shot .hidden: shot takes a file name of letters, digits, "-", "_" and ".")"},
        {"shot board 0x", "walk: line 1: shot board 0x: a shot's scale is 1x to 4x, such as 1x"},
        {"shot board big", "walk: line 1: shot board big: a shot's scale is 1x to 4x, such as 1x"},
        {"\n\n  menu sideways", "walk: line 3: menu sideways: menu open or close"},
        {"\"tap\" \"a\"", R"(walk: line 1: "tap" "a": a step starts with its name)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Script script = Script::parse(c.text, menuSteps());
        ASSERT_FALSE(script.isValid());
        EXPECT_EQ(script.failure()->message(), c.message);
        // A failed parse keeps no steps at all, not even those before the faulty line.
        EXPECT_TRUE(script.steps().empty()) << "nothing of a faulty script runs";
    }
    // Without menuSteps, "menu" is not a known step.
    EXPECT_FALSE(Script::parse("menu open").isValid()) << "a step the app did not add is unknown";
}

TEST(WalkScript, LoadsAFileAndNamesOneItCannotRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("main.walk");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // UTF-8 bytes with CRLF line ends.
    file.write("wait text \"邮票\"\r\nshot 首页\r\n");
    file.close();
    const Script script = Script::load(path);
    ASSERT_TRUE(script.isValid());
    ASSERT_EQ(script.steps().size(), 2u);
    EXPECT_EQ(script.steps()[0].text, "邮票");
    EXPECT_EQ(script.steps()[1].text, "首页") << "UTF-8, and Windows line ends are fine";

    // Only the start of the message is fixed; it may go on after "cannot read it".
    const Script missing = Script::load(dir.filePath("none.walk"));
    ASSERT_FALSE(missing.isValid());
    EXPECT_TRUE(
        missing.failure()->message().startsWith("walk: " + dir.filePath("none.walk") + ": cannot read it"));
}
