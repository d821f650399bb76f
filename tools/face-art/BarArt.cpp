/*
 * Draws the input bars' and face keyboard's images, each named and at 2 pixels a point. Small
 * helpers each paint one glyph in a 36-point square centred at (18, 18); ring supplies the shared
 * circle. barImages wraps each glyph in canvas with a grey for the normal state or a blue for the
 * selected one, and also builds the stretchable grounds and the send buttons. The helpers leave
 * the painter's pen and brush as they set them, so each one sets what it needs before drawing, and
 * plus relies on the pen that ring leaves behind.
 */
#include "BarArt.h"

#include "Canvas.h"

#include <QPainter>
#include <QPainterPath>

namespace face_art {

namespace {

// The ring the row's round buttons are drawn in, an outline in a 36-point square; the pen stays set.
void ring(QPainter& p, QColor color) {
    // A radius of 12.5 about (18, 18) spans 5.5–30.5, inside the 36-point square.
    p.setPen(line(color, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(18, 18), 12.5, 12.5);
}

// The face button's smiley.
void smiley(QPainter& p, QColor color) {
    ring(p, color);
    // The eyes are filled with no outline. The mouth curves from (12, 21) through the control
    // point (18, 27) to (24, 21), so it dips into a smile.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(13.5, 15), 1.6, 1.9);
    p.drawEllipse(QPointF(22.5, 15), 1.6, 1.9);
    QPainterPath mouth(QPointF(12, 21));
    mouth.quadTo(18, 27, 24, 21);
    p.setPen(line(color, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

void keyboard(QPainter& p, QColor color) {
    p.setPen(line(color, 1.6));
    p.setBrush(Qt::NoBrush);
    // A 25 × 15 frame from (5.5, 10.5). Two rows of five 2.2-point keys sit at 4-point steps, from
    // x 8.5 to 26.7, with a space bar below them at y 21.5.
    p.drawRoundedRect(QRectF(5.5, 10.5, 25, 15), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col) p.drawRect(QRectF(8.5 + col * 4, 13.5 + row * 4, 2.2, 2.2));
    p.drawRect(QRectF(12.5, 21.5, 11, 2));
}

// The style button's voice: a speaker's cone with two waves before it.
void voice(QPainter& p, QColor color) {
    ring(p, color);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The cone is a closed six-point outline: narrow at the left, widening to full height at x 17.
    p.drawPath(through({{11, 16}, {13.5, 16}, {17, 12.5}, {17, 23.5}, {13.5, 20}, {11, 20}}, true));
    p.setPen(line(color, 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // -50 to +50 degrees draws the right-hand side of each circle and opens the waves away from
    // the cone.
    p.drawArc(QRectF(15, 14, 8, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(13, 11, 14, 14), -50 * 16, 100 * 16);
}

// The more button's plus in a circle.
void plus(QPainter& p, QColor color) {
    ring(p, color);
    // Draws with the 1.6-point round-capped pen that ring left set; both bars run 13 points
    // through the centre.
    p.drawLine(QPointF(18, 11.5), QPointF(18, 24.5));
    p.drawLine(QPointF(11.5, 18), QPointF(24.5, 18));
}

// The record button's ground, stretched between caps of 10 points: a rounded frame.
QImage recordGround(QColor fill) {
    return canvas(30, 36, [&](QPainter& p) {
        // A 0.5-point pen inset by 0.25 puts the stroke's outer edge exactly on the canvas edge,
        // between 0 and 0.5.
        p.setPen(QPen(QColor(190, 190, 196), 0.5));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.25, 0.25, 29.5, 35.5), 6, 6);
    });
}

QImage sendButton(QColor fill, QColor edge) {
    // Fills the whole button and draws a single hairline on its left edge, at x 0.25 so that the
    // half-point line stays inside.
    return canvas(52, 36, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(QRectF(0, 0, 52, 36));
        p.setPen(line(edge, 0.5));
        p.drawLine(QPointF(0.25, 0), QPointF(0.25, 36));
    });
}

}  // namespace

std::vector<NamedImage> barImages() {
    // Grey draws the normal states, blue the selected ones and the send button.
    const QColor grey(140, 140, 146), blue(23, 126, 224);
    return {
        // Stretched with a top cap of 10 points: the line along the top stays, the rest fills.
        {QStringLiteral("messageToolbarBg"),
         canvas(4, 46,
                [](QPainter& p) {
                    // A 4-point-wide strip: the fill, then a half-point line along the top.
                    p.fillRect(QRectF(0, 0, 4, 46), QColor(246, 246, 248));
                    p.fillRect(QRectF(0, 0, 4, 0.5), QColor(200, 199, 204));
                })},
        {QStringLiteral("chatBar_face"), canvas(36, 36, [&](QPainter& p) { smiley(p, grey); })},
        {QStringLiteral("chatBar_faceSelected"), canvas(36, 36, [&](QPainter& p) { smiley(p, blue); })},
        {QStringLiteral("chatBar_keyboard"), canvas(36, 36, [&](QPainter& p) { keyboard(p, grey); })},
        {QStringLiteral("chatBar_record"), canvas(36, 36, [&](QPainter& p) { voice(p, grey); })},
        {QStringLiteral("chatBar_more"), canvas(36, 36, [&](QPainter& p) { plus(p, grey); })},
        {QStringLiteral("chatBar_moreSelected"), canvas(36, 36, [&](QPainter& p) { plus(p, blue); })},
        {QStringLiteral("chatBar_recordBg"), recordGround(QColor(250, 250, 251))},
        {QStringLiteral("chatBar_recordSelectedBg"), recordGround(QColor(214, 215, 220))},
        {QStringLiteral("DeleteEmoticonBtn"), canvas(30, 22,
                                                     [&](QPainter& p) {
                                                         // A key shape pointing left from (2, 11), with a
                                                         // cross drawn inside its body.
                                                         QPainterPath key(QPointF(2, 11));
                                                         key.lineTo(9, 3);
                                                         key.lineTo(28, 3);
                                                         key.lineTo(28, 19);
                                                         key.lineTo(9, 19);
                                                         key.closeSubpath();
                                                         p.setPen(line(QColor(110, 110, 116), 1.4));
                                                         p.setBrush(Qt::white);
                                                         p.drawPath(key);
                                                         p.drawLine(QPointF(14, 7.5), QPointF(22, 14.5));
                                                         p.drawLine(QPointF(22, 7.5), QPointF(14, 14.5));
                                                     })},
        {QStringLiteral("EmotionsEmojiHL"), canvas(24, 24,
                                                   [&](QPainter& p) {
                                                       // Moving the 36-point glyph by 6 brings its centre
                                                       // from (18, 18) to the 24-point canvas's centre at
                                                       // (12, 12).
                                                       p.translate(-6, -6);
                                                       smiley(p, QColor(90, 90, 96));
                                                   })},
        {QStringLiteral("EmotionsSendBtnBlue"), sendButton(blue, blue.darker(120))},
        {QStringLiteral("EmotionsSendBtnBlueHL"), sendButton(blue.darker(125), blue.darker(150))},
        {QStringLiteral("EmotionsSendBtnGrey"), sendButton(QColor(226, 226, 230), QColor(200, 199, 204))},
    };
}

}  // namespace face_art
