#include "list/ListImages.h"

#include "frame/Style.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr double kScale = 2.0;

ui::Image drawn(double width, double height, const std::function<void(QPainter&)>& paint) {
    QImage pixels(int(width * kScale), int(height * kScale), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter p(&pixels);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    paint(p);
    p.end();
    return ui::Image::fromQImage(pixels, kScale);
}

}  // namespace

namespace ListImages {

ui::Image statusPicture() {
    static const ui::Image image = drawn(90, 90, [](QPainter& p) {
        // The stamp's paper with a perforated edge: a rounded square with bites along each side.
        QPainterPath paper;
        paper.addRoundedRect(QRectF(8, 8, 74, 74), 3, 3);
        QPainterPath bites;
        for (int i = 0; i < 7; ++i) {
            const double c = 14 + i * 10.3;
            for (const QPointF& at : {QPointF(c, 8), QPointF(c, 82), QPointF(8, c), QPointF(82, c)})
                bites.addEllipse(at, 3, 3);
        }
        p.fillPath(paper.subtracted(bites), Style::kStampPaper);
        // The picture on the stamp: hills under a sun.
        p.setPen(Qt::NoPen);
        p.setBrush(Style::kPage.toQt());
        p.drawRect(QRectF(18, 18, 54, 54));
        p.setBrush(Style::kGold.toQt());
        p.drawEllipse(QPointF(58, 32), 6, 6);
        QPainterPath hills;
        hills.moveTo(18, 72);
        hills.lineTo(36, 44);
        hills.lineTo(48, 58);
        hills.lineTo(56, 50);
        hills.lineTo(72, 72);
        hills.closeSubpath();
        p.fillPath(hills, Style::kStampHills);
    });
    return image;
}

ui::Image headerIcon() {
    static const ui::Image image = drawn(22, 22, [](QPainter& p) {
        QPen pen(Style::kPullArrow, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(QPointF(11, 4), QPointF(11, 17));
        p.drawLine(QPointF(6, 12), QPointF(11, 17));
        p.drawLine(QPointF(16, 12), QPointF(11, 17));
    });
    return image;
}

ui::Image backTop() {
    const ui::Image bundled = ui::Image::named(QStringLiteral("CoreList.bundle/back_top"));
    if (!bundled.isNull()) return bundled;
    static const ui::Image image = drawn(44, 44, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Style::kBackTopDisc);
        p.drawEllipse(QRectF(2, 2, 40, 40));
        QPen pen(Style::kBackTopArrow, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(QPointF(13, 14), QPointF(31, 14));
        p.drawLine(QPointF(22, 33), QPointF(22, 19));
        p.drawLine(QPointF(15, 26), QPointF(22, 19));
        p.drawLine(QPointF(29, 26), QPointF(22, 19));
    });
    return image;
}

}  // namespace ListImages
