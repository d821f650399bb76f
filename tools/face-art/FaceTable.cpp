/*
 * Builds the fixed list of faces, each pairing the word a user types with the drawing recipe that
 * paintFace follows. Two helpers fill the entries: one for round faces made of skin, eyes, mouth
 * and extra marks, one for entries drawn as a symbol alone. The list is made once and shared by
 * reference. Its order is its meaning: the caller numbers entries from 1 as it walks them, so
 * entry n gets the code "[#&n]" and the image "e_n". Moving, inserting or removing an entry
 * renumbers every later face.
 */
#include "FaceTable.h"

namespace face_art {

namespace {

// Builds a round-face entry. Extras are OR-ed Extra bits and default to NoExtra, and the skin
// defaults to yellow, so most rows only name eyes and mouth. The symbol stays None, which makes
// paintFace draw the face from its parts. The word is read as UTF-8, so the source literals must
// be UTF-8.
FaceEntry face(const char* word, Eyes eyes, Mouth mouth, unsigned extras = NoExtra,
               Skin skin = Skin::Yellow) {
    return {QString::fromUtf8(word), FaceSpec{skin, eyes, mouth, extras, Symbol::None}};
}

// Builds a symbol entry. Only the symbol is set; skin, eyes, mouth and extras keep FaceSpec's
// defaults, which go unused once a symbol is drawn alone.
FaceEntry symbol(const char* word, Symbol symbol) {
    FaceSpec spec;
    spec.symbol = symbol;
    return {QString::fromUtf8(word), spec};
}

}  // namespace

// Returns the same table on every call. The function-local static is built on the first call, and
// C++ builds it only once even when threads race. Each word must pass the pattern main checks:
// ASCII letters, digits and common CJK characters only, and no brackets, since main adds them.
const std::vector<FaceEntry>& faceTable() {
    static const std::vector<FaceEntry> table = {
        face("微笑", Eyes::Dots, Mouth::Smile),
        face("大笑", Eyes::Happy, Mouth::Laugh),
        face("哈哈", Eyes::Squeeze, Mouth::Laugh, LaughTears),
        face("偷笑", Eyes::Happy, Mouth::TinySmile, Blush),
        face("憨笑", Eyes::Dots, Mouth::Grin),
        face("开心", Eyes::Happy, Mouth::Grin, Blush),
        face("可爱", Eyes::Sparkle, Mouth::TinySmile, Blush),
        face("害羞", Eyes::Closed, Mouth::Wavy, Blush, Skin::Orange),
        face("眨眼", Eyes::Wink, Mouth::Smile),
        face("调皮", Eyes::Dots, Mouth::Tongue),
        face("得意", Eyes::HalfLid, Mouth::Smirk),
        face("酷", Eyes::Sunglasses, Mouth::Smirk),
        face("色", Eyes::Hearts, Mouth::Laugh),
        face("亲亲", Eyes::ClosedDown, Mouth::Kiss, SmallHeart),
        face("惊讶", Eyes::Wide, Mouth::O),
        face("惊恐", Eyes::Wide, Mouth::BigO, BigSweat, Skin::Blue),
        face("疑问", Eyes::Dots, Mouth::Flat, Question),
        face("发呆", Eyes::Wide, Mouth::Flat),
        face("晕", Eyes::Spirals, Mouth::Wavy),
        face("困", Eyes::Sleepy, Mouth::O, Sleep),
        face("睡", Eyes::ClosedDown, Mouth::None, Sleep, Skin::Blue),
        face("哈欠", Eyes::Closed, Mouth::BigO, Tear),
        face("难过", Eyes::Sad, Mouth::Frown),
        face("流泪", Eyes::ClosedDown, Mouth::Frown, TearStreams),
        face("大哭", Eyes::Squeeze, Mouth::Wail, TearStreams),
        face("委屈", Eyes::Teary, Mouth::Wavy),
        face("可怜", Eyes::Shiny, Mouth::Frown),
        face("生气", Eyes::Angry, Mouth::Frown, NoExtra, Skin::Red),
        face("发怒", Eyes::Angry, Mouth::Grimace, Anger, Skin::Red),
        face("抓狂", Eyes::Squeeze, Mouth::BigO, Anger, Skin::Orange),
        face("鄙视", Eyes::Side, Mouth::Flat),
        face("白眼", Eyes::RollUp, Mouth::Flat),
        face("傲慢", Eyes::HalfLid, Mouth::Flat, NoExtra, Skin::Purple),
        face("冷汗", Eyes::Dots, Mouth::Wavy, Sweat, Skin::Blue),
        face("擦汗", Eyes::Happy, Mouth::Smile, Sweat),
        face("尴尬", Eyes::Dots, Mouth::Grimace, Sweat),
        face("汗", Eyes::Closed, Mouth::Flat, BigSweat),
        face("嘘", Eyes::Dots, Mouth::Shush),
        face("闭嘴", Eyes::Dots, Mouth::Zip),
        face("衰", Eyes::Sad, Mouth::Wavy, Cloud, Skin::Grey),
        face("吐", Eyes::Crosses, Mouth::BigO, NoExtra, Skin::Green),
        face("生病", Eyes::Sad, Mouth::None, Mask, Skin::Green),
        face("饥饿", Eyes::Dots, Mouth::Drool),
        face("奋斗", Eyes::Determined, Mouth::Flat, Headband),
        face("再见", Eyes::Happy, Mouth::Smile, Wave),
        face("鼓掌", Eyes::Happy, Mouth::Laugh, Sparks),
        face("坏笑", Eyes::Angry, Mouth::Sly),
        face("阴险", Eyes::HalfLid, Mouth::Sly, NoExtra, Skin::Purple),
        face("悠闲", Eyes::ClosedDown, Mouth::TinySmile, Note),
        face("思考", Eyes::Side, Mouth::Smirk, Ellipsis),
        face("无语", Eyes::Closed, Mouth::None, Ellipsis, Skin::Grey),
        face("惊喜", Eyes::Stars, Mouth::BigO),
        face("感动", Eyes::Shiny, Mouth::Smile, Blush),
        face("加油", Eyes::Determined, Mouth::Laugh, Exclaim),
        face("天使", Eyes::ClosedDown, Mouth::Smile, Halo),
        face("恶魔", Eyes::Angry, Mouth::Sly, Horns, Skin::Purple),
        symbol("骷髅", Symbol::Skull),
        symbol("猪头", Symbol::Pig),
        symbol("猫咪", Symbol::Cat),
        symbol("小狗", Symbol::Dog),
        symbol("熊猫", Symbol::Panda),
        symbol("爱心", Symbol::Heart),
        symbol("心碎", Symbol::BrokenHeart),
        symbol("玫瑰", Symbol::Rose),
        symbol("凋谢", Symbol::WiltedRose),
        symbol("太阳", Symbol::Sun),
        symbol("月亮", Symbol::Moon),
        symbol("星星", Symbol::Star),
        symbol("闪电", Symbol::Lightning),
        symbol("礼物", Symbol::Gift),
        symbol("蛋糕", Symbol::Cake),
        symbol("咖啡", Symbol::Coffee),
        symbol("啤酒", Symbol::Beer),
        symbol("西瓜", Symbol::Watermelon),
        symbol("炸弹", Symbol::Bomb),
        symbol("便便", Symbol::Poop),
        symbol("强", Symbol::ThumbUp),
        symbol("弱", Symbol::ThumbDown),
        symbol("对", Symbol::Check),
        symbol("错", Symbol::Cross),
        symbol("邮票", Symbol::Stamp),
        symbol("硬币", Symbol::Coin),
        symbol("卡片", Symbol::Card),
        symbol("上涨", Symbol::Up),
        symbol("下跌", Symbol::Down),
        symbol("红包", Symbol::RedEnvelope),
        symbol("奖杯", Symbol::Trophy),
        symbol("钻石", Symbol::Diamond),
        symbol("火", Symbol::Fire),
    };
    return table;
}

}  // namespace face_art
