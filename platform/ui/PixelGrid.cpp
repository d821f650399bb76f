#include "PixelGrid.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace ui {

namespace {
double deviceRatio(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? device->devicePixelRatio() : 1.0;
}

// Paints in device pixels: the painter's map becomes the identity on the device.
struct InDevicePixels {
    QPainter& painter;
    explicit InDevicePixels(QPainter& p) : painter(p) {
        painter.save();
        const double ratio = deviceRatio(painter);
        painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    ~InDevicePixels() { painter.restore(); }
};
}  // namespace

QTransform deviceTransformOf(const QPainter& painter) {
    return painter.deviceTransform();
}

bool isGridAligned(const QTransform& device) {
    return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
}

QRect snappedToPixels(const QRectF& r) {
    auto axis = [](double from, double to, int& start, int& length) {
        if (to < from) std::swap(from, to);
        start = int(std::lround(from));
        const int end = int(std::lround(to));
        length = end - start;
        if (length <= 0 && to > from) {
            start = int(std::floor((from + to) / 2));
            length = 1;
        }
    };
    int x = 0, w = 0, y = 0, h = 0;
    axis(r.left(), r.right(), x, w);
    axis(r.top(), r.bottom(), y, h);
    return {x, y, std::max(0, w), std::max(0, h)};
}

QRect devicePixelsOf(const QTransform& device, const Rect& rect) {
    const QRectF mapped = device.mapRect(rect.toQt());
    QRect pixels = snappedToPixels(mapped);
    // A hairline is one device pixel at any scale, the one under its middle.
    auto hairline = [](double points) { return points > 0 && points <= kHairline + 1e-9; };
    if (hairline(rect.height()))
        pixels.setRect(pixels.x(), int(std::floor(mapped.center().y())), pixels.width(), 1);
    if (hairline(rect.width()))
        pixels.setRect(int(std::floor(mapped.center().x())), pixels.y(), 1, pixels.height());
    return pixels;
}

void mapOntoPixels(QPainter& painter, const Rect& rect, const QRect& pixels) {
    if (rect.isEmpty() || pixels.isEmpty()) return;
    const double sx = pixels.width() / rect.width(), sy = pixels.height() / rect.height();
    const QTransform device(sx, 0, 0, sy, pixels.left() - rect.x() * sx, pixels.top() - rect.y() * sy);
    const double ratio = deviceRatio(painter);
    painter.setTransform(device * QTransform::fromScale(1 / ratio, 1 / ratio));
}

void snapOriginToPixels(QPainter& painter) {
    const QTransform device = painter.deviceTransform();
    if (!isGridAligned(device)) return;
    const double dx = std::round(device.dx()) - device.dx();
    const double dy = std::round(device.dy()) - device.dy();
    if (dx == 0 && dy == 0) return;
    // A move in device pixels, expressed before the device's own ratio applies.
    const double ratio = deviceRatio(painter);
    painter.setTransform(painter.transform() * QTransform::fromTranslate(dx / ratio, dy / ratio));
}

void fillPixelAligned(QPainter& painter, const Rect& rect, const QColor& color) {
    if (rect.isEmpty() || color.alpha() == 0) return;
    const QTransform device = painter.deviceTransform();
    if (!isGridAligned(device)) {
        painter.fillRect(rect.toQt(), color);
        return;
    }
    const QRect pixels = devicePixelsOf(device, rect);
    InDevicePixels in(painter);
    painter.fillRect(pixels, color);
}

void fillDevicePixels(QPainter& painter, const QRegion& region, const QColor& color) {
    if (region.isEmpty() || color.alpha() == 0) return;
    InDevicePixels in(painter);
    for (const QRect& r : region) painter.fillRect(r, color);
}

void clipToDevicePixels(QPainter& painter, const QRect& deviceRect) {
    clipToDevicePixels(painter, QRegion(deviceRect));
}

void clipToDevicePixels(QPainter& painter, const QRegion& deviceRegion) {
    const QTransform world = painter.transform();
    const double ratio = deviceRatio(painter);
    painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setClipRegion(deviceRegion, Qt::IntersectClip);
    painter.setTransform(world);
}

void drawPixelsAt(QPainter& painter, QPoint devicePixel, const QImage& pixels) {
    InDevicePixels in(painter);
    // A copy pixel for pixel has nothing to filter. With smooth pictures asked for, Qt copies through
    // its general fill, span by span and on its worker threads once the picture spans some rows; without,
    // its direct blend, which gives the same pixels for a premultiplied picture and for any at full
    // opacity (an opaque picture, faded, blends otherwise there, and keeps the general fill).
    if (pixels.format() == QImage::Format_ARGB32_Premultiplied || painter.opacity() >= 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(devicePixel, pixels);
}

double pixelsPerPoint(const QTransform& device) {
    return std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
}

namespace {

// The memory of pictures let go of, by size, up to a bound; best fit first. Left to the end of the
// program, as a picture may be let go of after every static has gone.
class PictureMemory {
  public:
    static PictureMemory& shared() {
        static PictureMemory* memory = new PictureMemory;
        return *memory;
    }

    // A block of at least `bytes`: a kept one no more than twice as large, else a new one. The block's
    // size is written in its first bytes, before the pixels.
    uchar* take(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            const auto it = free_.lower_bound(bytes);
            if (it != free_.end() && it->first <= 2 * bytes) {
                uchar* block = it->second;
                kept_ -= it->first;
                free_.erase(it);
                return block + kHeader;
            }
        }
        const std::size_t size = (bytes + kGrain - 1) / kGrain * kGrain;
        auto* block = static_cast<uchar*>(std::aligned_alloc(kHeader, size + kHeader));
        if (!block) return nullptr;
        *reinterpret_cast<std::size_t*>(block) = size;
        return block + kHeader;
    }

    void give(uchar* pixels) {
        uchar* block = pixels - kHeader;
        const std::size_t size = *reinterpret_cast<std::size_t*>(block);
        {
            std::lock_guard lock(mutex_);
            if (kept_ + size <= kMostKept) {
                kept_ += size;
                free_.emplace(size, block);
                return;
            }
        }
        std::free(block);
    }

  private:
    static constexpr std::size_t kHeader = 64;
    // Sizes are rounded up to this, so that rows a few pixels apart in height share their memory.
    static constexpr std::size_t kGrain = 16 * 1024;
    // About two screenfuls of rows with their labels' pictures, at scale 2.
    static constexpr std::size_t kMostKept = 16 * 1024 * 1024;

    std::mutex mutex_;
    std::multimap<std::size_t, uchar*> free_;
    std::size_t kept_ = 0;
};

void givePictureBack(void* pixels) {
    PictureMemory::shared().give(static_cast<uchar*>(pixels));
}

}  // namespace

QImage newPicture(QSize size, QImage::Format format) {
    const qsizetype line = qsizetype(size.width()) * 4;
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32) return QImage(size, format);
    uchar* pixels = PictureMemory::shared().take(std::size_t(line) * std::size_t(size.height()));
    if (!pixels) return QImage(size, format);
    return QImage(pixels, size.width(), size.height(), line, format, &givePictureBack, pixels);
}

}  // namespace ui
