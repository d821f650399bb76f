/*
 * Paints the chat views' images. Glyph functions each draw one symbol in a 48-point square, and
 * button puts a glyph on a white rounded square, with a thin edge for the grid's buttons and none
 * for the row's. loudness and cancelPicture paint the 140-point recording overlay on the same dark
 * rounded ground, and deleteKey paints the emoji grid's key. chatImages pairs each image with its
 * lookup name and then appends the nine loudness steps. Glyphs depend on outline to reset the pen
 * and brush, because button leaves the brush white when it calls them.
 */
#include "ChatArt.h"

#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace face_art {

namespace {

constexpr double kButton = 48;    // the panels' buttons are 48 points square
constexpr double kOverlay = 140;  // the recording overlay's size

const QColor kInk(110, 112, 120);
const QColor kEdge(200, 199, 204);

// Each glyph calls this first: button leaves a white brush set, and without clearing it every
// closed shape of the glyph would be filled as well as stroked.
void outline(QPainter& p, double width = 1.8) {
    p.setPen(line(kInk, width));
    p.setBrush(Qt::NoBrush);
}

// --- the glyphs, each in a 48-point square, about 24 points across ---

void picture(QPainter& p) {
    outline(p);
    p.drawRoundedRect(QRectF(12, 14, 24, 20), 2.5, 2.5);
    // A mountain line across the frame's lower part, and the sun at (29.5, 19.5).
    p.drawPath(through({{13, 31}, {20, 23}, {25, 28}, {28, 25}, {35, 31}}));
    p.drawEllipse(QPointF(29.5, 19.5), 2, 2);
}

void camera(QPainter& p) {
    outline(p);
    p.drawPath(
        through({{12, 18}, {18, 18}, {20, 15}, {28, 15}, {30, 18}, {36, 18}, {36, 33}, {12, 33}}, true));
    p.drawEllipse(QPointF(24, 25), 5, 5);
}

void card(QPainter& p) {
    outline(p);
    p.drawRoundedRect(QRectF(11, 15, 26, 18), 2.5, 2.5);
    p.drawEllipse(QPointF(18, 22), 2.6, 2.6);
    // A head and the curve of the shoulders for the person on the card, then two text lines beside
    // them.
    QPainterPath shoulders(QPointF(13.5, 30));
    shoulders.quadTo(18, 24.5, 22.5, 30);
    p.drawPath(shoulders);
    p.drawLine(QPointF(26, 21), QPointF(33, 21));
    p.drawLine(QPointF(26, 26), QPointF(31, 26));
}

void pin(QPainter& p) {
    outline(p);
    QPainterPath drop(QPointF(24, 35));
    drop.cubicTo(18, 28, 16, 24, 16, 21);
    // From (16, 21) the arc runs over the top of the 16-point circle to (32, 21), and the second
    // cubic mirrors the first about x = 24 back down to the tip.
    drop.arcTo(QRectF(16, 13, 16, 16), 180, -180);
    drop.cubicTo(32, 24, 30, 28, 24, 35);
    p.drawPath(drop);
    p.drawEllipse(QPointF(24, 21), 3, 3);
}

void megaphone(QPainter& p) {
    outline(p);
    p.drawPath(through({{14, 21}, {19, 21}, {31, 14}, {31, 32}, {19, 26}, {14, 26}}, true));
    p.drawLine(QPointF(18, 26), QPointF(20, 33));
    // Two short strokes at the horn's mouth, above and below.
    p.drawLine(QPointF(34, 20), QPointF(36, 19));
    p.drawLine(QPointF(34, 26), QPointF(36, 27));
}

void task(QPainter& p) {
    outline(p);
    p.drawRoundedRect(QRectF(14, 14, 20, 22), 2.5, 2.5);
    p.drawLine(QPointF(20, 13), QPointF(28, 13));
    p.drawPath(through({{18.5, 25}, {22.5, 29}, {29.5, 20}}));
}

void news(QPainter& p) {
    outline(p);
    p.drawRoundedRect(QRectF(12, 14, 24, 20), 2, 2);
    // A filled ink block for the photo, after which the brush is cleared again for the text lines.
    p.setBrush(kInk);
    p.drawRect(QRectF(15.5, 17.5, 7, 6));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(26, 18), QPointF(32.5, 18));
    p.drawLine(QPointF(26, 22.5), QPointF(32.5, 22.5));
    p.drawLine(QPointF(15.5, 27.5), QPointF(32.5, 27.5));
    p.drawLine(QPointF(15.5, 31), QPointF(28, 31));
}

void activity(QPainter& p) {
    outline(p);
    p.drawRoundedRect(QRectF(12, 15, 24, 20), 2.5, 2.5);
    p.drawLine(QPointF(12, 20.5), QPointF(36, 20.5));
    p.drawLine(QPointF(18, 12.5), QPointF(18, 17));
    p.drawLine(QPointF(30, 12.5), QPointF(30, 17));
    // A star for the day of the event.
    QPainterPath star;
    // Ten vertices alternating radius 5 and 2.2, 36 degrees apart, starting straight up at (24,
    // 22.8); the ternary moves to the first vertex and draws lines to the rest.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 2.2 : 5;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF q(24 + r * std::cos(a), 27.8 + r * std::sin(a));
        i ? star.lineTo(q) : star.moveTo(q);
    }
    star.closeSubpath();
    // A thinner pen than outline's 1.8, so the small star does not clog.
    p.setPen(line(kInk, 1.2));
    p.drawPath(star);
}

void vote(QPainter& p) {
    outline(p);
    p.drawLine(QPointF(12, 34), QPointF(36, 34));
    p.setBrush(kInk);
    p.drawRect(QRectF(15, 25, 4, 7));
    p.drawRect(QRectF(22, 17, 4, 15));
    p.drawRect(QRectF(29, 21, 4, 11));
}

void microphone(QPainter& p, QColor color, double x, double y, double size) {
    // A microphone about `size` points high, its head's top at (x, y).
    const double w = size * 0.42;
    p.setPen(line(color, size * 0.075));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(x - w / 2, y, w, size * 0.6), w / 2, w / 2);
    // The cup hangs from 38 percent down the head and reaches 0.9 w out on each side, and the
    // stand runs from 72 to 90 percent.
    QPainterPath cup(QPointF(x - w * 0.9, y + size * 0.38));
    cup.cubicTo(x - w * 0.9, y + size * 0.82, x + w * 0.9, y + size * 0.82, x + w * 0.9, y + size * 0.38);
    p.drawPath(cup);
    p.drawLine(QPointF(x, y + size * 0.72), QPointF(x, y + size * 0.9));
    p.drawLine(QPointF(x - w * 0.6, y + size * 0.9), QPointF(x + w * 0.6, y + size * 0.9));
}

void link(QPainter& p) {
    outline(p, 2);
    p.save();
    // Rotating -45 degrees about the centre tilts both links; the capsules span -13 to 1 and -1 to
    // 13 along the turned axis, so they overlap by 2 points.
    p.translate(24, 24);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-13, -4.5, 14, 9), 4.5, 4.5);
    p.drawRoundedRect(QRectF(-1, -4.5, 14, 9), 4.5, 4.5);
    p.restore();
}

// A panel button: the glyph on white, in a rounded square with a thin edge when `edged` (the grid's
// buttons draw their own; the row's buttons get theirs from their layer).
QImage button(const std::function<void(QPainter&)>& glyph, bool edged) {
    return canvas(kButton, kButton, [&](QPainter& p) {
        // The 0.5 pen is centred on the outline, so insetting by 0.25 keeps the whole edge inside
        // the canvas.
        p.setPen(edged ? QPen(kEdge, 0.5) : QPen(Qt::NoPen));
        p.setBrush(Qt::white);
        const double inset = edged ? 0.25 : 0;
        p.drawRoundedRect(QRectF(inset, inset, kButton - 2 * inset, kButton - 2 * inset), 6, 6);
        glyph(p);
    });
}

// The recording overlay: a dark rounded square with a white microphone and, beside it, as many of
// eight rising bars as the step lights.
QImage loudness(int lit) {
    return canvas(kOverlay, kOverlay, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(QRectF(0, 0, kOverlay, kOverlay), 12, 12);
        microphone(p, Qt::white, 54, 36, 64);
        p.setPen(Qt::NoPen);
        // Bar i sits at y = 92 - 7.5 i and is 6 + 3 i wide from x = 84: bar 0 is 6 wide at 92, bar
        // 7 is 27 wide at 39.5, so the bars rise and widen upward. Bars below lit are white and
        // the rest faint (alpha 45); lit 0 leaves all eight faint.
        for (int i = 0; i < 8; ++i) {
            const double y = 92 - i * 7.5;
            const double w = 6 + i * 3;
            p.setBrush(i < lit ? QColor(Qt::white) : QColor(255, 255, 255, 45));
            p.drawRoundedRect(QRectF(84, y, w, 4), 2, 2);
        }
    });
}

QImage cancelPicture() {
    return canvas(kOverlay, kOverlay, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(QRectF(0, 0, kOverlay, kOverlay), 12, 12);
        // A turning-back arrow on a red disc: letting go here takes the recording back.
        p.setBrush(QColor(214, 58, 48));
        // A red disc of radius 38 centred at (70, 66), slightly above the overlay's middle.
        p.drawEllipse(QPointF(70, 66), 38, 38);
        p.setPen(line(Qt::white, 6));
        p.setBrush(Qt::NoBrush);
        // The path runs right, turns back through a U and returns left; the chevron at (54, 52)
        // heads its upper end, pointing left.
        QPainterPath back(QPointF(56, 52));
        back.lineTo(78, 52);
        back.cubicTo(94, 52, 94, 82, 78, 82);
        back.lineTo(54, 82);
        p.drawPath(back);
        p.drawPath(through({{64, 42}, {54, 52}, {64, 62}}));
    });
}

QImage deleteKey() {
    return canvas(30, 30, [&](QPainter& p) {
        p.setPen(line(kInk, 1.5));
        p.setBrush(Qt::white);
        // A key outline with its point at (3, 15) on the left and an X drawn in its body.
        p.drawPath(through({{3, 15}, {10, 7.5}, {27, 7.5}, {27, 22.5}, {10, 22.5}}, true));
        p.drawLine(QPointF(15, 11.5), QPointF(22, 18.5));
        p.drawLine(QPointF(22, 11.5), QPointF(15, 18.5));
    });
}

}  // namespace

std::vector<NamedImage> chatImages() {
    // The grid's buttons are edged; the rich-edit and share rows reuse the same glyphs unedged.
    std::vector<NamedImage> images = {
        {QStringLiteral("morePicture"), button(picture, true)},
        {QStringLiteral("moreTakePhoto"), button(camera, true)},
        {QStringLiteral("moreFriendCard"), button(card, true)},
        {QStringLiteral("moreLocation"), button(pin, true)},
        {QStringLiteral("moreAnnounce"), button(megaphone, true)},
        {QStringLiteral("moreTask"), button(task, true)},
        {QStringLiteral("moreNews"), button(news, true)},
        {QStringLiteral("moreActivity"), button(activity, true)},
        {QStringLiteral("moreVote"), button(vote, true)},
        {QStringLiteral("Image_richEditPhotoPicker"), button(picture, false)},
        {QStringLiteral("Image_richEditMoreTaskPhoto"), button(camera, false)},
        {QStringLiteral("Image_richEditMoreSoundRecord"),
         button([](QPainter& p) { microphone(p, kInk, 24, 12, 25); }, false)},
        {QStringLiteral("Image_richEditSquareLink"), button(link, false)},
        {QStringLiteral("sharemore_friendcard"), button(card, false)},
        {QStringLiteral("sharemore_location"), button(pin, false)},
        {QStringLiteral("NewVoiceFeedbackCancle"), cancelPicture()},
        {QStringLiteral("faceDelete"), deleteKey()},
    };
    // Step numbers are padded to three digits, so step 1 becomes NewVoiceFeedback001, and step n
    // lights n - 1 bars: 001 shows none and 009 all eight.
    for (int step = 1; step <= 9; ++step)
        images.push_back(
            {QStringLiteral("NewVoiceFeedback%1").arg(step, 3, 10, QLatin1Char('0')), loudness(step - 1)});
    return images;
}

}  // namespace face_art
