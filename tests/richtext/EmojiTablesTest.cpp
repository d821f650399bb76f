/*
 * Checks the emoji tables from several sides: a code point becomes its string, the 35-emoji grid
 * keeps its order, and bracketed text codes and emoji convert both ways through VeskEmojHelper. A
 * further test checks that each named Emoticons-block accessor's name matches its character's
 * Unicode name. That test reads a file of names into a version and a code-point-to-name map, turns
 * each name into lower camel case, and compares the result with the accessor's name, in block
 * order.
 */
#include "richtext/VeskEmojHelper.h"
#include "richtext/chat/Emoji.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <QVersionNumber>

namespace {

// The string is built from UCS-4, so expectations are given as code points. Code points above
// U+FFFF become two UTF-16 units.
QString character(char32_t code) {
    return QString::fromUcs4(&code, 1);
}

// The Unicode names of the Emoticons block, by code point, from the file the build writes.
struct UnicodeNames {
    QString version;
    QHash<char32_t, QString> names;
};

// The first line's text after its first space is the version. Each later line is a hex code point,
// a space, and the name. A file that cannot be opened yields an empty map, which the test's ASSERT
// reports.
UnicodeNames readUnicodeNames() {
    UnicodeNames out;
    QFile file(testing_support::besideProgram(VANTOREL_UNICODE_NAMES));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&file);
    out.version = in.readLine().section(u' ', 1);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // section(u' ', 1) with no end takes everything after the first space, so multi-word names
        // stay whole.
        out.names.insert(line.section(u' ', 0, 0).toUInt(nullptr, 16), line.section(u' ', 1));
    }
    return out;
}

// "SMILING FACE WITH HEART-SHAPED EYES" → "smilingFaceWithHeartShapedEyes".
QString lowerCamel(const QString& unicodeName) {
    // Runs of spaces and hyphens both split, so "HEART-SHAPED" becomes two words, "heart" and
    // "shaped".
    static const QRegularExpression separators(QStringLiteral("[ -]+"));
    const QStringList words = unicodeName.toLower().split(separators, Qt::SkipEmptyParts);
    QString out = words.value(0);
    // The first word stays lower case and each later word gets an upper-case first letter: "FACE
    // WITH TEARS OF JOY" gives "faceWithTearsOfJoy". An empty name gives an empty string, because
    // value(0) on an empty list returns a default.
    for (qsizetype i = 1; i < words.size(); ++i) out += words[i].left(1).toUpper() + words[i].mid(1);
    return out;
}

}  // namespace

TEST(Emoji, ACodeBecomesItsFourUtf8Bytes) {
    EXPECT_EQ(Emoji::emojiWithCode(0x1F603).toUtf8(), QByteArray("\xF0\x9F\x98\x83"));
    EXPECT_EQ(Emoji::emojiWithCode(0x1F603), character(0x1F603));
    // U+1F603 lies above U+FFFF, so it is stored as a surrogate pair.
    EXPECT_EQ(Emoji::emojiWithCode(0x1F603).size(), 2) << "one character, two UTF-16 units";
    // U+1F300 is outside the Emoticons block, and it still converts.
    EXPECT_EQ(Emoji::emojiWithCode(0x1F300), character(0x1F300));
}

TEST(Emoji, TheGridsEmojiInOrder) {
    const QStringList all = EmojiEmoticons::allEmoticons();
    ASSERT_EQ(all.size(), 35);
    EXPECT_EQ(all.first(), character(0x1F60A));
    EXPECT_EQ(all[1], character(0x1F603));
    EXPECT_EQ(all[16], character(0x1F385));
    EXPECT_EQ(all.last(), character(0x1F44D));
    // The grid's list and Emoji's list must be the same sequence.
    EXPECT_EQ(Emoji::allEmoji(), all);
}

TEST(Emoji, TextCodesAndEmojiConvertBothWays) {
    const QString smiley = character(0x1F603);
    // Each case is checked in both directions, so a conversion must also give back exactly the
    // original codes.
    struct Case {
        const char* name;
        QString codes;
        QString emoji;
    } cases[] = {
        {"two of one kind", QStringLiteral("[:D][:D]"), smiley + smiley},
        {"inside a sentence", QStringLiteral("品相真好[(D)]，再来一枚[:'(]"),
         QStringLiteral("品相真好") + character(0x1F44D) + QStringLiteral("，再来一枚") + character(0x1F62D)},
        {"codes that look alike", QStringLiteral("[(})][({)][(|)][8-)][8-|][8o|]"),
         character(0x1F61A) + character(0x1F60D) + character(0x1F496) + character(0x1F611) +
             character(0x1F606) + character(0x1F62C)},
        {"no code", QStringLiteral("[:x] [微笑] [#&12]"), QStringLiteral("[:x] [微笑] [#&12]")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VeskEmojHelper::convertToSystemEmoticons(c.codes), c.emoji) << c.name;
        EXPECT_EQ(VeskEmojHelper::convertToCommonEmoticons(c.emoji), c.codes) << c.name;
    }

    // Every one of the 35 goes there and back on its own.
    for (const QString& emoji : EmojiEmoticons::allEmoticons()) {
        // Every grid emoji must map to a bracketed code that converts back to that same emoji.
        const QString code = VeskEmojHelper::convertToCommonEmoticons(emoji);
        EXPECT_TRUE(code.startsWith(u'[') && code.endsWith(u']')) << code.toStdString();
        EXPECT_EQ(VeskEmojHelper::convertToSystemEmoticons(code), emoji) << code.toStdString();
    }
    EXPECT_EQ(VeskEmojHelper::convertToCommonEmoticons(character(0x1F600)), character(0x1F600))
        << "an emoji outside the 35 stays";
}

TEST(EmojiEmoticons, EveryOperationIsNamedAfterItsCharactersUnicodeName) {
    const UnicodeNames unicode = readUnicodeNames();
    ASSERT_FALSE(unicode.names.isEmpty())
        << "no Unicode names at " << testing_support::besideProgram(VANTOREL_UNICODE_NAMES).toStdString();
    ASSERT_GE(QVersionNumber::fromString(unicode.version), QVersionNumber(6, 1))
        << "the block's characters have names from Unicode 6.1 on";

    // The block as Unicode 6.1 assigns it; later versions filled U+1F641 to U+1F644.
    std::vector<char32_t> block;
    // U+1F600 to U+1F64F is 80 code points. Leaving out the four from U+1F641 to U+1F644 gives the
    // 76 the next assertion requires.
    for (char32_t c = 0x1F600; c <= 0x1F64F; ++c)
        if (c < 0x1F641 || c > 0x1F644) block.push_back(c);

    const auto& named = EmojiEmoticons::namedEmoticons();
    ASSERT_EQ(named.size(), 76u);
    // The accessors must be in block order: the i-th must hold the i-th code point kept above.
    for (std::size_t i = 0; i < named.size(); ++i) {
        const auto& op = named[i];
        EXPECT_EQ(op.code, block[i]) << op.name;
        // A code missing from the names file looks up an empty name, which fails the comparison
        // rather than being skipped.
        EXPECT_EQ(QString::fromLatin1(op.name), lowerCamel(unicode.names.value(op.code)))
            << "U+" << QString::number(op.code, 16).toUpper().toStdString();
        EXPECT_EQ(op.character(), character(op.code)) << op.name;
    }
    // Spot checks that individual accessors return their characters.
    EXPECT_EQ(EmojiEmoticons::grinningFace(), character(0x1F600));
    EXPECT_EQ(EmojiEmoticons::faceWithTearsOfJoy(), character(0x1F602));
    EXPECT_EQ(EmojiEmoticons::catFaceWithTearsOfJoy(), character(0x1F639));
    EXPECT_EQ(EmojiEmoticons::faceWithNoGoodGesture(), character(0x1F645));
    EXPECT_EQ(EmojiEmoticons::personWithFoldedHands(), character(0x1F64F));
}
