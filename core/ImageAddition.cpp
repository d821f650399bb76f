#include "core/ImageAddition.h"

#include <QColorSpace>
#include <QPainter>
#include <QRectF>

namespace ImageAddition {

namespace {

// The turn of an orientation, without its mirror.
enum Turn { Up = 0, Down = 1, Left = 2, Right = 3 };

Turn turnOf(int orientation) {
    return Turn(orientation % 4);
}

bool quarterTurned(int orientation) {
    return turnOf(orientation) == Left || turnOf(orientation) == Right;
}

bool mirrored(int orientation) {
    return orientation >= 4;
}

// A bitmap that keeps the source's colour space and whether it has alpha, in a layout the painter can
// draw into.
QImage bitmapLike(const QImage& source, int width, int height) {
    QImage bitmap(width, height,
                  source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    bitmap.setColorSpace(source.colorSpace());
    return bitmap;
}

// The stored pixels drawn upright into a bitmap of w x h. The painter's coordinates run downwards,
// so each turn is written for that; the mirror works within the width of the stored pixels as drawn.
QImage drawnUpright(const QImage& pixels, int o, int w, int h) {
    QImage bitmap = bitmapLike(pixels, w, h);
    if (bitmap.isNull()) return bitmap;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    switch (turnOf(o)) {
        case Down:
            painter.translate(w, h);
            painter.rotate(180);
            break;
        case Left:
            painter.translate(0, h);
            painter.rotate(-90);
            break;
        case Right:
            painter.translate(w, 0);
            painter.rotate(90);
            break;
        case Up:
            break;
    }
    const QRectF drawing = quarterTurned(o) ? QRectF(0, 0, h, w) : QRectF(0, 0, w, h);
    if (mirrored(o)) {
        painter.translate(drawing.width(), 0);
        painter.scale(-1, 1);
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(drawing, pixels);
    return bitmap;
}

}  // namespace

QSizeF OrientedImage::size() const {
    if (pixels.isNull() || scale <= 0) return {};
    const QSizeF stored(pixels.width() / scale, pixels.height() / scale);
    return quarterTurned(orientation) ? stored.transposed() : stored;
}

std::optional<OrientedImage> fixOrientation(const OrientedImage& image) {
    if (image.isNull()) return std::nullopt;
    if (image.orientation == OrientedImage::kUp) return image;
    const QSizeF size = image.size();
    QImage bitmap = drawnUpright(image.pixels, image.orientation, int(size.width()), int(size.height()));
    if (bitmap.isNull()) return std::nullopt;
    return OrientedImage{std::move(bitmap), 1.0, OrientedImage::kUp};
}

std::optional<OrientedImage> resize(const OrientedImage& image, QSizeF target, int contentMode) {
    const double w = target.width(), h = target.height();
    if (w <= 0 || h <= 0 || image.isNull()) return std::nullopt;
    const QSizeF size = image.size();
    const double iw = size.width(), ih = size.height();
    const double r = iw / ih, t = w / h;

    QRectF drawing(0, 0, w, h);
    const bool fullWidth =
        (contentMode == ScaleAspectFit && r >= t) || (contentMode == ScaleAspectFill && r < t);
    const bool fullHeight =
        (contentMode == ScaleAspectFit && r < t) || (contentMode == ScaleAspectFill && r >= t);
    if (fullWidth) {
        const double height = w * ih / iw;
        drawing = QRectF(0, (h - height) / 2, w, height);
    } else if (fullHeight) {
        const double width = h * iw / ih;
        drawing = QRectF((w - width) / 2, 0, width, h);
    }

    // Drawing honours the orientation: the stored pixels are turned upright at their own resolution
    // first, and that is what lands in the rectangle.
    const bool turned = quarterTurned(image.orientation);
    const QImage upright = image.orientation == OrientedImage::kUp
                               ? image.pixels
                               : drawnUpright(image.pixels, image.orientation,
                                              turned ? image.pixels.height() : image.pixels.width(),
                                              turned ? image.pixels.width() : image.pixels.height());
    if (upright.isNull()) return std::nullopt;
    QImage canvas(qMax(1, qRound(w)), qMax(1, qRound(h)), QImage::Format_ARGB32_Premultiplied);
    canvas.setColorSpace(image.pixels.colorSpace());
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawing, upright);
    painter.end();
    return OrientedImage{std::move(canvas), 1.0, OrientedImage::kUp};
}

}  // namespace ImageAddition
