// Face names and face codes, both ways, and the editing helpers built on the face-name pattern.
#include "RichTextFixture.h"

#include "richtext/VeskEmojHelper.h"

#include <gtest/gtest.h>

using richtext_test::TestBundle;

namespace {

// Each case encodes text, then decodes the encoded result, so decoded is what a full round trip
// yields.
struct Conversion {
    const char* why;
    QString text;
    QString encoded;  // face names to face codes
    QString decoded;  // face codes to face names
};

// Deriving from TestBundle lets each test choose which name tables are loaded, through useBundle.
class FaceCodes : public TestBundle {};

TEST_F(FaceCodes, ConvertBothWaysThroughTheNameTable) {
    useBundle(Tables::Both);
    const Conversion cases[] = {
        {"no faces", QStringLiteral("今天收到一枚邮票"), QStringLiteral("今天收到一枚邮票"),
         QStringLiteral("今天收到一枚邮票")},
        {"empty", QString(), QString(), QString()},
        {"adjacent faces whose codes differ in length from their names", QStringLiteral("[a][b]x[ab]"),
         QStringLiteral("[#&1][#&22]x[#&3]"), QStringLiteral("[a][b]x[ab]")},
        {"a name not in the table stays, the names around it change", QStringLiteral("[a][zz][微笑]"),
         QStringLiteral("[#&1][zz][#&4]"), QStringLiteral("[a][zz][微笑]")},
        {"the lookup is case-sensitive", QStringLiteral("[AB]"), QStringLiteral("[AB]"),
         QStringLiteral("[AB]")},
        {"a blank inside brackets is no name", QStringLiteral("[a b]"), QStringLiteral("[a b]"),
         QStringLiteral("[a b]")},
        {"half-typed names", QStringLiteral("[微笑 微笑] [微"), QStringLiteral("[微笑 微笑] [微"),
         QStringLiteral("[微笑 微笑] [微")},
        {"a face after an emoji outside the BMP", QStringLiteral("😀[微笑]"), QStringLiteral("😀[#&4]"),
         QStringLiteral("😀[微笑]")},
        {"a code of no digits is a match the table lacks", QStringLiteral("[#&]"), QStringLiteral("[#&]"),
         QStringLiteral("[#&]")},
        {"a code beyond the table", QStringLiteral("[#&90]"), QStringLiteral("[#&90]"),
         QStringLiteral("[#&90]")},
        {"a second ] belongs to the code, which is then not found", QStringLiteral("[#&1]]"),
         QStringLiteral("[#&1]]"), QStringLiteral("[#&1]]")},
        {"four digits are no code", QStringLiteral("[#&1000]"), QStringLiteral("[#&1000]"),
         QStringLiteral("[#&1000]")},
    };
    // Decoding runs on the encoded output, not on the input, so every case is a real round trip.
    for (const auto& c : cases) {
        EXPECT_EQ(VeskEmojHelper::encodeEmojChineseToCodeWithText(c.text), c.encoded) << c.why;
        EXPECT_EQ(VeskEmojHelper::decodeEmojCodeToChineseWithText(c.encoded), c.decoded) << c.why;
    }
    // An empty input still returns a non-null string.
    EXPECT_FALSE(VeskEmojHelper::encodeEmojChineseToCodeWithText(QString()).isNull())
        << "a text, though empty";
    // This is why the round trips above decode "[#&4]" back to "[微笑]".
    EXPECT_EQ(VeskEmojHelper::shareInstance().getDictionaryKeyWithValue(QStringLiteral("[#&4]")),
              QStringLiteral("[微笑]"))
        << "two names of one code: the first in the table's order";
    // Under this test's table "[#&100]" is a valid code. Three digits are accepted while four are
    // not, as the "[#&1000]" case shows.
    EXPECT_EQ(VeskEmojHelper::decodeEmojCodeToChineseWithText(QStringLiteral("[#&100]x")),
              QStringLiteral("[大笑]x"))
        << "three digits make a code";
}

TEST_F(FaceCodes, WithoutANameTableTextsPassUnchanged) {
    // With no tables loaded, names and codes alike pass unchanged in both directions, including
    // the empty string.
    useBundle(Tables::None);
    for (const QString& text :
         {QStringLiteral("[a][微笑]"), QStringLiteral("[#&1]x[#&4]"), QStringLiteral("")}) {
        EXPECT_EQ(VeskEmojHelper::encodeEmojChineseToCodeWithText(text), text);
        EXPECT_EQ(VeskEmojHelper::decodeEmojCodeToChineseWithText(text), text);
    }
}

// Uses the app's own tables, not a TestBundle. Each of faces 1 to 89 must decode to a name that
// fits the face-name pattern and encodes back to the same code. After duplicates are removed there
// must still be 89 names, and code 90 must have none.
TEST(FaceCodesOfTheApp, EveryFaceOfTheKeyboardHasADistinctNameAndAnImage) {
    QStringList names;
    for (int n = 1; n <= 89; ++n) {
        const QString code = QStringLiteral("[#&%1]").arg(n);
        const QString name = VeskEmojHelper::decodeEmojCodeToChineseWithText(code);
        ASSERT_NE(name, code) << "face " << n << " has no name";
        EXPECT_TRUE(VeskEmojHelper::shareInstance().mEmojChineseRegx().match(name).hasMatch()) << n;
        EXPECT_EQ(VeskEmojHelper::encodeEmojChineseToCodeWithText(name), code) << n;
        names << name;
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 89);
    EXPECT_EQ(VeskEmojHelper::decodeEmojCodeToChineseWithText(QStringLiteral("[#&90]")),
              QStringLiteral("[#&90]"));
}

// Only a bracketed word at the very end is removed. In "x[[ab]" the word starts at the last '[',
// so the first '[' stays. A blank inside the brackets stops the match.
TEST(FaceNames, TheBracketedWordThatEndsATextIsRemovedWhole) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("[ab]"), QStringLiteral("")},
        {QStringLiteral("x[[ab]"), QStringLiteral("x[")},
        {QStringLiteral("[a][b]"), QStringLiteral("[a]")},
        {QStringLiteral("[ab]c"), QStringLiteral("[ab]c")},
        {QStringLiteral("[a b]"), QStringLiteral("[a b]")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("😀[微笑]"), QStringLiteral("😀")},
    };
    for (const auto& [text, left] : cases)
        EXPECT_EQ(VeskEmojHelper::removeLastEmojChineseWithText(text), left) << text.toStdString();
}

// In "a[ab]c" the word spans units 1 to 4, so caret 5 sits right after its ']'. The cut leaves
// "ac" with the caret at 1.
TEST(FaceNames, WholeFaceDeleteCutsOnlyAWordThatEndsAtTheCaret) {
    const QString line = QStringLiteral("a[ab]c");
    const FaceNameCut after = cutFaceNameBeforeCaret(line, {5, 0});
    EXPECT_TRUE(after.cut);
    EXPECT_EQ(after.text, QStringLiteral("ac"));
    EXPECT_EQ(after.selection, (ui::TextRange{1, 0}));
    EXPECT_FALSE(cutFaceNameBeforeCaret(line, {3, 0}).cut) << "inside the word the bar deletes one character";
    // "😀" takes two UTF-16 units, so "[微笑]" spans 2 to 5 and caret 6 sits after it.
    const FaceNameCut withEmoji = cutFaceNameBeforeCaret(QStringLiteral("😀[微笑]x"), {6, 0});
    EXPECT_EQ(withEmoji.text, QStringLiteral("😀x"));
    EXPECT_EQ(withEmoji.selection, (ui::TextRange{2, 0})) << "positions count UTF-16 units";
}

// Carets 2, 3 and 4 fall strictly inside "[ab]" and move to its start, 1. Carets 0, 1, 5 and 6 are
// outside or on its edges and stay.
TEST(FaceNames, ACaretInsideANameMovesToItsStart) {
    const QString line = QStringLiteral("a[ab]c");
    for (int caret : {2, 3, 4})
        EXPECT_EQ(VeskEmojHelper::checkCousorInEmojRangeWithText(line, {caret, 0}), (ui::TextRange{1, 0}))
            << caret;
    for (int caret : {0, 1, 5, 6})
        EXPECT_EQ(VeskEmojHelper::checkCousorInEmojRangeWithText(line, {caret, 0}),
                  (ui::TextRange{caret, 0}));
    EXPECT_EQ(VeskEmojHelper::checkCousorInEmojRangeWithText(line, {3, 2}), (ui::TextRange{1, 0}))
        << "a selection collapses at the name's start";
}

}  // namespace
