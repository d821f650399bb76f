/*
 * Paints the sample service's 640 by 360 pictures and two bundle images. scene makes an opaque
 * RGB32 image filled with a ground colour, and each picture function composes shared motif helpers
 * (layered shadows, perforated stamps, flowers, birds, coins, cards, notices) into it in pixel
 * coordinates. A perforated stamp punches its holes with the colour it is given, so callers pass
 * the scene's ground to keep the holes looking cut. samplePictures and contentImages pair each
 * image with the name it is found by; contentImages draws through canvas rather than scene, like
 * the icons elsewhere.
 */
#include "ContentArt.h"

#include "Canvas.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <numbers>

namespace face_art {

namespace {

// Every scene has this size in pixels, and the coordinates below are laid out for it; centred
// motifs sit at (320, 180).
constexpr int kWidth = 640;
constexpr int kHeight = 360;
const QColor kPaper(238, 230, 212);

// The pixel size is truncated to an int, e.g. 32.24 becomes 32.
QFont font(double pixels, bool bold = false) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    return f;
}

// An opaque picture of the sample service, painted in pixels on a flat background.
QImage scene(QColor background, const std::function<void(QPainter&)>& paint) {
    // RGB32 has no alpha, so the filled ground is opaque and later translucent shapes blend over
    // it; antialiasing is set before paint runs.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    return image;
}

void shadow(QPainter& p, const QRectF& r, double radius = 4) {
    // Six rounded rects of alpha 10 are drawn from the farthest (i = 6: moved by 4.8 and 7.2,
    // grown 3 on each side) to the nearest. Where they overlap near the shape the black builds up,
    // so the shadow is darkest at its edge and fades outward. Callers draw the shape afterwards,
    // so only the offset part shows.
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(r.translated(i * 0.8, i * 1.2).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5),
                          radius, radius);
    }
}

// A stamp: white paper with a perforated edge (punched in `background`) around the picture that
// `inner` paints in its inner rectangle.
void stamp(QPainter& p, const QRectF& r, QColor background,
           const std::function<void(QPainter&, QRectF)>& inner) {
    // Radius 0 gives the paper a square-cornered shadow.
    shadow(p, r, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(r);
    // Holes of radius 5.5 every 16 points, the first 8 in from the corner; on a 280-point side x
    // runs 188, 204, ..., 444, seventeen per edge. Each disc is centred on the edge, so half of it
    // bites into the paper in the ground colour.
    const double hole = 5.5, step = 16;
    p.setBrush(background);
    for (double x = r.left() + step / 2; x < r.right(); x += step) {
        p.drawEllipse(QPointF(x, r.top()), hole, hole);
        p.drawEllipse(QPointF(x, r.bottom()), hole, hole);
    }
    for (double y = r.top() + step / 2; y < r.bottom(); y += step) {
        p.drawEllipse(QPointF(r.left(), y), hole, hole);
        p.drawEllipse(QPointF(r.right(), y), hole, hole);
    }
    // The picture area is inset 16 points, clear of the holes' 5.5-point bite, and clipped so
    // inner cannot paint over the perforation; restore removes the clip again.
    const QRectF art = r.adjusted(16, 16, -16, -16);
    p.save();
    p.setClipRect(art);
    inner(p, art);
    p.restore();
}

void stampText(QPainter& p, const QRectF& art, const QString& value, const QString& name, QColor colour) {
    p.setPen(colour);
    // Sizes follow the art's height: 248 high gives a 32-pixel bold value at top left and a
    // 22-pixel name at bottom right.
    p.setFont(font(art.height() * 0.13, true));
    p.drawText(art.adjusted(10, 6, -10, -6), Qt::AlignLeft | Qt::AlignTop, value);
    p.setFont(font(art.height() * 0.09));
    p.drawText(art.adjusted(10, 6, -10, -8), Qt::AlignRight | Qt::AlignBottom, name);
}

void peony(QPainter& p, QPointF c, double size, QColor outer, QColor inner) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 60));
    // Three leaves at 200, 255 and 310 degrees, each an ellipse starting half a size out from the
    // centre so it shows beyond the petals.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(c);
        p.rotate(200 + i * 55);
        p.drawEllipse(QRectF(size * 0.5, -size * 0.18, size * 0.9, size * 0.36));
        p.restore();
    }
    // Three rings of eight petals, with radius 0.75, 0.55 and 0.35 of size (67.5, 49.5 and 31.5
    // for size 90). Each ring turns 22 degrees further, so its petals fall between those of the
    // ring beneath. Each petal ellipse runs from the centre out to its radius along the rotated
    // axis.
    for (int ring = 0; ring < 3; ++ring) {
        const double radius = size * (0.75 - ring * 0.2);
        const QColor colour = ring == 0 ? outer : ring == 1 ? outer.lighter(115) : inner;
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45 + ring * 22);
            p.setBrush(colour);
            p.drawEllipse(QRectF(-radius * 0.35, -radius, radius * 0.7, radius));
            p.restore();
        }
    }
    p.setBrush(QColor(245, 210, 90));
    p.drawEllipse(c, size * 0.1, size * 0.1);
}

void crane(QPainter& p, QPointF at, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // All parts scale with s around at, which lies inside this body ellipse.
    p.drawEllipse(QRectF(at.x() - s * 0.5, at.y() - s * 0.2, s, s * 0.42));
    QPainterPath wing(QPointF(at.x() - s * 0.2, at.y()));
    wing.cubicTo(at.x() - s * 0.6, at.y() - s * 0.9, at.x() + s * 0.3, at.y() - s * 1.1, at.x() + s * 0.35,
                 at.y());
    p.drawPath(wing);
    // The dark wing tips are drawn over the white wing and start at its end point (0.35 s, 0).
    p.setBrush(QColor(30, 30, 30));
    QPainterPath tips(QPointF(at.x() + s * 0.35, at.y()));
    tips.cubicTo(at.x() + s * 0.3, at.y() - s * 0.5, at.x() + s * 0.1, at.y() - s * 0.9, at.x() - s * 0.05,
                 at.y() - s * 1.0);
    tips.lineTo(at.x() + s * 0.15, at.y() - s * 0.6);
    tips.closeSubpath();
    p.drawPath(tips);
    QPen neck(QColor(30, 30, 30), s * 0.07);
    neck.setCapStyle(Qt::RoundCap);
    p.setPen(neck);
    QPainterPath n(QPointF(at.x() + s * 0.45, at.y() - s * 0.05));
    n.cubicTo(at.x() + s * 0.7, at.y() - s * 0.3, at.x() + s * 0.55, at.y() - s * 0.6, at.x() + s * 0.8,
              at.y() - s * 0.75);
    // The brush is cleared so the open neck curve is only stroked, not filled dark.
    p.setBrush(Qt::NoBrush);
    p.drawPath(n);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 40));
    p.drawEllipse(QPointF(at.x() + s * 0.82, at.y() - s * 0.8), s * 0.05, s * 0.05);
    QPen legs(QColor(40, 40, 40), s * 0.025);
    p.setPen(legs);
    p.drawLine(QPointF(at.x() - s * 0.1, at.y() + s * 0.2), QPointF(at.x() - s * 0.45, at.y() + s * 0.55));
    p.drawLine(QPointF(at.x() - s * 0.02, at.y() + s * 0.2), QPointF(at.x() - s * 0.38, at.y() + s * 0.6));
}

void cloud(QPainter& p, QPointF at, double s, QColor colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(at.x(), at.y(), s * 1.4, s * 0.5));
    p.drawEllipse(QRectF(at.x() + s * 0.3, at.y() - s * 0.3, s * 0.7, s * 0.6));
    p.drawEllipse(QRectF(at.x() + s * 0.7, at.y() - s * 0.18, s * 0.6, s * 0.5));
}

void monkey(QPainter& p, QPointF c, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 70, 35));
    p.drawEllipse(c + QPointF(-s * 0.62, -s * 0.05), s * 0.22, s * 0.22);
    p.drawEllipse(c + QPointF(s * 0.62, -s * 0.05), s * 0.22, s * 0.22);
    p.drawEllipse(c, s * 0.6, s * 0.6);
    p.setBrush(QColor(240, 200, 150));
    p.drawEllipse(c + QPointF(-s * 0.2, -s * 0.05), s * 0.27, s * 0.3);
    p.drawEllipse(c + QPointF(s * 0.2, -s * 0.05), s * 0.27, s * 0.3);
    p.drawEllipse(c + QPointF(0, s * 0.25), s * 0.36, s * 0.26);
    p.setBrush(QColor(30, 20, 10));
    p.drawEllipse(c + QPointF(-s * 0.18, -s * 0.08), s * 0.06, s * 0.08);
    p.drawEllipse(c + QPointF(s * 0.18, -s * 0.08), s * 0.06, s * 0.08);
    QPen mouth(QColor(90, 40, 20), s * 0.04);
    mouth.setCapStyle(Qt::RoundCap);
    p.setPen(mouth);
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree; 200 to 340 degrees runs along the lower side of its
    // box, a smile.
    p.drawArc(QRectF(c.x() - s * 0.15, c.y() + s * 0.12, s * 0.3, s * 0.2), 200 * 16, 140 * 16);
}

void coin(QPainter& p, QPointF c, double r, QColor light, QColor dark) {
    // A rounded rect whose radius is half its side is a circle, so the shadow matches the coin.
    shadow(p, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), r);
    // The gradient centre sits up and left of the middle by 0.35 r, with radius 1.4 r, so light
    // falls from the top left and the far edge reaches dark.
    QRadialGradient face(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    face.setColorAt(0, light);
    face.setColorAt(1, dark);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(dark.darker(120), r * 0.04));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r * 0.88, r * 0.88);
    // 72 short ticks, one every 5 degrees between 0.93 r and 0.99 r, form a milled rim outside the
    // ring at 0.88 r.
    for (int i = 0; i < 72; ++i) {
        const double a = i * 2 * std::numbers::pi / 72;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.93,
                   c + QPointF(std::cos(a), std::sin(a)) * r * 0.99);
    }
}

void panda(QPainter& p, QPointF c, double s) {
    p.setPen(Qt::NoPen);
    // The colours are semi-transparent so the coin's gradient shows through the panda.
    p.setBrush(QColor(40, 30, 20, 200));
    p.drawEllipse(c + QPointF(-s * 0.38, -s * 0.38), s * 0.17, s * 0.17);
    p.drawEllipse(c + QPointF(s * 0.38, -s * 0.38), s * 0.17, s * 0.17);
    p.setBrush(QColor(255, 248, 225, 210));
    p.drawEllipse(c, s * 0.5, s * 0.45);
    p.setBrush(QColor(40, 30, 20, 200));
    p.drawEllipse(c + QPointF(-s * 0.18, -s * 0.05), s * 0.12, s * 0.15);
    p.drawEllipse(c + QPointF(s * 0.18, -s * 0.05), s * 0.12, s * 0.15);
    p.drawEllipse(c + QPointF(0, s * 0.15), s * 0.07, s * 0.05);
}

void card(QPainter& p, const QRectF& r, QColor top, QColor bottom, bool chip) {
    shadow(p, r, 14);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(r, 14, 14);
    // The clip to the card's rounded shape keeps the hills and sun from spilling over its corners;
    // restore drops it before the chip, which lies inside the card.
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(r, 14, 14);
    p.setClipPath(clip);
    // The hills start 65 percent down on the left, rise to a crest, dip, and end 50 percent down
    // on the right, then close along the bottom.
    QPainterPath hills(QPointF(r.left(), r.bottom()));
    hills.lineTo(r.left(), r.top() + r.height() * 0.65);
    hills.quadTo(r.left() + r.width() * 0.25, r.top() + r.height() * 0.35, r.left() + r.width() * 0.5,
                 r.top() + r.height() * 0.6);
    hills.quadTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.8, r.right(),
                 r.top() + r.height() * 0.5);
    hills.lineTo(r.right(), r.bottom());
    hills.closeSubpath();
    p.setBrush(bottom.darker(140));
    p.drawPath(hills);
    p.setBrush(QColor(255, 240, 200, 220));
    p.drawEllipse(QPointF(r.right() - r.width() * 0.2, r.top() + r.height() * 0.25), r.height() * 0.1,
                  r.height() * 0.1);
    p.restore();
    // With chip, a gold contact square with a cross is drawn; otherwise a dark stripe 8 percent
    // high starts 20 percent above the bottom.
    if (chip) {
        const QRectF gold(r.left() + r.width() * 0.1, r.top() + r.height() * 0.32, r.width() * 0.16,
                          r.height() * 0.22);
        QLinearGradient shine(gold.topLeft(), gold.bottomRight());
        shine.setColorAt(0, QColor(250, 225, 140));
        shine.setColorAt(1, QColor(190, 150, 60));
        p.setBrush(shine);
        p.setPen(QPen(QColor(150, 115, 40), 1.5));
        p.drawRoundedRect(gold, 5, 5);
        p.drawLine(QPointF(gold.left(), gold.center().y()), QPointF(gold.right(), gold.center().y()));
        p.drawLine(QPointF(gold.center().x(), gold.top()), QPointF(gold.center().x(), gold.bottom()));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40, 180));
        p.drawRect(QRectF(r.left(), r.bottom() - r.height() * 0.2, r.width(), r.height() * 0.08));
    }
}

QImage stampPeony() {
    return scene(kPaper, [](QPainter& p) {
        // The 280-point stamp is centred in the 640 by 360 scene, and kPaper is passed as its
        // ground so the holes match the paper around them.
        stamp(p, QRectF(180, 40, 280, 280), kPaper, [](QPainter& q, QRectF art) {
            QLinearGradient back(art.topLeft(), art.bottomLeft());
            back.setColorAt(0, QColor(150, 20, 35));
            back.setColorAt(1, QColor(95, 10, 25));
            q.fillRect(art, back);
            peony(q, art.center() + QPointF(0, 14), 90, QColor(235, 90, 120), QColor(255, 200, 210));
            stampText(q, art, QStringLiteral("80分"), QStringLiteral("富贵牡丹"), QColor(250, 220, 150));
        });
        // Two smaller peonies off the stamp, at bottom left and top right, frame it.
        peony(p, QPointF(70, 300), 50, QColor(220, 70, 100), QColor(250, 190, 200));
        peony(p, QPointF(575, 70), 44, QColor(240, 150, 170), QColor(255, 230, 235));
    });
}

QImage stampCrane() {
    return scene(QColor(222, 232, 228), [](QPainter& p) {
        // The ground passed here equals the scene's; if the two differed, the perforation would
        // show as discs of another colour.
        stamp(p, QRectF(140, 50, 360, 260), QColor(222, 232, 228), [](QPainter& q, QRectF art) {
            QLinearGradient sky(art.topLeft(), art.bottomLeft());
            sky.setColorAt(0, QColor(40, 110, 140));
            sky.setColorAt(1, QColor(150, 200, 200));
            q.fillRect(art, sky);
            cloud(q, art.topLeft() + QPointF(20, 150), 90, QColor(255, 255, 255, 170));
            cloud(q, art.topLeft() + QPointF(190, 50), 70, QColor(255, 255, 255, 140));
            crane(q, art.center() + QPointF(-30, 30), 120);
            stampText(q, art, QStringLiteral("1.20元"), QStringLiteral("云中仙鹤"), Qt::white);
        });
    });
}

QImage stampMonkey() {
    return scene(QColor(250, 236, 214), [](QPainter& p) {
        stamp(p, QRectF(200, 45, 240, 270), QColor(250, 236, 214), [](QPainter& q, QRectF art) {
            q.fillRect(art, QColor(230, 120, 30));
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(245, 170, 60));
            q.drawEllipse(art.center() + QPointF(0, 10), art.width() * 0.42, art.width() * 0.42);
            monkey(q, art.center() + QPointF(0, 14), 62);
            stampText(q, art, QStringLiteral("80分"), QStringLiteral("生肖"), QColor(120, 20, 10));
        });
        // Five dots on each side, alpha rising from 60 to 140; the second set mirrors the first
        // through the centre, since (60 + 18 i, 80 + 40 i) and (580 - 18 i, 280 - 40 i) sum to
        // (640, 360).
        for (int i = 0; i < 5; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 120, 30, 60 + i * 20));
            p.drawEllipse(QPointF(60 + i * 18, 80 + i * 40), 14, 14);
            p.drawEllipse(QPointF(580 - i * 18, 280 - i * 40), 14, 14);
        }
    });
}

QImage stampSheet() {
    return scene(QColor(214, 206, 190), [](QPainter& p) {
        const QRectF sheet(60, 30, 520, 300);
        shadow(p, sheet, 2);
        p.fillRect(sheet, QColor(252, 250, 244));
        const QColor fills[] = {QColor(160, 40, 50), QColor(40, 100, 130), QColor(200, 140, 40),
                                QColor(70, 120, 70)};
        // A 3 by 5 grid of 86 by 80 cells on a 98 by 92 pitch, x 84 to 562 and y 50 to 314; the
        // index (row + col) % 4 runs the four colours along diagonals.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 5; ++col) {
                const QRectF r(84 + col * 98, 50 + row * 92, 86, 80);
                p.setPen(QPen(QColor(200, 195, 185), 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                const QColor fill = fills[(row + col) % 4];
                p.fillRect(r.adjusted(8, 8, -8, -8), fill);
                // Each flower's petals are its cell colour lightened to 170 percent.
                peony(p, r.center() + QPointF(0, 4), 22, fill.lighter(170), QColor(255, 240, 240));
            }
        }
        p.setPen(QColor(120, 110, 95));
        p.setFont(font(14));
        p.drawText(QRectF(60, 306, 520, 22), Qt::AlignCenter, QStringLiteral("全张 15 枚"));
    });
}

QImage coinGold() {
    return scene(QColor(40, 28, 36), [](QPainter& p) {
        // The radial fill covers the flat ground with velvet that darkens from the centre out to
        // 360 pixels.
        QRadialGradient velvet(QPointF(320, 180), 360);
        velvet.setColorAt(0, QColor(90, 40, 60));
        velvet.setColorAt(1, QColor(30, 15, 25));
        p.fillRect(QRectF(0, 0, kWidth, kHeight), velvet);
        coin(p, QPointF(320, 180), 130, QColor(255, 230, 140), QColor(180, 125, 30));
        // The panda is centred 10 pixels below the coin's centre.
        panda(p, QPointF(320, 190), 130);
        p.setPen(QColor(120, 80, 20));
        p.setFont(font(22, true));
        p.drawText(QRectF(220, 80, 200, 30), Qt::AlignCenter, QStringLiteral("熊猫"));
    });
}

QImage coinSilver() {
    return scene(QColor(60, 70, 84), [](QPainter& p) {
        coin(p, QPointF(230, 180), 120, QColor(250, 250, 252), QColor(140, 145, 155));
        coin(p, QPointF(440, 200), 90, QColor(235, 238, 242), QColor(120, 125, 135));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 155, 165));
        // Five petals 72 degrees apart about the larger coin's centre.
        for (int i = 0; i < 5; ++i) {
            p.save();
            p.translate(230, 180);
            p.rotate(i * 72);
            p.drawEllipse(QRectF(-16, -70, 32, 60));
            p.restore();
        }
        p.setPen(QColor(110, 115, 125));
        p.setFont(font(34, true));
        p.drawText(QRectF(340, 170, 200, 60), Qt::AlignCenter, QStringLiteral("10元"));
    });
}

QImage coinCopper() {
    return scene(QColor(226, 214, 190), [](QPainter& p) {
        // Two coins: the first of radius 125 at (240, 180), the second of 85 at (450, 210).
        for (int i = 0; i < 2; ++i) {
            const QPointF c = i == 0 ? QPointF(240, 180) : QPointF(450, 210);
            const double r = i == 0 ? 125 : 85;
            coin(p, c, r, QColor(150, 170, 120), QColor(80, 95, 60));
            p.setPen(QPen(QColor(60, 70, 45), 4));
            p.setBrush(QColor(226, 214, 190));
            // The square hole is filled with the scene's ground so it looks cut through.
            p.drawRect(QRectF(c.x() - r * 0.2, c.y() - r * 0.2, r * 0.4, r * 0.4));
            p.setPen(QColor(50, 60, 40));
            // The font scales with the coin: 37 pixels for radius 125 and 25 for 85 after
            // truncation.
            p.setFont(font(r * 0.3, true));
            const QString words = QStringLiteral("太平通宝");
            const QPointF spots[] = {{0, -0.55}, {0, 0.55}, {0.55, 0}, {-0.55, 0}};
            // Character k of the string goes to spots[k]: the first above the hole, the second
            // below, the third right and the fourth left, each 0.55 r from the centre.
            for (int k = 0; k < 4; ++k) {
                const QPointF at = c + spots[k] * r;
                p.drawText(QRectF(at.x() - r * 0.25, at.y() - r * 0.22, r * 0.5, r * 0.44), Qt::AlignCenter,
                           words.mid(k, 1));
            }
        }
    });
}

QImage cardPhone() {
    return scene(QColor(210, 222, 236), [](QPainter& p) {
        card(p, QRectF(130, 60, 380, 240), QColor(120, 170, 230), QColor(240, 180, 120), true);
        p.setPen(Qt::white);
        p.setFont(font(26, true));
        p.drawText(QRectF(150, 240, 340, 40), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("电话卡 50元"));
    });
}

QImage cardSet() {
    return scene(QColor(232, 226, 240), [](QPainter& p) {
        const QColor tops[] = {QColor(90, 150, 210), QColor(210, 120, 140), QColor(120, 180, 120),
                               QColor(230, 170, 80)};
        // Four cards are fanned about a pivot at (320, 330), turned -27, -9, 9 and 27 degrees,
        // each sitting 140 to 280 pixels above the pivot. Even cards get a chip and odd ones a
        // stripe; save and restore give each card a fresh transform.
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(320, 330);
            p.rotate(-27 + i * 18);
            card(p, QRectF(-110, -280, 220, 140), tops[i], tops[i].lighter(150), i % 2 == 0);
            p.restore();
        }
    });
}

QImage guideAlbum() {
    return scene(QColor(92, 64, 48), [](QPainter& p) {
        const QRectF left(50, 30, 265, 300), right(325, 30, 265, 300);
        // One shadow under both pages; the dark line at x = 320 is the spine.
        shadow(p, left.united(right), 6);
        p.fillRect(left, QColor(40, 40, 44));
        p.fillRect(right, QColor(44, 44, 48));
        p.setPen(QPen(QColor(20, 20, 22), 3));
        p.drawLine(QPointF(320, 30), QPointF(320, 330));
        const QColor fills[] = {QColor(180, 50, 60), QColor(50, 110, 150), QColor(210, 160, 60),
                                QColor(80, 140, 90), QColor(150, 90, 160)};
        for (int page = 0; page < 2; ++page) {
            for (int row = 0; row < 3; ++row) {
                p.setPen(QPen(QColor(90, 90, 96), 2));
                const double y = 60 + row * 92;
                const double x0 = page == 0 ? 70 : 345;
                p.drawLine(QPointF(x0, y + 70), QPointF(x0 + 225, y + 70));
                // Rows alternate three and two slots, shifted between the pages by (page + row) %
                // 2: the left page has 3, 2, 3 and the right 2, 3, 2. The index (page * 3 + row +
                // col) % 5 cycles the five fills.
                for (int col = 0; col < 3 - (page + row) % 2; ++col) {
                    const QRectF slot(x0 + 8 + col * 74, y, 60, 64);
                    p.fillRect(slot, Qt::white);
                    p.fillRect(slot.adjusted(6, 6, -6, -6), fills[(page * 3 + row + col) % 5]);
                }
            }
        }
    });
}

QImage guideLoupe() {
    return scene(QColor(236, 228, 214), [](QPainter& p) {
        stamp(p, QRectF(120, 70, 220, 220), QColor(236, 228, 214), [](QPainter& q, QRectF art) {
            q.fillRect(art, QColor(40, 90, 130));
            crane(q, art.center() + QPointF(-20, 30), 80);
        });
        const QPointF lens(380, 160);
        // The handle is drawn first so the lens rim covers its inner end.
        p.setPen(QPen(QColor(60, 50, 40), 22, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(lens + QPointF(70, 70), lens + QPointF(170, 170));
        p.setPen(QPen(QColor(120, 100, 70), 12));
        p.setBrush(QColor(255, 255, 255, 70));
        // The lens at (380, 160) with radius 100 overlaps the stamp's right part, and its white
        // fill of alpha 70 lets the stamp show through.
        p.drawEllipse(lens, 100, 100);
        p.setPen(QPen(QColor(255, 255, 255, 160), 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // A highlight arc from 100 to 160 degrees, in sixteenths of a degree, on the upper left of
        // the glass.
        p.drawArc(QRectF(lens.x() - 75, lens.y() - 75, 150, 150), 100 * 16, 60 * 16);
    });
}

// An announcement's picture: a sheet of paper with lines on a coloured ground, and an emblem.
QImage notice(QColor ground, const std::function<void(QPainter&)>& emblem) {
    return scene(ground, [&](QPainter& p) {
        const QRectF sheet(90, 40, 280, 290);
        shadow(p, sheet, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(252, 250, 245));
        p.drawRoundedRect(sheet, 4, 4);
        p.setBrush(QColor(200, 60, 50));
        // A 30-pixel red band across the top of the sheet.
        p.drawRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 30));
        p.setBrush(QColor(205, 200, 190));
        for (int i = 0; i < 8; ++i)
            p.drawRoundedRect(QRectF(115, 100 + i * 26, i % 3 == 2 ? 150 : 230, 9), 4, 4);
        // The emblem runs last so it lies over the sheet.
        emblem(p);
    });
}

QImage newsNotice() {
    return notice(QColor(196, 72, 60), [](QPainter& p) {
        p.setPen(QPen(QColor(210, 40, 40, 210), 8));
        p.setBrush(Qt::NoBrush);
        // The seal at (450, 230) overlaps the sheet's right edge at x = 370, and its alpha of 210
        // lets the sheet show through.
        p.drawEllipse(QPointF(450, 230), 80, 80);
        p.setPen(QPen(QColor(210, 40, 40, 210), 3));
        p.drawEllipse(QPointF(450, 230), 62, 62);
        QPainterPath star;
        // Ten points alternating radius 30 and 12, 36 degrees apart starting straight up, make a
        // five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const double r = i % 2 == 0 ? 30 : 12;
            const QPointF at(450 + r * std::cos(a), 230 + r * std::sin(a));
            i == 0 ? star.moveTo(at) : star.lineTo(at);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40, 210));
        p.drawPath(star);
    });
}

QImage newsCalendar() {
    return scene(QColor(236, 180, 70), [](QPainter& p) {
        const QRectF page(170, 40, 300, 280);
        shadow(p, page, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(page, 10, 10);
        p.setBrush(QColor(200, 50, 45));
        p.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), 60), 10, 10);
        // A plain rect over the rounded header's bottom 20 pixels squares off its lower corners
        // where it meets the page.
        p.drawRect(QRectF(page.left(), page.top() + 40, page.width(), 20));
        p.setBrush(QColor(80, 80, 80));
        p.drawRoundedRect(QRectF(215, 25, 14, 40), 7, 7);
        p.drawRoundedRect(QRectF(411, 25, 14, 40), 7, 7);
        // Four rows of seven day dots, 40 apart across and 50 down; only row 2, column 3 is the
        // larger red marked day.
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 7; ++col) {
                const QPointF c(page.left() + 30 + col * 40, page.top() + 95 + row * 50);
                const bool marked = row == 2 && col == 3;
                p.setBrush(marked ? QColor(200, 50, 45) : QColor(225, 222, 215));
                p.drawEllipse(c, marked ? 16 : 8, marked ? 16 : 8);
            }
        }
    });
}

QImage newsVault() {
    return scene(QColor(70, 96, 120), [](QPainter& p) {
        const QRectF box(160, 40, 320, 280);
        shadow(p, box, 16);
        QLinearGradient steel(box.topLeft(), box.bottomRight());
        steel.setColorAt(0, QColor(200, 205, 212));
        steel.setColorAt(1, QColor(120, 128, 140));
        p.setPen(QPen(QColor(90, 96, 106), 4));
        p.setBrush(steel);
        p.drawRoundedRect(box, 16, 16);
        // The same pen and gradient brush draw the inner panel, inset 22 pixels.
        p.drawRoundedRect(box.adjusted(22, 22, -22, -22), 10, 10);
        const QPointF c = box.center();
        p.setBrush(QColor(170, 176, 186));
        p.drawEllipse(c, 62, 62);
        p.setPen(QPen(QColor(80, 86, 96), 8, Qt::SolidLine, Qt::RoundCap));
        // Three spokes 120 degrees apart, 52 pixels long from the centre, over the dial of radius
        // 62.
        for (int i = 0; i < 3; ++i) {
            const double a = i * 2 * std::numbers::pi / 3;
            p.drawLine(c, c + QPointF(std::cos(a), std::sin(a)) * 52);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 86, 96));
        p.drawEllipse(c, 14, 14);
    });
}

QImage newsPause() {
    return scene(QColor(238, 240, 244), [](QPainter& p) {
        // This local path is named line and hides the line helper inside the lambda, so the pens
        // here are built with QPen directly.
        QPainterPath line(QPointF(0, 260));
        const double ys[] = {260, 230, 245, 190, 210, 150, 175, 120, 140, 100};
        // Points every 71 pixels from x = 0 to 639, zigzagging upward from 260 to 100.
        for (int i = 1; i < 10; ++i) line.lineTo(QPointF(i * 71, ys[i]));
        p.setPen(QPen(QColor(210, 35, 42, 90), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 60, 90));
        p.drawEllipse(QPointF(320, 180), 110, 110);
        p.setBrush(Qt::white);
        // Two 28-pixel bars 24 apart, centred on the disc at x = 320.
        p.drawRoundedRect(QRectF(280, 125, 28, 110), 8, 8);
        p.drawRoundedRect(QRectF(332, 125, 28, 110), 8, 8);
    });
}

}  // namespace

std::vector<NamedImage> contentImages() {
    return {
        // The strip's end: a chevron that says the tabs go on.
        {QStringLiteral("Image_rightImg"), canvas(15, 20,
                                                  [](QPainter& p) {
                                                      // A chevron from (5, 5) to its point at (10, 10) and
                                                      // back to (5, 15), centred in the 15 by 20 canvas.
                                                      p.setPen(line(QColor(160, 130, 80), 1.8));
                                                      p.drawLine(QPointF(5, 5), QPointF(10, 10));
                                                      p.drawLine(QPointF(10, 10), QPointF(5, 15));
                                                  })},
        // The app's icon: a red stamp with a gold coin.
        {QStringLiteral("ImageAppIcon"), canvas(60, 60,
                                                [](QPainter& p) {
                                                    // A red rounded square, then a dotted border inset
                                                    // 6.
                                                    p.setPen(Qt::NoPen);
                                                    p.setBrush(QColor(202, 0, 11));
                                                    p.drawRoundedRect(QRectF(0, 0, 60, 60), 13, 13);
                                                    p.setPen(
                                                        QPen(QColor(255, 255, 255, 200), 1.2, Qt::DotLine));
                                                    p.setBrush(Qt::NoBrush);
                                                    p.drawRoundedRect(QRectF(6, 6, 48, 48), 6, 6);
                                                    // The gradient centre (26, 26) sits up and left of
                                                    // the coin's centre (30, 30), lighting it from the
                                                    // top left; the square hole is painted in the icon's
                                                    // red.
                                                    QRadialGradient gold(QPointF(26, 26), 22);
                                                    gold.setColorAt(0, QColor(255, 230, 140));
                                                    gold.setColorAt(1, QColor(200, 150, 50));
                                                    p.setPen(QPen(QColor(150, 100, 20), 1));
                                                    p.setBrush(gold);
                                                    p.drawEllipse(QPointF(30, 30), 16, 16);
                                                    p.setBrush(QColor(202, 0, 11));
                                                    p.drawRect(QRectF(25, 25, 10, 10));
                                                })},
    };
}

std::vector<NamedImage> samplePictures() {
    // Each key names one sample picture; changing a key changes what is looked up, not the image.
    return {
        {QStringLiteral("stamp-peony"), stampPeony()},     {QStringLiteral("stamp-crane"), stampCrane()},
        {QStringLiteral("stamp-monkey"), stampMonkey()},   {QStringLiteral("stamp-sheet"), stampSheet()},
        {QStringLiteral("coin-gold"), coinGold()},         {QStringLiteral("coin-silver"), coinSilver()},
        {QStringLiteral("coin-copper"), coinCopper()},     {QStringLiteral("card-phone"), cardPhone()},
        {QStringLiteral("card-set"), cardSet()},           {QStringLiteral("guide-album"), guideAlbum()},
        {QStringLiteral("guide-loupe"), guideLoupe()},     {QStringLiteral("news-notice"), newsNotice()},
        {QStringLiteral("news-calendar"), newsCalendar()}, {QStringLiteral("news-vault"), newsVault()},
        {QStringLiteral("news-pause"), newsPause()},
    };
}

}  // namespace face_art
