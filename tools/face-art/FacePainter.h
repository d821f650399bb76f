// Drawing of one face: a round face built from its parts (skin, eyes, mouth, extras), or a symbol
// drawn on its own. All drawing happens in a 100 × 100 box; the caller scales it to the picture.
#pragma once

#include <QPainter>

namespace face_art {

enum class Skin { Yellow, Red, Green, Blue, Grey, Purple, Orange };

enum class Eyes {
    Dots,
    Happy,       // ^ ^
    Closed,      // — —
    ClosedDown,  // ‿ ‿, asleep or kissing
    Wide,        // white eyes with small pupils
    Sparkle,     // large dark eyes with highlights
    Hearts,
    Stars,
    Crosses,
    Spirals,
    Wink,     // a dot and a ^
    Squeeze,  // > <
    Side,     // pupils to one side
    RollUp,   // pupils at the top
    HalfLid,
    Sunglasses,
    Angry,   // dots under brows that slope inwards
    Sad,     // dots under brows that slope outwards
    Teary,   // dots over welling tears
    Sleepy,  // low arcs
    Shiny,   // large eyes with tears
    Determined,
};

enum class Mouth {
    Smile,
    Laugh,  // open, with a tongue
    Grin,   // teeth
    Frown,
    Wail,  // open frown
    O,
    BigO,
    Flat,
    Wavy,
    Tongue,
    Smirk,
    Kiss,
    Zip,
    Sly,
    Grimace,
    Drool,
    Shush,
    TinySmile,
    None,
};

enum Extra : unsigned {
    NoExtra = 0,
    Blush = 1u << 0,
    LaughTears = 1u << 1,
    TearStreams = 1u << 2,
    Sweat = 1u << 3,
    Question = 1u << 4,
    Sleep = 1u << 5,
    Anger = 1u << 6,
    Headband = 1u << 7,
    Halo = 1u << 8,
    Horns = 1u << 9,
    Mask = 1u << 10,
    Note = 1u << 11,
    Ellipsis = 1u << 12,
    Exclaim = 1u << 13,
    Wave = 1u << 14,
    Sparks = 1u << 15,
    Cloud = 1u << 16,
    SmallHeart = 1u << 17,
    Tear = 1u << 18,
    BigSweat = 1u << 19,
};

enum class Symbol {
    None,
    Skull,
    Pig,
    Cat,
    Dog,
    Panda,
    Heart,
    BrokenHeart,
    Rose,
    WiltedRose,
    Sun,
    Moon,
    Star,
    Lightning,
    Gift,
    Cake,
    Coffee,
    Beer,
    Watermelon,
    Bomb,
    Poop,
    ThumbUp,
    ThumbDown,
    Check,
    Cross,
    Stamp,
    Coin,
    Card,
    Up,
    Down,
    RedEnvelope,
    Trophy,
    Diamond,
    Fire,
};

struct FaceSpec {
    Skin skin = Skin::Yellow;
    Eyes eyes = Eyes::Dots;
    Mouth mouth = Mouth::Smile;
    unsigned extras = NoExtra;
    Symbol symbol = Symbol::None;  // when set, the symbol alone is drawn
};

// Draws the face into the 100 × 100 box at the painter's origin.
void paintFace(QPainter& painter, const FaceSpec& spec);

}  // namespace face_art
