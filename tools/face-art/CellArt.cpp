/*
 * Paints the small images of the post rows and the profile, and the four sample avatars, each as a
 * QImage that canvas builds from a drawing lambda. Most helpers paint one icon. avatar lays an
 * emblem function (stamp, coin, card or bamboo) over a shaded 60-point square, so all four emblems
 * draw in the same frame. cellImages and sampleAvatars pair each picture with the name it is
 * looked up by, so changing a string changes which image a consumer finds. Pen, brush and
 * transform carry from one step to the next inside a lambda, which is why each step sets what it
 * needs.
 */
#include "CellArt.h"

#include "Canvas.h"

#include <QFont>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace face_art {

namespace {

// Shared stroke colour of the three action icons and the padlock, so they read as one set.
const QColor kIconGrey(140, 140, 146);

// A pill with "Lv" and the level in white.
QImage levelBadge(int level, QColor fill) {
    // The rect is inset half a point, and its 6.5 corner radius is half its 13-point height, so
    // both ends are full semicircles.
    return canvas(28, 14, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 27, 13), 6.5, 6.5);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        // %1 is the level in decimal, e.g. 3 gives Lv3, centred in the whole 28 by 14 box.
        p.drawText(QRectF(0, 0, 28, 14), Qt::AlignCenter, QStringLiteral("Lv%1").arg(level));
    });
}

QImage verifiedMark() {
    return canvas(15, 15, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 128, 24));
        // A 14-point disc inset half a point in the 15-point canvas.
        p.drawEllipse(QRectF(0.5, 0.5, 14, 14));
        QPainterPath tick(QPointF(4, 7.8));
        tick.lineTo(6.5, 10.2);
        tick.lineTo(11, 5);
        p.setPen(line(Qt::white, 1.6));
        // The brush is cleared so the open tick path is only stroked; left orange, it would also
        // fill the triangle its three points enclose.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });
}

// An arrow leaving a tray: the forward area.
QImage forwardIcon() {
    return canvas(16, 16, [](QPainter& p) {
        p.setPen(line(kIconGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        // Three sides of the tray, left open at the top where the arrow leaves.
        QPainterPath tray(QPointF(2.5, 8));
        tray.lineTo(2.5, 13.5);
        tray.lineTo(13.5, 13.5);
        tray.lineTo(13.5, 8);
        p.drawPath(tray);
        QPainterPath arrow(QPointF(5, 9.5));
        // The curve rises from inside the tray at (5, 9.5) to (12, 4), and the head's tip at
        // (12.3, 4) sits just past that end so the stroke meets the chevron.
        arrow.cubicTo(5.5, 5.5, 8, 4, 12, 4);
        p.drawPath(arrow);
        QPainterPath head(QPointF(9.5, 1.5));
        head.lineTo(12.3, 4);
        head.lineTo(9.5, 6.5);
        p.drawPath(head);
    });
}

// A speech bubble: the comment area.
QImage commentIcon() {
    return canvas(16, 16, [](QPainter& p) {
        p.setPen(line(kIconGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.5, 2, 13, 9.5), 2.5, 2.5);
        QPainterPath tail(QPointF(4.5, 11.5));
        tail.lineTo(4, 14.5);
        tail.lineTo(8, 11.5);
        // Uniting the two paths gives one outline, so no line is stroked across the place where
        // the tail joins the bubble.
        p.drawPath(bubble.united(tail));
    });
}

// A heart: the like area.
QImage upIcon() {
    return canvas(16, 16, [](QPainter& p) {
        p.setPen(line(kIconGrey, 1.3));
        p.setBrush(Qt::NoBrush);
        // Four cubics run from the bottom tip round the left lobe to the notch at (8, 4.6) and
        // back down the right lobe, mirrored about x = 8 (1.2 and 14.8, 1.5 and 14.5).
        QPainterPath heart(QPointF(8, 14));
        heart.cubicTo(3, 10.5, 1.2, 8, 1.5, 5.2);
        heart.cubicTo(1.8, 2.6, 5.6, 1.2, 8, 4.6);
        heart.cubicTo(10.4, 1.2, 14.2, 2.6, 14.5, 5.2);
        heart.cubicTo(14.8, 8, 13, 10.5, 8, 14);
        p.drawPath(heart);
    });
}

// A 60-point square on its colour with a rounded frame, and what the user collects drawn on it.
QImage avatar(QColor background, const std::function<void(QPainter&)>& emblem) {
    return canvas(60, 60, [&](QPainter& p) {
        // The top is the colour lightened to 115 percent and the bottom darkened by 110, a faint
        // vertical shade.
        QLinearGradient shade(0, 0, 0, 60);
        shade.setColorAt(0, background.lighter(115));
        shade.setColorAt(1, background.darker(110));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRect(QRectF(0, 0, 60, 60));
        // The emblem runs last, over the shade, and inherits no pen and the gradient brush unless
        // it sets its own.
        emblem(p);
    });
}

// A stamp with its perforated edge and a red sun.
void stamp(QPainter& p) {
    const QRectF paper(15, 12, 30, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(252, 248, 238));
    p.drawRect(paper);
    p.setBrush(QColor(44, 102, 160));
    // Dots every 5 points along the top and bottom edges, at x = 15, 20, ..., 45, seven on each
    // edge; the 0.1 slack keeps floating-point drift from dropping the last one.
    for (double x = paper.left(); x <= paper.right() + 0.1; x += 5) {
        p.drawEllipse(QPointF(x, paper.top()), 1.4, 1.4);
        p.drawEllipse(QPointF(x, paper.bottom()), 1.4, 1.4);
    }
    // Side dots start 6 in and stop 5.9 short of the bottom, at y = 18 to 42, five on each side,
    // so the corners already dotted above are not drawn again.
    for (double y = paper.top() + 6; y <= paper.bottom() - 5.9; y += 6) {
        p.drawEllipse(QPointF(paper.left(), y), 1.4, 1.4);
        p.drawEllipse(QPointF(paper.right(), y), 1.4, 1.4);
    }
    p.setBrush(QColor(210, 60, 50));
    p.drawEllipse(QPointF(30, 26), 6, 6);
    p.setPen(line(QColor(60, 120, 90), 1.6));
    p.drawLine(QPointF(20, 40), QPointF(40, 40));
}

// An old round coin with its square hole.
void coin(QPainter& p) {
    p.setPen(line(QColor(150, 100, 20), 1.6));
    p.setBrush(QColor(232, 186, 72));
    p.drawEllipse(QPointF(30, 30), 18, 18);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(30, 30), 14.5, 14.5);
    p.setBrush(QColor(150, 100, 20));
    p.setPen(Qt::NoPen);
    // A 10-point brown square with a 6-point purple one over it leaves a 2-point rim round the
    // hole.
    p.drawRect(QRectF(25, 25, 10, 10));
    p.setBrush(QColor(90, 60, 120));
    p.drawRect(QRectF(27, 27, 6, 6));
}

// A card with a chip and a stripe, slightly turned.
void card(QPainter& p) {
    // Save and restore keep the move to the centre and the 12-degree turn from leaking into later
    // drawing on the same painter.
    p.save();
    p.translate(30, 30);
    p.rotate(-12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 252));
    p.drawRoundedRect(QRectF(-19, -12.5, 38, 25), 3.5, 3.5);
    p.setBrush(QColor(214, 170, 60));
    p.drawRoundedRect(QRectF(-13, -5, 8, 7), 1.5, 1.5);
    p.setBrush(QColor(40, 120, 170));
    p.drawRect(QRectF(-19, 5, 38, 3.5));
    p.restore();
}

// Three bamboo stalks with their joints and a leaf.
void bamboo(QPainter& p) {
    const QColor stalk(236, 246, 226);
    for (const double x : {20.0, 30.0, 40.0}) {
        // The pen is set again on each pass because the joint pen below replaced it.
        p.setPen(line(stalk, 4));
        // Each stalk starts a third of its offset lower, so the tops are at 10, 13.3 and 16.7.
        p.drawLine(QPointF(x, 10 + (x - 20) / 3), QPointF(x, 52));
        p.setPen(line(QColor(60, 110, 50), 1));
        // Joints every 11 points below each top while under 50; the left stalk gets 20, 31 and 42,
        // and each stalk gets three.
        for (double y = 20 + (x - 20) / 3; y < 50; y += 11)
            p.drawLine(QPointF(x - 2.2, y), QPointF(x + 2.2, y));
    }
    QPainterPath leaf(QPointF(32, 20));
    leaf.quadTo(42, 12, 50, 15);
    leaf.quadTo(42, 20, 32, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(stalk);
    p.drawPath(leaf);
}

// A pencil: the mark beside a field of the own profile that a tap edits.
QImage modifyMark() {
    return canvas(14, 14, [](QPainter& p) {
        const QColor red(196, 35, 45);
        p.setPen(line(red, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(through({{3, 11}, {3.4, 8.6}, {9.6, 2.4}, {11.6, 4.4}, {5.4, 10.6}}, true));
        // A short line across the pencil near its far end, parallel to that end's edge, then a
        // baseline under the whole mark.
        p.drawLine(QPointF(8.4, 3.6), QPointF(10.4, 5.6));
        p.drawLine(QPointF(2, 12.5), QPointF(12, 12.5));
    });
}

// A padlock: the mark of the password change.
QImage lockMark() {
    return canvas(14, 14, [](QPainter& p) {
        p.setPen(line(kIconGrey, 1.2));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle(QPointF(4.5, 6.5));
        shackle.lineTo(4.5, 4.5);
        // Starting at 180 degrees with a negative sweep runs the arc over the top of its 5-point
        // box from (4.5, 4) to (9.5, 4); arcTo adds the line that bridges the half point from the
        // leg's end.
        shackle.arcTo(QRectF(4.5, 1.5, 5, 5), 180, -180);
        shackle.lineTo(9.5, 6.5);
        p.drawPath(shackle);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconGrey);
        // The body starts at y = 6.5, where both shackle legs end.
        p.drawRoundedRect(QRectF(2.5, 6.5, 9, 6.5), 1.2, 1.2);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.2, 8.6, 1.6, 1.6));
    });
}

// A white corner with a tick in it: the mark of a chosen tag in the bottom-right of its chip.
QImage chosenCorner() {
    return canvas(15, 15, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        // Near-opaque white (alpha 235), so the chip's colour shows through faintly.
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawPath(through({{15, 2}, {15, 15}, {2, 15}}, true));
        p.setPen(line(QColor(196, 35, 45), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(through({{8, 11}, {10, 13}, {13.5, 8.5}}));
    });
}

}  // namespace

std::vector<NamedImage> cellImages() {
    // Each string is the key the image is found by; the three badges differ only in level and
    // fill.
    return {
        {QStringLiteral("Image_level1"), levelBadge(1, QColor(184, 124, 72))},
        {QStringLiteral("Image_level2"), levelBadge(2, QColor(132, 144, 160))},
        {QStringLiteral("Image_level3"), levelBadge(3, QColor(214, 158, 30))},
        {QStringLiteral("Image_userChecked"), verifiedMark()},
        {QStringLiteral("Image_forwardIcon"), forwardIcon()},
        {QStringLiteral("Image_commentIcon"), commentIcon()},
        {QStringLiteral("Image_upIcon"), upIcon()},
        {QStringLiteral("Image_profileModify"), modifyMark()},
        {QStringLiteral("Image_profileLock"), lockMark()},
        {QStringLiteral("Image_taskFilterBgImage"), chosenCorner()},
    };
}

std::vector<NamedImage> sampleAvatars() {
    // The keys are the sample users' ids.
    return {
        {QStringLiteral("1001"), avatar(QColor(64, 128, 186), stamp)},
        {QStringLiteral("1002"), avatar(QColor(120, 70, 140), coin)},
        {QStringLiteral("1003"), avatar(QColor(232, 116, 82), card)},
        {QStringLiteral("1004"), avatar(QColor(76, 140, 84), bamboo)},
    };
}

}  // namespace face_art
