/*
 * Turns the grid's code points into emoji strings. kPairs feeds both the grid's list and the
 * emoji-to-text-code pairs, each in the grid's order, and the VT_EMOTICONS list feeds one function
 * per named emoticon and a table of them.
 */
#include "richtext/chat/Emoji.h"

namespace {

struct Pair {
    int code;
    const char* textCode;
};

// The 35 emoji of the face grid with their text codes, in the grid's order.
constexpr Pair kPairs[] = {
    {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"}, {0x1F60B, "[:p]"},
    {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},  {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},
    {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},  {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"},
    {0x1F631, "[+o(]"}, {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
    {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"}, {0x1F494, "[(u)]"},
    {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"}, {0x1F308, "[(R)]"}, {0x1F60D, "[({)]"},
    {0x1F61A, "[(})]"}, {0x1F48B, "[(k)]"}, {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
};

}  // namespace

QString Emoji::emojiWithCode(int code) {
    // The fixed lead byte carries none of the code's bits; the three trail bytes hold its low 18
    // bits, six each from the highest, so 0x1F000 gives F0 9F 80 80.
    const char bytes[4] = {char(0xF0), char(0x80 + ((code >> 12) & 0x3F)), char(0x80 + ((code >> 6) & 0x3F)),
                           char(0x80 + (code & 0x3F))};
    return QString::fromUtf8(bytes, 4);
}

QStringList Emoji::allEmoji() {
    return EmojiEmoticons::allEmoticons();
}

const std::vector<EmojiEmoticons::TextCode>& EmojiEmoticons::textCodes() {
    // Built on the first call and kept, unlike allEmoticons, which converts every code again on
    // each call.
    static const std::vector<TextCode> all = [] {
        std::vector<TextCode> pairs;
        for (const Pair& pair : kPairs)
            pairs.push_back({Emoji::emojiWithCode(pair.code), QString::fromLatin1(pair.textCode)});
        return pairs;
    }();
    return all;
}

QStringList EmojiEmoticons::allEmoticons() {
    QStringList all;
    for (const Pair& pair : kPairs) all << Emoji::emojiWithCode(pair.code);
    return all;
}

#define VT_EMOTICON_DEFINITION(name, code) \
    QString EmojiEmoticons::name() {       \
        return Emoji::emojiWithCode(code); \
    }
VT_EMOTICONS(VT_EMOTICON_DEFINITION)
#undef VT_EMOTICON_DEFINITION

const std::vector<EmojiEmoticons::Named>& EmojiEmoticons::namedEmoticons() {
// Each entry holds the stringified name, the code and the address of the function that the
// definition macro made for that name.
#define VT_EMOTICON_ENTRY(name, code) {#name, code, &EmojiEmoticons::name},
    static const std::vector<Named> all = {VT_EMOTICONS(VT_EMOTICON_ENTRY)};
#undef VT_EMOTICON_ENTRY
    return all;
}
