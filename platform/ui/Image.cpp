#include "Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reset.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ui {

namespace {
std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
QHash<QString, Image>& namedCache() {
    static QHash<QString, Image> cache;
    static const bool registered = (platform::registerReset([] {
                                        std::lock_guard lock(cacheMutex());
                                        cache.clear();
                                    }),
                                    true);
    (void)registered;
    return cache;
}

// Qt fills a scaled picture on its worker threads once the fill spans a few dozen rows of device
// pixels, and waits for them there; for a small picture (a face in a line of text, an icon, an avatar)
// waking them costs the main thread several times the fill itself. Such a picture is drawn in bands of
// rows few enough that Qt fills each on the calling thread. Each row is filled once, in one band, and
// the outer bands and every band's sides reach far beyond the picture, so that no edge is cut.
constexpr int kBandRows = 16;
constexpr int kMostRowsInBands = 128;

void drawScaled(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source) {
    const QTransform device = painter.deviceTransform();
    const QRect rows = device.mapRect(target).toAlignedRect();
    if (device.type() > QTransform::TxScale || rows.height() <= kBandRows ||
        rows.height() > kMostRowsInBands) {
        painter.drawImage(target, image, source);
        return;
    }
    const QTransform toLogical = device.inverted();
    constexpr double kFar = 1 << 24;
    for (int y = rows.top(); y <= rows.bottom(); y += kBandRows) {
        const double top = y == rows.top() ? -kFar : y;
        const double bottom = y + kBandRows > rows.bottom() ? kFar : y + kBandRows;
        painter.save();
        painter.setClipRect(toLogical.mapRect(QRectF(-kFar, top, 2 * kFar, bottom - top)), Qt::IntersectClip);
        painter.drawImage(target, image, source);
        painter.restore();
    }
}

bool quarterTurned(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}
}  // namespace

double imageScaleForPath(const QString& path) {
    const QString base = QFileInfo(path).completeBaseName();
    if (base.endsWith(QLatin1String("@3x"))) return 3.0;
    if (base.endsWith(QLatin1String("@2x"))) return 2.0;
    return 1.0;
}

QImage uprightPixels(const QImage& pixels, ImageOrientation orientation) {
    QTransform t;
    bool mirror = false;
    switch (orientation) {
        case ImageOrientation::Up:
            return pixels;
        case ImageOrientation::Down:
            t.rotate(180);
            break;
        case ImageOrientation::Left:
            t.rotate(-90);
            break;
        case ImageOrientation::Right:
            t.rotate(90);
            break;
        case ImageOrientation::UpMirrored:
            mirror = true;
            break;
        case ImageOrientation::DownMirrored:
            t.rotate(180);
            mirror = true;
            break;
        case ImageOrientation::LeftMirrored:
            t.rotate(-90);
            mirror = true;
            break;
        case ImageOrientation::RightMirrored:
            t.rotate(90);
            mirror = true;
            break;
    }
    QImage out = mirror ? pixels.mirrored(true, false) : pixels;
    return t.isIdentity() ? out : out.transformed(t);
}

Image Image::named(const QString& name) {
    {
        std::lock_guard lock(cacheMutex());
        auto& cache = namedCache();
        auto it = cache.constFind(name);
        if (it != cache.constEnd()) return *it;
    }
    auto d = std::make_shared<Data>();
    d->name = name;
    const QString path = platform::Bundle::pathForImageNamed(name);
    if (!path.isEmpty()) {
        // The bundle's files say what they are by their suffix: read by it alone, so that Qt
        // does not load every image plugin it has to ask each whether it knows the file.
        QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
        d->pixels = reader.read();
        // The image keeps its scale itself; the ratio Qt reads from an "@2x" name would shrink the
        // pixels again wherever they are drawn at a position rather than into a rectangle.
        d->pixels.setDevicePixelRatio(1);
        d->scale = imageScaleForPath(path);
        d->key = d->pixels.cacheKey();
    }
    Image image(d);
    std::lock_guard lock(cacheMutex());
    namedCache().insert(name, image);
    return image;
}

Image Image::fromQImage(QImage pixels, double scale, ImageOrientation orientation) {
    auto d = std::make_shared<Data>();
    d->pixels = std::move(pixels);
    d->scale = scale;
    d->orientation = orientation;
    d->key = d->pixels.cacheKey();
    return Image(d);
}

Image Image::fromData(const QByteArray& bytes, double scale) {
    return fromData(bytes, scale, 0);
}

Image Image::fromData(const QByteArray& bytes, double scale, int maxPixelWidth) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (const QSize full = reader.size(); maxPixelWidth > 0 && full.width() > maxPixelWidth) {
        const int height =
            std::max(1, int(std::lround(double(full.height()) * maxPixelWidth / full.width())));
        reader.setScaledSize({maxPixelWidth, height});
        scale *= double(maxPixelWidth) / full.width();
    }
    QImage pixels = reader.read();
    if (pixels.isNull()) return {};
    return fromQImage(std::move(pixels), scale);
}

Image Image::fromFile(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage pixels = reader.read();
    if (pixels.isNull()) return {};
    pixels.setDevicePixelRatio(1);  // the scale is kept by the image, as above
    return fromQImage(std::move(pixels), imageScaleForPath(path));
}

Image Image::filled(Color color, Size size) {
    QImage pixels(std::max(1, int(size.width)), std::max(1, int(size.height)),
                  QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color.toQt());
    return fromQImage(std::move(pixels), 1.0);
}

const QImage& Image::pixels() const {
    static const QImage none;
    return d_ ? d_->pixels : none;
}

Size Image::size() const {
    if (isNull()) return {};
    const double w = d_->pixels.width() / d_->scale, h = d_->pixels.height() / d_->scale;
    return quarterTurned(d_->orientation) ? Size{h, w} : Size{w, h};
}

Image Image::resizable(EdgeInsets caps) const {
    if (!d_) return *this;
    auto d = std::make_shared<Data>(*d_);
    d->caps = caps;
    return Image(d);
}

Image Image::stretchable(int leftCapWidth, int topCapHeight) const {
    const Size s = size();
    EdgeInsets caps;
    caps.left = leftCapWidth;
    caps.top = topCapHeight;
    caps.right = leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0;
    caps.bottom = topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0;
    return resizable(caps);
}

QByteArray Image::jpegData(double quality) const {
    if (isNull()) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImage upright = uprightPixels(d_->pixels, d_->orientation).convertToFormat(QImage::Format_RGB32);
    upright.save(&buffer, "JPEG", std::clamp(int(std::lround(quality * 100)), 0, 100));
    return out;
}

QByteArray Image::pngData() const {
    if (isNull()) return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    uprightPixels(d_->pixels, d_->orientation).save(&buffer, "PNG");
    return out;
}

void Image::draw(QPainter& painter, const Rect& rect, double alpha) const {
    if (isNull() || rect.isEmpty()) return;
    const QImage upright = uprightPixels(d_->pixels, d_->orientation);
    painter.save();
    painter.setOpacity(painter.opacity() * alpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const EdgeInsets& c = d_->caps;
    if (c == EdgeInsets{}) {
        drawScaled(painter, rect.toQt(), upright, QRectF(upright.rect()));
    } else {
        // Nine pieces: corners keep their size, edges stretch one way, the middle both ways.
        const double s = d_->scale;
        const double W = upright.width() / s, H = upright.height() / s;
        const double xs[4] = {0, c.left, W - c.right, W};
        const double ys[4] = {0, c.top, H - c.bottom, H};
        const double dx[4] = {rect.x(), rect.x() + c.left, rect.maxX() - c.right, rect.maxX()};
        const double dy[4] = {rect.y(), rect.y() + c.top, rect.maxY() - c.bottom, rect.maxY()};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const QRectF src(xs[i] * s, ys[j] * s, (xs[i + 1] - xs[i]) * s, (ys[j + 1] - ys[j]) * s);
                const QRectF dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
                if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                    drawScaled(painter, dst, upright, src);
            }
        }
    }
    painter.restore();
}

}  // namespace ui
