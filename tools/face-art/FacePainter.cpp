/*
 * Paints one emoji-style picture with QPainter, in a square whose coordinates run from about 0 to
 * 100, from a FaceSpec: either a standalone symbol or a round face built from skin, eyes, mouth
 * and extra marks. paintFace is the only entry point; it picks the symbol branch whenever
 * spec.symbol is not None, otherwise roundFace draws the face, both eyes, the mouth and then the
 * extras in that order, so later parts paint over earlier ones. The small helpers (ink, disc,
 * curve, drop, text and the heart and star paths) set the painter's pen and brush themselves, so
 * each drawing step leaves that state changed for the next. paintFace saves and restores the
 * painter around all of it.
 */
#include "FacePainter.h"

#include <QPainterPath>

#include <cmath>

namespace face_art {

namespace {

// Shared palette: kInk is the outline and feature colour, kTearBlue is used for every drop, tear
// and sweat mark, and kTongue for tongues and the cat's nose.
const QColor kInk(70, 45, 20);
const QColor kWhite(255, 255, 255);
const QColor kTearBlue(90, 170, 240);
const QColor kRed(225, 50, 50);
const QColor kTongue(240, 110, 120);

// Maps the skin enum to a fill colour. Yellow breaks out of the switch and reaches the final
// return, as does any value the switch does not list, so yellow is the fallback.
QColor skinColor(Skin skin) {
    switch (skin) {
        case Skin::Red:
            return {245, 105, 80};
        case Skin::Green:
            return {160, 205, 95};
        case Skin::Blue:
            return {150, 190, 240};
        case Skin::Grey:
            return {185, 185, 185};
        case Skin::Purple:
            return {175, 125, 215};
        case Skin::Orange:
            return {255, 170, 60};
        case Skin::Yellow:
            break;
    }
    return {255, 206, 60};
}

// Every stroke in the file goes through this pen; round caps and joins keep thick line ends and
// polyline corners rounded rather than square.
QPen ink(double width, QColor color = kInk) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Filled circle of radius r centred on c. With the default pen there is no outline; callers pass
// an ink pen for a rimmed circle.
void disc(QPainter& p, QPointF c, double r, QColor fill, QPen pen = Qt::NoPen) {
    p.setPen(pen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// An arc through three points, as a quadratic curve.
void curve(QPainter& p, QPointF a, QPointF control, QPointF b, QPen pen) {
    // The control point is not on the curve: a quadratic's middle lies halfway between the control
    // point and the midpoint of a and b. For the smile (30,62), (50,84), (70,62) the lowest point
    // is at y = (62 + 84) / 2 = 73. The brush is cleared so the region under the arc is not
    // filled.
    QPainterPath path(a);
    path.quadTo(control, b);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPainterPath heartPath(QPointF c, double s) {
    QPainterPath path(QPointF(c.x(), c.y() + s * 0.9));
    path.cubicTo(c.x() - s * 1.3, c.y() + s * 0.1, c.x() - s * 0.9, c.y() - s * 1.0, c.x(), c.y() - s * 0.35);
    path.cubicTo(c.x() + s * 0.9, c.y() - s * 1.0, c.x() + s * 1.3, c.y() + s * 0.1, c.x(), c.y() + s * 0.9);
    return path;
}

// Alternates outer and inner radius over 2·points vertices, starting straight up at -90° and
// stepping π/points. With 5 points: 10 vertices 36° apart, vertex 0 at the top on the outer
// radius, vertex 1 at -54° on the inner one. With 6 points the step is 30°.
QPainterPath starPath(QPointF c, double outer, double inner, int points = 5) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / points;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // The first vertex starts the subpath; the rest extend it, and closeSubpath joins the last
        // inner vertex back to the top.
        i == 0 ? path.moveTo(q) : path.lineTo(q);
    }
    path.closeSubpath();
    return path;
}

void drop(QPainter& p, QPointF tip, double size, QColor color) {
    QPainterPath path(tip);
    path.cubicTo(tip.x() + size * 0.9, tip.y() + size * 1.1, tip.x() + size * 0.7, tip.y() + size * 1.9,
                 tip.x(), tip.y() + size * 1.9);
    path.cubicTo(tip.x() - size * 0.7, tip.y() + size * 1.9, tip.x() - size * 0.9, tip.y() + size * 1.1,
                 tip.x(), tip.y());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// Draws s centred in box in a bold font whose pixel size is size truncated to an int; the pen
// colour set here stays on the painter afterwards.
void text(QPainter& p, QRectF box, const QString& s, QColor color, double size, bool bold = true) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(int(size));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, s);
}

// Eye centres, mirrored about x = 50, the face's vertical axis.
const QPointF kLeftEye(35, 42), kRightEye(65, 42);

// side is -1 for the left eye and +1 for the right, so brows, tears and spirals that use it come
// out mirrored between the two eyes.
void eye(QPainter& p, Eyes kind, QPointF c, bool left) {
    const double side = left ? -1 : 1;
    switch (kind) {
        case Eyes::Dots:
        case Eyes::Angry:
        case Eyes::Sad:
        case Eyes::Teary:
        case Eyes::Determined:
            // Dots, Angry, Sad, Teary and Determined all share this pupil and differ only in the
            // brow or tear added below.
            disc(p, c, 6, kInk);
            // The comma operator keeps setPen and drawLine under the single if. For the left eye
            // at (35,42) the Angry brow runs from (23,26) down to (39,33), lower at the inner end.
            if (kind == Eyes::Angry)
                p.setPen(ink(5)),
                    p.drawLine(QPointF(c.x() + side * 12, c.y() - 16), QPointF(c.x() - side * 4, c.y() - 9));
            // Sad tilts the other way: for the left eye from (25,32) up to (41,26), higher at the
            // inner end.
            if (kind == Eyes::Sad)
                p.setPen(ink(5)),
                    p.drawLine(QPointF(c.x() + side * 10, c.y() - 10), QPointF(c.x() - side * 6, c.y() - 16));
            if (kind == Eyes::Determined)
                p.setPen(ink(6)),
                    p.drawLine(QPointF(c.x() + side * 10, c.y() - 17), QPointF(c.x() - side * 8, c.y() - 11));
            // The tear sits just below the pupil, nudged outward by side.
            if (kind == Eyes::Teary) drop(p, QPointF(c.x() + side * 2, c.y() + 5), 4.5, kTearBlue);
            break;
        case Eyes::Happy:
            curve(p, {c.x() - 9, c.y() + 4}, {c.x(), c.y() - 12}, {c.x() + 9, c.y() + 4}, ink(5));
            break;
        // Closed is a flat line; ClosedDown and Sleepy below are downward arcs differing only in
        // depth (control point 10 or 6 below the centre).
        case Eyes::Closed:
            p.setPen(ink(5));
            p.drawLine(QPointF(c.x() - 9, c.y()), QPointF(c.x() + 9, c.y()));
            break;
        case Eyes::ClosedDown:
        case Eyes::Sleepy:
            curve(p, {c.x() - 9, c.y() - 2}, {c.x(), c.y() + (kind == Eyes::Sleepy ? 6 : 10)},
                  {c.x() + 9, c.y() - 2}, ink(5));
            break;
        case Eyes::Wide:
            disc(p, c, 11, kWhite, ink(3));
            disc(p, c, 3.5, kInk);
            break;
        // Sparkle and Shiny share a large pupil with two white highlights; Shiny adds a tear on
        // the outer side.
        case Eyes::Sparkle:
        case Eyes::Shiny:
            disc(p, c, 10, kInk);
            disc(p, {c.x() + 3.5, c.y() - 4}, 3.5, kWhite);
            disc(p, {c.x() - 3.5, c.y() + 3.5}, 1.8, kWhite);
            if (kind == Eyes::Shiny) drop(p, QPointF(c.x() - side * 5, c.y() + 8), 4, kTearBlue);
            break;
        case Eyes::Hearts:
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawPath(heartPath(c, 11));
            break;
        case Eyes::Stars:
            p.setPen(ink(1.5, QColor(200, 120, 0)));
            p.setBrush(QColor(255, 245, 120));
            p.drawPath(starPath(c, 12, 5));
            break;
        case Eyes::Crosses:
            p.setPen(ink(5));
            p.drawLine(QPointF(c.x() - 7, c.y() - 7), QPointF(c.x() + 7, c.y() + 7));
            p.drawLine(QPointF(c.x() + 7, c.y() - 7), QPointF(c.x() - 7, c.y() + 7));
            break;
        case Eyes::Spirals: {
            QPainterPath path;
            // 61 points with angle up to 18 radians (about 2.9 turns) and radius growing from 1 to
            // 11.2. Multiplying the angle by side makes the two spirals wind in opposite
            // directions.
            for (int i = 0; i <= 60; ++i) {
                const double a = i * 0.3 * side, r = 1 + i * 0.17;
                const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
                i == 0 ? path.moveTo(q) : path.lineTo(q);
            }
            p.setPen(ink(3));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            break;
        }
        // Only the left eye stays open; the right uses the same arc as Happy.
        case Eyes::Wink:
            if (left)
                disc(p, c, 6, kInk);
            else
                curve(p, {c.x() - 9, c.y() + 4}, {c.x(), c.y() - 12}, {c.x() + 9, c.y() + 4}, ink(5));
            break;
        // Two strokes meeting at a point on the inner side, forming a chevron that mirrors between
        // the eyes.
        case Eyes::Squeeze:
            p.setPen(ink(5));
            p.drawLine(QPointF(c.x() + side * 8, c.y() - 8), QPointF(c.x() - side * 6, c.y()));
            p.drawLine(QPointF(c.x() - side * 6, c.y()), QPointF(c.x() + side * 8, c.y() + 8));
            break;
        case Eyes::Side:
        case Eyes::RollUp:
            disc(p, c, 10, kWhite, ink(3));
            // Side moves the pupil right in both eyes so they look the same way; RollUp moves it
            // up.
            disc(p, kind == Eyes::Side ? QPointF(c.x() + 5, c.y() + 1) : QPointF(c.x(), c.y() - 5), 4.5,
                 kInk);
            break;
        case Eyes::HalfLid:
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // Chord angles are in sixteenths of a degree: start at 180° (nine o'clock) and sweep
            // 180° counter-clockwise, which fills the lower half of the 18-unit circle, capped by
            // the line across its middle.
            p.drawChord(QRectF(c.x() - 9, c.y() - 9, 18, 18), 180 * 16, 180 * 16);
            p.setPen(ink(4));
            p.drawLine(QPointF(c.x() - 11, c.y()), QPointF(c.x() + 11, c.y()));
            break;
        // Sunglasses draw nothing per eye; roundFace draws one pair across both eyes instead of
        // calling this.
        case Eyes::Sunglasses:
            break;  // drawn across both eyes
    }
}

// Each mouth is drawn at fixed coordinates around x = 50, below the eyes at y 42.
void mouth(QPainter& p, Mouth kind) {
    const QPointF c(50, 68);
    switch (kind) {
        case Mouth::Smile:
            curve(p, {30, 62}, {50, 84}, {70, 62}, ink(5));
            break;
        case Mouth::TinySmile:
            curve(p, {41, 66}, {50, 74}, {59, 66}, ink(4));
            break;
        case Mouth::Laugh:
        // Laugh and Tongue share the open mouth: a flat top edge at y 60 and a rounded bottom down
        // to y 88, then a tongue painted over it.
        case Mouth::Tongue: {
            QPainterPath path(QPointF(27, 60));
            path.lineTo(73, 60);
            path.cubicTo(72, 80, 60, 88, 50, 88);
            path.cubicTo(40, 88, 28, 80, 27, 60);
            p.setPen(ink(3));
            p.setBrush(QColor(120, 40, 30));
            p.drawPath(path);
            p.setPen(Qt::NoPen);
            p.setBrush(kTongue);
            if (kind == Mouth::Laugh)
                p.drawChord(QRectF(38, 74, 24, 20), 0, 180 * 16);
            else
                p.drawRoundedRect(QRectF(52, 70, 16, 24), 8, 8);
            break;
        }
        case Mouth::Grin:
        case Mouth::Grimace: {
            const QRectF box = kind == Mouth::Grin ? QRectF(28, 60, 44, 18) : QRectF(30, 62, 40, 14);
            p.setPen(ink(3));
            p.setBrush(kWhite);
            p.drawRoundedRect(box, 6, 6);
            p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
            // Grimace adds tooth gaps at x 40, 50 and 60 across its 40-wide box, which starts at x
            // 30.
            if (kind == Mouth::Grimace)
                for (int i = 1; i < 4; ++i)
                    p.drawLine(QPointF(box.left() + i * 10, box.top()),
                               QPointF(box.left() + i * 10, box.bottom()));
            break;
        }
        case Mouth::Frown:
            curve(p, {32, 76}, {50, 58}, {68, 76}, ink(5));
            break;
        // Closing the path joins the end back to the start with a straight line, giving a
        // flat-bottomed open mouth.
        case Mouth::Wail: {
            QPainterPath path(QPointF(30, 82));
            path.cubicTo(32, 58, 68, 58, 70, 82);
            path.closeSubpath();
            p.setPen(ink(3));
            p.setBrush(QColor(120, 40, 30));
            p.drawPath(path);
            break;
        }
        case Mouth::O:
            disc(p, {50, 70}, 6, QColor(120, 40, 30), ink(3));
            break;
        case Mouth::BigO:
            p.setPen(ink(3));
            p.setBrush(QColor(120, 40, 30));
            p.drawEllipse(QPointF(50, 71), 9, 13);
            break;
        case Mouth::Flat:
            p.setPen(ink(5));
            p.drawLine(QPointF(36, 70), QPointF(64, 70));
            break;
        case Mouth::Wavy: {
            QPainterPath path(QPointF(30, 70));
            path.cubicTo(36, 62, 42, 62, 45, 70);
            path.cubicTo(48, 78, 54, 78, 57, 70);
            path.cubicTo(60, 62, 66, 62, 70, 70);
            p.setPen(ink(4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            break;
        }
        // Smirk's control point lies to the right, so the curve is lopsided and rises to the right
        // end.
        case Mouth::Smirk:
            curve(p, {38, 70}, {56, 74}, {68, 62}, ink(5));
            break;
        case Mouth::Sly:
            curve(p, {26, 62}, {56, 86}, {74, 58}, ink(5));
            p.setPen(ink(3));
            p.drawLine(QPointF(70, 56), QPointF(77, 61));
            break;
        case Mouth::Kiss:
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawPath(heartPath({50, 70}, 8));
            break;
        case Mouth::Zip:
            p.setPen(ink(4));
            p.drawLine(QPointF(30, 70), QPointF(70, 70));
            // Zip teeth at x 34, 40, 46, 52, 58 and 64; the next step, 70, is past the limit of
            // 66.
            for (int x = 34; x <= 66; x += 6) p.drawLine(QPointF(x, 65), QPointF(x, 75));
            break;
        case Mouth::Drool:
            curve(p, {34, 66}, {50, 80}, {66, 66}, ink(5));
            drop(p, QPointF(60, 72), 4.5, kTearBlue);
            break;
        // A small open mouth with a finger laid over it: a thick skin-coloured stroke, then a thin
        // rounded outline around the same strip.
        case Mouth::Shush:
            disc(p, {50, 72}, 5, QColor(120, 40, 30), ink(2.5));
            p.setPen(ink(7, QColor(250, 190, 120)));
            p.drawLine(QPointF(50, 58), QPointF(50, 92));
            p.setPen(ink(2, kInk));
            p.drawRoundedRect(QRectF(46, 56, 8, 36), 4, 4);
            break;
        case Mouth::None:
            break;
    }
    (void)c;
}

// e is a bit set; each flag is tested on its own, so any combination can be drawn, in this fixed
// order, with later marks painting over earlier ones.
void extras(QPainter& p, unsigned e) {
    if (e & Blush) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 120, 120, 150));
        p.drawEllipse(QPointF(24, 58), 8, 5);
        p.drawEllipse(QPointF(76, 58), 8, 5);
    }
    if (e & LaughTears) {
        drop(p, QPointF(16, 44), 5, kTearBlue);
        drop(p, QPointF(84, 44), 5, kTearBlue);
    }
    if (e & TearStreams) {
        p.setPen(ink(6, kTearBlue));
        p.drawLine(QPointF(33, 48), QPointF(31, 90));
        p.drawLine(QPointF(67, 48), QPointF(69, 90));
    }
    if (e & Tear) drop(p, QPointF(68, 50), 5, kTearBlue);
    if (e & Sweat) drop(p, QPointF(80, 16), 6, kTearBlue);
    if (e & BigSweat) drop(p, QPointF(78, 8), 10, kTearBlue);
    if (e & Question) text(p, QRectF(66, -2, 36, 40), QStringLiteral("?"), QColor(40, 110, 220), 34);
    if (e & Exclaim) text(p, QRectF(70, -2, 30, 40), QStringLiteral("!"), kRed, 34);
    if (e & Sleep) {
        text(p, QRectF(62, -4, 24, 28), QStringLiteral("Z"), QColor(60, 90, 200), 22);
        text(p, QRectF(78, 12, 20, 22), QStringLiteral("z"), QColor(60, 90, 200), 16);
    }
    // Four short strokes at 45°, 135°, 225° and 315°, from radius 3 to 10 around (76,20), forming
    // an X-shaped mark with an open centre.
    if (e & Anger) {
        p.setPen(ink(4, QColor(200, 0, 0)));
        const QPointF c(76, 20);
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2 + M_PI / 4;
            p.drawLine(QPointF(c.x() + 3 * std::cos(a), c.y() + 3 * std::sin(a)),
                       QPointF(c.x() + 10 * std::cos(a), c.y() + 10 * std::sin(a)));
        }
    }
    if (e & Headband) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRect(QRectF(8, 20, 84, 9));
        p.drawPolygon(QPolygonF({QPointF(88, 24), QPointF(100, 16), QPointF(98, 32)}));
    }
    if (e & Halo) {
        p.setPen(ink(4, QColor(240, 200, 40)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(50, 6), 24, 6);
    }
    if (e & Horns) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 40, 140));
        p.drawPolygon(QPolygonF({QPointF(16, 22), QPointF(10, 0), QPointF(32, 12)}));
        p.drawPolygon(QPolygonF({QPointF(84, 22), QPointF(90, 0), QPointF(68, 12)}));
    }
    // Mask is drawn after Blush and partly covers the cheek ellipses where they overlap its left
    // and right edges.
    if (e & Mask) {
        p.setPen(ink(2.5, QColor(150, 150, 150)));
        p.setBrush(kWhite);
        p.drawRoundedRect(QRectF(26, 56, 48, 26), 8, 8);
        p.drawLine(QPointF(26, 60), QPointF(8, 52));
        p.drawLine(QPointF(74, 60), QPointF(92, 52));
    }
    if (e & Note) text(p, QRectF(66, 0, 34, 36), QStringLiteral("♪"), QColor(40, 110, 220), 30);
    // Three grey dots at x 64, 74 and 84.
    if (e & Ellipsis)
        for (int i = 0; i < 3; ++i) disc(p, {64.0 + i * 10, 12}, 3.5, QColor(90, 90, 90));
    if (e & Wave) {
        p.setPen(ink(3, QColor(90, 90, 90)));
        for (int i = 0; i < 3; ++i)
            curve(p, {84.0 + i * 4, 40.0 + i * 6}, {92.0 + i * 4, 50.0 + i * 6}, {84.0 + i * 4, 60.0 + i * 6},
                  ink(3, QColor(90, 90, 90)));
    }
    if (e & Sparks) {
        p.setPen(ink(1, QColor(230, 150, 0)));
        p.setBrush(QColor(255, 220, 60));
        // Four-point stars: 8 vertices 45° apart with outer radius 9 and inner radius 3.
        p.drawPath(starPath({10, 14}, 9, 3, 4));
        p.drawPath(starPath({90, 14}, 9, 3, 4));
    }
    if (e & Cloud) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 110));
        // Three overlapping ellipses make the cloud; rain streaks then fall at x 38, 50 and 62.
        for (const QPointF c : {QPointF(36, 6), QPointF(50, 2), QPointF(64, 6)}) p.drawEllipse(c, 12, 8);
        p.setPen(ink(2.5, QColor(90, 90, 110)));
        for (int x = 38; x <= 62; x += 12) p.drawLine(QPointF(x, 14), QPointF(x - 3, 22));
    }
    if (e & SmallHeart) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawPath(heartPath({82, 68}, 8));
    }
}

// The radial gradient's centre (40,36) is up and left of the face centre (50,52), so the face is
// lighter toward its upper left; the rim uses the skin colour divided by 1.5.
void roundFace(QPainter& p, const FaceSpec& spec) {
    const QColor skin = skinColor(spec.skin);
    QRadialGradient shade(QPointF(40, 36), 60);
    shade.setColorAt(0, skin.lighter(118));
    shade.setColorAt(1, skin);
    p.setPen(ink(3, skin.darker(150)));
    p.setBrush(shade);
    p.drawEllipse(QPointF(50, 52), 43, 43);
    // Sunglasses replace both eye() calls: two dark lenses, a bridge, and a light glint stroke on
    // each lens.
    if (spec.eyes == Eyes::Sunglasses) {
        p.setPen(ink(3, QColor(20, 20, 20)));
        p.setBrush(QColor(25, 25, 30));
        p.drawRoundedRect(QRectF(18, 34, 28, 18), 7, 7);
        p.drawRoundedRect(QRectF(54, 34, 28, 18), 7, 7);
        p.drawLine(QPointF(46, 38), QPointF(54, 38));
        p.setPen(ink(2, QColor(200, 200, 220)));
        p.drawLine(QPointF(23, 39), QPointF(29, 39));
        p.drawLine(QPointF(59, 39), QPointF(65, 39));
    } else {
        eye(p, spec.eyes, kLeftEye, true);
        eye(p, spec.eyes, kRightEye, false);
    }
    // Mouth comes after the eyes and extras come last, so marks such as the mask or tear streaks
    // overlay the features.
    mouth(p, spec.mouth);
    extras(p, spec.extras);
}

// --- symbols --------------------------------------------------------------------------------------

void animal(QPainter& p, Symbol kind) {
    // Each animal branch draws its whole picture and returns. Anything that is not Pig, Cat or Dog
    // falls through to the panda drawing at the end.
    if (kind == Symbol::Pig) {
        const QColor pink(250, 170, 185);
        p.setPen(ink(3, pink.darker(140)));
        p.setBrush(pink);
        p.drawPolygon(QPolygonF({QPointF(14, 30), QPointF(18, 6), QPointF(36, 18)}));
        p.drawPolygon(QPolygonF({QPointF(86, 30), QPointF(82, 6), QPointF(64, 18)}));
        p.drawEllipse(QPointF(50, 54), 42, 40);
        p.setBrush(pink.darker(115));
        p.drawEllipse(QPointF(50, 64), 16, 11);
        disc(p, {44, 64}, 3, kInk);
        disc(p, {56, 64}, 3, kInk);
        disc(p, {34, 42}, 5, kInk);
        disc(p, {66, 42}, 5, kInk);
        return;
    }
    if (kind == Symbol::Cat) {
        const QColor fur(250, 170, 80);
        p.setPen(ink(3, fur.darker(150)));
        p.setBrush(fur);
        p.drawPolygon(QPolygonF({QPointF(12, 40), QPointF(16, 4), QPointF(42, 20)}));
        p.drawPolygon(QPolygonF({QPointF(88, 40), QPointF(84, 4), QPointF(58, 20)}));
        p.drawEllipse(QPointF(50, 56), 42, 38);
        p.setPen(ink(3));
        // Two whiskers per side, at dy -4 and +4; the inner end moves by only half of dy (integer
        // division), so the whiskers spread outward.
        for (int dy : {-4, 4}) {
            p.drawLine(QPointF(8, 62 + dy), QPointF(30, 64 + dy / 2));
            p.drawLine(QPointF(92, 62 + dy), QPointF(70, 64 + dy / 2));
        }
        disc(p, {35, 48}, 5, kInk);
        disc(p, {65, 48}, 5, kInk);
        p.setPen(Qt::NoPen);
        p.setBrush(kTongue);
        p.drawPolygon(QPolygonF({QPointF(45, 58), QPointF(55, 58), QPointF(50, 64)}));
        curve(p, {40, 70}, {45, 76}, {50, 66}, ink(3));
        curve(p, {50, 66}, {55, 76}, {60, 70}, ink(3));
        return;
    }
    if (kind == Symbol::Dog) {
        const QColor fur(215, 170, 120);
        p.setPen(ink(3, fur.darker(160)));
        p.setBrush(fur.darker(140));
        p.drawEllipse(QRectF(2, 14, 26, 50));
        p.drawEllipse(QRectF(72, 14, 26, 50));
        p.setBrush(fur);
        p.drawEllipse(QPointF(50, 54), 36, 40);
        p.setBrush(QColor(245, 225, 200));
        p.drawEllipse(QPointF(50, 70), 18, 14);
        disc(p, {50, 62}, 6, kInk);
        disc(p, {37, 46}, 5, kInk);
        disc(p, {63, 46}, 5, kInk);
        curve(p, {42, 74}, {50, 80}, {58, 74}, ink(3));
        return;
    }
    // Panda
    disc(p, {18, 18}, 14, QColor(30, 30, 30));
    disc(p, {82, 18}, 14, QColor(30, 30, 30));
    disc(p, {50, 54}, 42, kWhite, ink(3, QColor(30, 30, 30)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // Each eye patch is drawn at the origin after translating to its centre and rotating, so the
    // ellipse tilts about its own centre; restore undoes the transform before the next patch.
    p.save();
    p.translate(33, 48);
    p.rotate(-30);
    p.drawEllipse(QPointF(0, 0), 11, 8);
    p.restore();
    p.save();
    p.translate(67, 48);
    p.rotate(30);
    p.drawEllipse(QPointF(0, 0), 11, 8);
    p.restore();
    // White eye dots go on top of the dark patches, drawn after restore in untransformed
    // coordinates.
    disc(p, {34, 47}, 3, kWhite);
    disc(p, {66, 47}, 3, kWhite);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(50, 64), 6, 4);
    curve(p, {42, 74}, {50, 80}, {58, 74}, ink(3, QColor(30, 30, 30)));
}

// wilted swaps the straight stem and leaf for a bent brownish curve, moves the flower head
// down-left to (28,38) and tilts it by -50°, and adds two fallen petals.
void rose(QPainter& p, bool wilted) {
    p.setPen(ink(5, QColor(60, 140, 60)));
    if (wilted) {
        curve(p, {50, 96}, {52, 60}, {30, 40}, ink(5, QColor(120, 110, 60)));
    } else {
        p.drawLine(QPointF(50, 96), QPointF(50, 48));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 160, 70));
        p.drawEllipse(QPointF(38, 74), 10, 5);
    }
    const QColor petal = wilted ? QColor(150, 90, 90) : QColor(220, 30, 60);
    const QPointF c = wilted ? QPointF(28, 38) : QPointF(50, 32);
    // The petals are drawn around the origin after translating to the head centre, so the same
    // petal code serves both poses; restore removes the translation and rotation.
    p.save();
    p.translate(c);
    if (wilted) p.rotate(-50);
    p.setPen(ink(2, petal.darker(140)));
    p.setBrush(petal);
    p.drawEllipse(QPointF(-10, 2), 14, 18);
    p.drawEllipse(QPointF(10, 2), 14, 18);
    p.setBrush(petal.lighter(115));
    p.drawEllipse(QPointF(0, -4), 12, 14);
    curve(p, {-6, -6}, {0, 6}, {6, -6}, ink(2, petal.darker(160)));
    p.restore();
    if (wilted) {
        p.setPen(Qt::NoPen);
        p.setBrush(petal);
        p.drawEllipse(QPointF(40, 84), 6, 3);
        p.drawEllipse(QPointF(58, 90), 5, 3);
    }
}

// Symbols fill the same square as the face and are drawn instead of it.
void symbol(QPainter& p, Symbol kind) {
    switch (kind) {
        case Symbol::Skull: {
            p.setPen(ink(3, QColor(90, 90, 90)));
            p.setBrush(QColor(245, 245, 240));
            p.drawEllipse(QPointF(50, 44), 38, 36);
            p.drawRoundedRect(QRectF(32, 66, 36, 24), 6, 6);
            disc(p, {35, 46}, 10, QColor(40, 40, 40));
            disc(p, {65, 46}, 10, QColor(40, 40, 40));
            p.setBrush(QColor(40, 40, 40));
            p.drawPolygon(QPolygonF({QPointF(50, 56), QPointF(44, 66), QPointF(56, 66)}));
            p.setPen(ink(2.5, QColor(90, 90, 90)));
            for (int x = 41; x <= 59; x += 9) p.drawLine(QPointF(x, 76), QPointF(x, 90));
            break;
        }
        // The four animals share one helper that branches on kind.
        case Symbol::Pig:
        case Symbol::Cat:
        case Symbol::Dog:
        case Symbol::Panda:
            animal(p, kind);
            break;
        case Symbol::Heart:
            p.setPen(ink(3, QColor(170, 20, 40)));
            p.setBrush(QColor(235, 40, 70));
            p.drawPath(heartPath({50, 50}, 42));
            // Semi-transparent white highlight on the upper-left lobe.
            disc(p, {32, 32}, 6, QColor(255, 255, 255, 160));
            break;
        case Symbol::BrokenHeart: {
            p.setPen(ink(3, QColor(170, 20, 40)));
            p.setBrush(QColor(235, 40, 70));
            // Two copies of the same heart: the left one shifted 5 left and clipped to its left
            // half, the right one shifted 5 right and 4 down and clipped to its right half. The
            // clip rectangles are set after translate, so they are in the shifted coordinates,
            // which leaves a gap between the halves.
            p.save();
            p.translate(-5, 0);
            p.setClipRect(QRectF(0, 0, 52, 100));
            p.drawPath(heartPath({50, 50}, 42));
            p.restore();
            p.save();
            p.translate(5, 4);
            p.setClipRect(QRectF(48, 0, 52, 100));
            p.drawPath(heartPath({50, 50}, 42));
            p.restore();
            // The white zigzag is drawn after both restores, in unshifted coordinates, down the
            // middle between the halves.
            p.setPen(ink(4, kWhite));
            p.drawPolyline(QPolygonF(
                {QPointF(50, 20), QPointF(42, 40), QPointF(56, 54), QPointF(46, 76), QPointF(50, 92)}));
            break;
        }
        case Symbol::Rose:
        case Symbol::WiltedRose:
            rose(p, kind == Symbol::WiltedRose);
            break;
        case Symbol::Sun:
            p.setPen(ink(6, QColor(255, 150, 0)));
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                // Eight rays at 45° steps from radius 32 to 46; the disc of radius 25 drawn next
                // sits inside the rays without covering them.
                p.drawLine(QPointF(50 + 32 * std::cos(a), 50 + 32 * std::sin(a)),
                           QPointF(50 + 46 * std::cos(a), 50 + 46 * std::sin(a)));
            }
            disc(p, {50, 50}, 25, QColor(255, 200, 0), ink(3, QColor(255, 150, 0)));
            break;
        case Symbol::Moon: {
            QPainterPath moon;
            moon.addEllipse(QPointF(50, 50), 40, 40);
            QPainterPath bite;
            bite.addEllipse(QPointF(70, 38), 36, 36);
            p.setPen(ink(3, QColor(210, 170, 0)));
            p.setBrush(QColor(255, 225, 90));
            // A circle minus an offset circle centred up and right leaves a crescent opening
            // toward the upper right.
            p.drawPath(moon.subtracted(bite));
            break;
        }
        case Symbol::Star:
            p.setPen(ink(3, QColor(230, 150, 0)));
            p.setBrush(QColor(255, 210, 40));
            p.drawPath(starPath({50, 54}, 46, 20));
            break;
        case Symbol::Lightning:
            p.setPen(ink(3, QColor(220, 150, 0)));
            p.setBrush(QColor(255, 220, 40));
            p.drawPolygon(QPolygonF({QPointF(60, 2), QPointF(22, 56), QPointF(46, 56), QPointF(36, 98),
                                     QPointF(80, 40), QPointF(54, 40), QPointF(66, 2)}));
            break;
        case Symbol::Gift:
            p.setPen(ink(3, QColor(30, 90, 170)));
            p.setBrush(QColor(70, 150, 235));
            p.drawRect(QRectF(14, 40, 72, 54));
            p.drawRect(QRectF(8, 28, 84, 16));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(235, 50, 60));
            p.drawRect(QRectF(44, 28, 12, 66));
            p.setPen(ink(5, QColor(235, 50, 60)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(38, 18), 12, 8);
            p.drawEllipse(QPointF(62, 18), 12, 8);
            break;
        case Symbol::Cake:
            p.setPen(ink(3, QColor(150, 90, 50)));
            p.setBrush(QColor(250, 220, 180));
            p.drawRect(QRectF(14, 50, 72, 42));
            p.setBrush(QColor(250, 150, 180));
            p.drawRect(QRectF(14, 50, 72, 12));
            p.setPen(ink(4, QColor(90, 150, 230)));
            for (int x = 30; x <= 70; x += 20) p.drawLine(QPointF(x, 48), QPointF(x, 28));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 150, 0));
            for (int x = 30; x <= 70; x += 20) p.drawEllipse(QPointF(x, 22), 4, 7);
            break;
        case Symbol::Coffee:
            p.setPen(ink(4, QColor(110, 70, 40)));
            p.setBrush(kWhite);
            p.drawRoundedRect(QRectF(14, 34, 56, 56), 10, 10);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(62, 46, 26, 26));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(120, 70, 35));
            // Coffee surface drawn inside the cup's top; the handle is an unfilled circle that
            // overlaps the cup's right side.
            p.drawRect(QRectF(17, 38, 50, 12));
            for (int x : {30, 48})
                curve(p, {double(x), 28}, {double(x) + 8, 18}, {double(x), 6}, ink(3, QColor(160, 160, 160)));
            break;
        case Symbol::Beer:
            p.setPen(ink(4, QColor(170, 110, 0)));
            p.setBrush(QColor(255, 190, 40));
            p.drawRect(QRectF(16, 30, 52, 64));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(62, 44, 24, 34), 8, 8);
            p.setPen(Qt::NoPen);
            p.setBrush(kWhite);
            // Foam bubbles at x 20, 34, 48 and 62 along the glass top.
            for (int x = 20; x <= 64; x += 14) p.drawEllipse(QPointF(x, 28), 10, 9);
            break;
        case Symbol::Watermelon:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 150, 60));
            // Chord from 180° sweeping 180° fills the lower half: the rind circle is centred at
            // (50,40), so the slice spans y 40 to 86, and the smaller red flesh chord sits inside
            // it with the same centre.
            p.drawChord(QRectF(4, -6, 92, 92), 180 * 16, 180 * 16);
            p.setBrush(QColor(240, 80, 80));
            p.drawChord(QRectF(12, 2, 76, 76), 180 * 16, 180 * 16);
            p.setBrush(QColor(30, 30, 30));
            for (const QPointF s :
                 {QPointF(32, 50), QPointF(50, 58), QPointF(68, 50), QPointF(42, 66), QPointF(58, 66)})
                p.drawEllipse(s, 3, 4.5);
            break;
        case Symbol::Bomb:
            disc(p, {46, 58}, 34, QColor(40, 40, 50));
            disc(p, {36, 46}, 7, QColor(120, 120, 140));
            p.setPen(ink(5, QColor(150, 110, 60)));
            // The fuse is an arc ending at (88,14), and the six-point spark star is centred near
            // that end.
            curve(p, {66, 30}, {76, 10}, {88, 14}, ink(5, QColor(150, 110, 60)));
            p.setPen(ink(1, QColor(230, 120, 0)));
            p.setBrush(QColor(255, 200, 0));
            p.drawPath(starPath({88, 12}, 11, 4, 6));
            break;
        case Symbol::Poop: {
            const QColor brown(140, 90, 50);
            p.setPen(ink(3, brown.darker(150)));
            p.setBrush(brown);
            p.drawEllipse(QRectF(8, 64, 84, 30));
            p.drawEllipse(QRectF(18, 42, 64, 28));
            p.drawEllipse(QRectF(30, 22, 40, 24));
            p.drawPolygon(QPolygonF({QPointF(44, 24), QPointF(56, 4), QPointF(60, 26)}));
            disc(p, {40, 74}, 5, kWhite);
            disc(p, {60, 74}, 5, kWhite);
            disc(p, {41, 75}, 2.5, kInk);
            disc(p, {61, 75}, 2.5, kInk);
            break;
        }
        case Symbol::ThumbUp:
        case Symbol::ThumbDown: {
            p.save();
            // ThumbDown draws the same hand after a 180° rotation about (50,50), so it comes out
            // upside down within the same square; only the cuff colour differs.
            if (kind == Symbol::ThumbDown) {
                p.translate(100, 100);
                p.rotate(180);
            }
            const QColor hand(255, 200, 120);
            p.setPen(ink(3, QColor(190, 120, 50)));
            p.setBrush(hand);
            p.drawRoundedRect(QRectF(30, 44, 50, 48), 10, 10);
            p.drawRoundedRect(QRectF(36, 8, 18, 46), 9, 9);
            for (int y = 56; y <= 80; y += 12) p.drawLine(QPointF(56, y), QPointF(78, y));
            p.setBrush(kind == Symbol::ThumbUp ? QColor(60, 130, 230) : QColor(120, 120, 120));
            p.drawRect(QRectF(10, 46, 20, 46));
            p.restore();
            break;
        }
        case Symbol::Check:
            disc(p, {50, 50}, 44, QColor(60, 180, 90));
            p.setPen(ink(11, kWhite));
            p.drawPolyline(QPolygonF({QPointF(26, 52), QPointF(44, 70), QPointF(76, 32)}));
            break;
        case Symbol::Cross:
            disc(p, {50, 50}, 44, QColor(230, 60, 60));
            p.setPen(ink(11, kWhite));
            p.drawLine(QPointF(30, 30), QPointF(70, 70));
            p.drawLine(QPointF(70, 30), QPointF(30, 70));
            break;
        case Symbol::Stamp: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 250, 245));
            p.drawRect(QRectF(12, 8, 76, 84));
            // In Clear mode each ellipse makes the pixels under it transparent whatever the brush,
            // punching perforations. Nine holes per edge: 8 × 9.5 = 76 across and 8 × 10.5 = 84
            // down, so the end holes land on the paper's corners. Transparent holes show only on a
            // target with alpha.
            p.setBrush(QColor(255, 255, 255, 0));
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            for (int i = 0; i <= 8; ++i) {
                p.drawEllipse(QPointF(12 + i * 9.5, 8), 3.2, 3.2);
                p.drawEllipse(QPointF(12 + i * 9.5, 92), 3.2, 3.2);
                p.drawEllipse(QPointF(12, 8 + i * 10.5), 3.2, 3.2);
                p.drawEllipse(QPointF(88, 8 + i * 10.5), 3.2, 3.2);
            }
            // Source-over must come back before drawing the design, or every later shape would
            // also clear pixels.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setBrush(QColor(200, 50, 60));
            p.drawRect(QRectF(20, 16, 60, 50));
            disc(p, {50, 40}, 14, QColor(255, 210, 60));
            text(p, QRectF(20, 66, 60, 22), QStringLiteral("80"), QColor(200, 50, 60), 18);
            p.setPen(ink(1.5, QColor(200, 200, 200)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(12, 8, 76, 84));
            break;
        }
        case Symbol::Coin:
            disc(p, {50, 50}, 45, QColor(230, 170, 30), ink(3, QColor(170, 110, 0)));
            disc(p, {50, 50}, 35, QColor(250, 200, 60), ink(2, QColor(190, 130, 0)));
            text(p, QRectF(0, 0, 100, 100), QStringLiteral("¥"), QColor(160, 100, 0), 52);
            break;
        case Symbol::Card: {
            p.save();
            // The card is drawn centred on the origin, then placed at (50,52) and tilted -12° by
            // the transform; restore undoes both.
            p.translate(50, 52);
            p.rotate(-12);
            p.setPen(ink(3, QColor(40, 80, 150)));
            p.setBrush(QColor(80, 140, 230));
            p.drawRoundedRect(QRectF(-42, -28, 84, 56), 8, 8);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 50, 90));
            p.drawRect(QRectF(-42, -16, 84, 12));
            p.setBrush(QColor(255, 210, 80));
            p.drawRoundedRect(QRectF(-32, 4, 16, 12), 3, 3);
            p.setBrush(QColor(255, 255, 255, 200));
            p.drawRect(QRectF(-8, 8, 40, 5));
            p.restore();
            break;
        }
        case Symbol::Up:
        case Symbol::Down: {
            // Up is red and Down green; Down reuses the Up arrow rotated 180° about (50,50).
            const bool up = kind == Symbol::Up;
            const QColor color = up ? QColor(225, 40, 40) : QColor(30, 160, 70);
            p.save();
            if (!up) {
                p.translate(100, 100);
                p.rotate(180);
            }
            p.setPen(ink(3, color.darker(130)));
            p.setBrush(color);
            p.drawPolygon(QPolygonF({QPointF(50, 4), QPointF(92, 50), QPointF(66, 50), QPointF(66, 96),
                                     QPointF(34, 96), QPointF(34, 50), QPointF(8, 50)}));
            p.restore();
            break;
        }
        case Symbol::RedEnvelope:
            p.setPen(ink(3, QColor(160, 20, 20)));
            p.setBrush(QColor(220, 40, 40));
            p.drawRoundedRect(QRectF(18, 6, 64, 88), 8, 8);
            p.setBrush(QColor(200, 30, 30));
            // Lower half of an ellipse centred at (50,5), reaching down to y 40 where the gold
            // seal sits, forms the flap.
            p.drawChord(QRectF(18, -30, 64, 70), 180 * 16, 180 * 16);
            disc(p, {50, 40}, 11, QColor(255, 200, 50), ink(2, QColor(200, 140, 0)));
            break;
        case Symbol::Trophy:
            p.setPen(ink(4, QColor(200, 140, 0)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(6, 14, 28, 30));
            p.drawEllipse(QRectF(66, 14, 28, 30));
            p.setBrush(QColor(255, 200, 40));
            // Lower half of an ellipse centred at (50,16), reaching y 66 where the stem starts;
            // the handles are unfilled circles drawn first, so the cup covers their inner sides.
            p.drawChord(QRectF(20, -34, 60, 100), 180 * 16, 180 * 16);
            p.drawRect(QRectF(42, 64, 16, 16));
            p.drawRoundedRect(QRectF(26, 80, 48, 14), 4, 4);
            break;
        case Symbol::Diamond:
            p.setPen(ink(3, QColor(40, 120, 200)));
            p.setBrush(QColor(140, 210, 255));
            p.drawPolygon(QPolygonF(
                {QPointF(24, 16), QPointF(76, 16), QPointF(96, 40), QPointF(50, 94), QPointF(4, 40)}));
            p.drawLine(QPointF(4, 40), QPointF(96, 40));
            p.drawPolyline(QPolygonF(
                {QPointF(24, 16), QPointF(36, 40), QPointF(50, 94), QPointF(64, 40), QPointF(76, 16)}));
            p.drawPolyline(QPolygonF({QPointF(36, 40), QPointF(50, 16), QPointF(64, 40)}));
            break;
        case Symbol::Fire: {
            // The flame outline starts and ends at the bottom centre (50,96), with the tallest tip
            // at (58,2); a yellow core is painted over the lower part.
            QPainterPath outer(QPointF(50, 96));
            outer.cubicTo(14, 96, 8, 60, 30, 38);
            outer.cubicTo(30, 54, 40, 56, 42, 50);
            outer.cubicTo(36, 30, 50, 12, 58, 2);
            outer.cubicTo(60, 24, 92, 40, 88, 68);
            outer.cubicTo(86, 86, 70, 96, 50, 96);
            p.setPen(ink(3, QColor(200, 60, 0)));
            p.setBrush(QColor(255, 100, 20));
            p.drawPath(outer);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 210, 60));
            p.drawEllipse(QPointF(52, 76), 16, 18);
            break;
        }
        case Symbol::None:
            break;
    }
}

}  // namespace

// A set symbol wins outright: skin, eyes, mouth and extras are ignored. save and restore keep the
// antialiasing hint and every pen, brush, transform, clip and composition change made while
// drawing from reaching the caller's painter.
void paintFace(QPainter& painter, const FaceSpec& spec) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (spec.symbol != Symbol::None)
        symbol(painter, spec.symbol);
    else
        roundFace(painter, spec);
    painter.restore();
}

}  // namespace face_art
