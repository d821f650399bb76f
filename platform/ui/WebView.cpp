#include "WebView.h"

#include "Animation.h"
#include "Font.h"
#include "ImageCache.h"
#include "PixelGrid.h"
#include "WebViewMarkup.h"
#include "Window.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reset.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace ui {

// One layout's word from the main thread: given up, it stops at its next step.
struct LayoutTicket {
    std::atomic<bool> abandoned{false};
};

namespace {

constexpr int kMaxImagesPerPage = 32;
constexpr double kPageMargin = 8;
// Pictures are kept and drawn at two pixels a point, as crisp as the screen shows them.
constexpr double kPixelsPerPoint = 2;
// Blocks laid out between two looks at whether the layout is still wanted.
constexpr int kBlocksPerStep = 32;
// The page's text as drawn where it is laid out, in rows of this many points (at two pixels a point):
// the rows of the part of the page a layout will show at, so that the frame that shows a new layout
// copies pixels instead of drawing text. At most this many rows a layout.
constexpr double kTilePoints = 256;
constexpr int kMostTiles = 4;

// Room for the recursion of a layout; the bounds keep it far from this.
constexpr uint kLayoutStackBytes = 32u << 20;
// How long the program's end gives a layout to reach its next step.
constexpr int kEndGraceMs = 2000;

// Set as the program ends: a layout still running stops at its next step.
std::atomic<bool>& programEnding() {
    static std::atomic<bool> ending{false};
    return ending;
}

// The one thread pages are laid out and taken apart on. One thread, so that the fonts a layout
// loads are loaded once (each thread keeps its own), with a stack of its own size. Unlike the global
// queue it is never waited for whole: as the program ends, the layout in progress is told to stop
// and is given until its next step. Made on the main thread, and kept to the end.
QThreadPool& layoutQueue() {
    static QThreadPool* const queue = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
        pool->setStackSize(kLayoutStackBytes);
        qAddPostRoutine([] {
            programEnding() = true;
            layoutQueue().waitForDone(kEndGraceMs);
        });
        return pool;
    }();
    return *queue;
}

// The fonts of the layout thread. A thread keeps fonts of its own, and a page laid out there goes on
// using that thread's fonts once it is handed over: the main thread draws it with them. A font's caches
// of drawn glyphs are not safe on two threads at once, and the layout thread may lay out and draw the
// next page meanwhile. So the layout thread reaches for its fonts in short steps, each under this lock,
// and the main thread draws a page under it: a frame waits for one step at most.
std::mutex& layoutFonts() {
    static std::mutex fonts;
    return fonts;
}

// The pixels a picture `points` wide is kept and drawn at.
int pixelsFor(double points) {
    return std::max(1, int(std::lround(points * kPixelsPerPoint)));
}

// The only addresses a page, its links and its pictures are loaded from; anything else (a local
// file, a resource of the program, data, scripts) is refused.
bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// What a picture of the page shows until it has come, or when it never can: nothing, one point
// square. Handing the document an image for every name also keeps it from reading a picture of that
// name from a local file, as it would otherwise do.
QImage placeholderPicture() {
    static const QImage empty = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    return empty;
}

// The name a picture of the page goes by in its document: its address resolved against the page's,
// as the document asks for it.
QUrl pictureName(const QTextDocument& document, const QTextImageFormat& format) {
    return document.baseUrl().resolved(QUrl::fromEncoded(format.name().toUtf8()));
}

// The page's document. Resources come only from the web: pictures of the page fetched through the
// image cache; nothing is read from local files. A layout knows the size of each picture that has
// come, and the page's formats give it; laying out asks for the pictures it has not got, and the view
// fetches them once the layout is done. On the main thread the document draws the pictures from
// pixmaps made once, so that no frame converts one.
class PageDocument : public QTextDocument {
  public:
    std::map<QUrl, QSizeF> sizes;                // of the pictures come, in points
    std::map<QUrl, QImage> images;               // a picture the layout made itself (a page that is one)
    std::map<QUrl, QImage> drawn;                // the pictures come, as the layout's thread draws them
    std::map<QUrl, QPixmap> pixmaps;             // main thread only, once laid out
    std::vector<std::pair<QUrl, QUrl>> missing;  // the resolved address and the name in the page

  protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource) return {};
        if (const auto found = pixmaps.find(name); found != pixmaps.end()) return found->second;
        if (const auto found = images.find(name); found != images.end()) return found->second;
        if (const auto found = drawn.find(name); found != drawn.end()) return found->second;
        const QUrl resolved = baseUrl().resolved(name);
        if (!sizes.count(name) && isWebScheme(resolved) &&
            std::find_if(missing.begin(), missing.end(), [&](const auto& m) { return m.second == name; }) ==
                missing.end())
            missing.emplace_back(resolved, name);
        return placeholderPicture();
    }
};

// A picture as the page shows it at most `width` points wide: a wider one is scaled down smoothly to
// that width (at two pixels a point), keeping its shape.
QImage fittedPicture(const QImage& picture, double width) {
    const QSizeF size = picture.deviceIndependentSize();
    if (width <= 0 || size.width() <= width) return picture;
    QImage fitted = picture.scaledToWidth(pixelsFor(width), Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(kPixelsPerPoint);
    return fitted;
}

// Row `row` of the page's tiles: the page from kTilePoints * row down by kTilePoints, `width` points
// wide, at two pixels a point, on a clear picture, drawn as the page area draws it.
QImage drawTile(QTextDocument& document, double width, int row) {
    const double top = row * kTilePoints;
    QImage tile(pixelsFor(width), int(kTilePoints * kPixelsPerPoint), QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    p.scale(kPixelsPerPoint, kPixelsPerPoint);
    p.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, top, width, kTilePoints);
    document.documentLayout()->draw(&p, context);
    return tile;
}

// Gives every picture of the page the size it shows at: the one the page asks for, else the
// picture's own (its shape kept when the page names one side only), never wider than `width` points.
void sizePictures(PageDocument& document, double width) {
    struct Fit {
        int position, length;
        QTextImageFormat format;
    };
    std::vector<Fit> fits;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const bool hasWidth = format.hasProperty(QTextFormat::ImageWidth);
            const bool hasHeight = format.hasProperty(QTextFormat::ImageHeight);
            const auto known = document.sizes.find(pictureName(document, format));
            if (known != document.sizes.end() && !known->second.isEmpty() && (!hasWidth || !hasHeight)) {
                const QSizeF natural = known->second;
                const double aspect = natural.height() / natural.width();
                const double w = hasWidth    ? format.width()
                                 : hasHeight ? format.height() / aspect
                                             : natural.width();
                format.setWidth(w);
                format.setHeight(hasHeight ? format.height() : w * aspect);
            } else if (!hasWidth) {
                continue;
            }
            if (format.width() > width) {
                if (format.hasProperty(QTextFormat::ImageHeight))
                    format.setHeight(format.height() * width / format.width());
                format.setWidth(width);
            }
            fits.push_back({fragment.position(), fragment.length(), format});
        }
    }
    for (const Fit& fit : fits) {
        QTextCursor cursor(&document);
        cursor.setPosition(fit.position);
        cursor.setPosition(fit.position + fit.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(fit.format);
    }
}

// A document ends on a worker: a long page takes as long to take apart as a frame or more. (Its
// pixmaps go here, where they were made.)
void discard(PageDocument* document) {
    if (!document) return;
    if (!QCoreApplication::instance() || !platform::isMainThread() || programEnding() ||
        document->thread() != QThread::currentThread()) {
        delete document;
        return;
    }
    document->pixmaps.clear();
    document->moveToThread(nullptr);
    layoutQueue().start([document, busy = platform::backgroundWorkTicket()] {
        document->moveToThread(QThread::currentThread());
        delete document;
    });
}

// Where a link of the page lies, in page coordinates.
struct LinkArea {
    QRectF area;
    QString href;
};

std::vector<LinkArea> linkAreasOf(QTextDocument& document) {
    std::vector<LinkArea> links;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        std::optional<QPointF> origin;  // found only for blocks that hold a link
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString href = fragment.charFormat().anchorHref();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor() || href.isEmpty() ||
                href.startsWith(QLatin1Char('#')))
                continue;
            if (!origin) origin = layout->blockBoundingRect(block).topLeft();
            const int from = fragment.position() - block.position();
            const int to = from + fragment.length();
            for (int i = 0; i < text->lineCount(); ++i) {
                const QTextLine line = text->lineAt(i);
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                if (start >= end) continue;
                const double x1 = line.cursorToX(start), x2 = line.cursorToX(end);
                links.push_back(
                    {QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()).translated(*origin),
                     href});
            }
        }
    }
    return links;
}

}  // namespace

// What a page is made of as it came: the reply's bytes or the app's HTML text. It stays as it is for as
// long as the page is shown, and the layouts read it off the main thread.
struct WebView::Page {
    enum class Kind { Html, PlainText, Image };
    Kind kind = Kind::Html;
    QString text;      // an HTML text of the app
    QByteArray bytes;  // or the reply's body, decoded by the layout
    QUrl base;

    // The page laid out at `width` with `pictures`, within the bounds of WebViewMarkup.h. Any thread;
    // the document belongs to `owner`'s thread when it is returned. Nothing once `ticket` is given up
    // (or the program ends): it stops at its next step.
    // The rows of tiles that meet `shownAt` (page coordinates) are drawn with `drawn`, the pictures
    // come, before the document goes to `owner`. A non-empty `surface` asks for a cleared picture of
    // that many pixels for the main thread to draw the page on.
    std::shared_ptr<LaidOutPage> layOut(double width, const PictureSizes& pictures,
                                        const PicturePixels& drawn, const QRectF& shownAt, QSize surface,
                                        QThread* owner, const LayoutTicket& ticket) const;
};

// A page laid out at one width: the document the page area draws, and what the view answers from it
// without asking the document again.
struct WebView::LaidOutPage {
    std::shared_ptr<const Page> page;
    std::unique_ptr<PageDocument, decltype(&discard)> document{nullptr, &discard};
    double width = 0;
    double height = 0;
    QString title;
    QString text;
    std::vector<LinkArea> links;
    // Rows of the page drawn where it was laid out, from row `firstTile` on, with the pictures named
    // in `tilePictures`; main thread once handed over.
    int firstTile = 0;
    std::vector<QImage> tiles;
    std::set<QUrl> tilePictures;
    // The picture the main thread draws the page on, when the layout was asked for one.
    QImage surface;
};

std::shared_ptr<WebView::LaidOutPage> WebView::Page::layOut(double width, const PictureSizes& pictures,
                                                            const PicturePixels& drawn, const QRectF& shownAt,
                                                            QSize surface, QThread* owner,
                                                            const LayoutTicket& ticket) const {
    const std::function<bool()> abandoned = [&ticket] {
        return ticket.abandoned.load(std::memory_order_relaxed) ||
               programEnding().load(std::memory_order_relaxed);
    };
    auto out = std::make_shared<LaidOutPage>();
    out->document.reset(new PageDocument);
    PageDocument& doc = *out->document;
    doc.setDefaultFont(Font(16).toQt());
    doc.setDocumentMargin(kPageMargin);
    doc.setUndoRedoEnabled(false);
    doc.setBaseUrl(base);
    const double pictureWidth = width - 2 * kPageMargin;
    doc.sizes = pictures;
    std::unique_lock fonts(layoutFonts(), std::defer_lock);  // held for one step at a time
    if (kind == Kind::Image) {
        const QUrl name(QStringLiteral("page:image"));
        const Image picture = Image::fromData(bytes, 1, pixelsFor(pictureWidth));
        QImage pixels = picture.pixels();
        pixels.setDevicePixelRatio(picture.scale());
        doc.images[name] = fittedPicture(pixels, pictureWidth);
        fonts.lock();
        doc.setHtml(QStringLiteral("<img src=\"page:image\">"));
    } else {
        QString decoded = text;
        if (!bytes.isNull()) {
            auto decoder = QStringDecoder::decoderForHtml(bytes);
            decoded = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
        }
        const std::optional<QString> bounded =
            kind == Kind::Html ? boundedMarkup(decoded, {}, abandoned) : boundedText(decoded, {}, abandoned);
        if (!bounded || abandoned()) return nullptr;
        fonts.lock();  // reading markup measures the lengths it gives in letters
        if (kind == Kind::Html) {
            doc.setHtml(*bounded);
            sizePictures(doc, pictureWidth);
        } else {
            doc.setPlainText(*bounded);
        }
    }
    fonts.unlock();
    if (abandoned()) return nullptr;
    // Laid out a few blocks at a time (the document lays out as far as it is asked), so that a layout
    // given up stops soon and a frame waits for no more.
    fonts.lock();
    doc.setTextWidth(width);
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    int blocks = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (++blocks % kBlocksPerStep == 0) {
            fonts.unlock();
            if (abandoned()) return nullptr;
            fonts.lock();
        }
        layout->blockBoundingRect(block);
    }
    fonts.unlock();
    if (abandoned()) return nullptr;
    fonts.lock();
    out->width = width;
    out->height = std::ceil(doc.size().height());
    out->title = doc.metaInformation(QTextDocument::DocumentTitle);
    out->text = doc.toPlainText().trimmed();
    out->links = linkAreasOf(doc);
    // The rows the page will show at, drawn here rather than in the frame that shows them.
    if (kind != Kind::Image) {
        doc.drawn = drawn;
        for (const auto& [name, image] : drawn) out->tilePictures.insert(name);
        const double bottom = std::min(shownAt.bottom(), double(out->height));
        out->firstTile = std::max(0, int(std::floor(shownAt.top() / kTilePoints)));
        for (int row = out->firstTile; row * kTilePoints < bottom && int(out->tiles.size()) < kMostTiles;
             ++row) {
            fonts.unlock();
            if (abandoned()) return nullptr;
            fonts.lock();
            out->tiles.push_back(drawTile(doc, width, row));
        }
        doc.drawn.clear();
    }
    // The layout posts a notice of its new size to itself; it runs here, so that no timer of this
    // thread goes along with the document.
    QCoreApplication::processEvents();
    fonts.unlock();
    // Cleared here, so that the page faults of its new memory fall on this thread rather than in a frame.
    if (!surface.isEmpty()) {
        out->surface = QImage(surface, QImage::Format_ARGB32_Premultiplied);
        out->surface.fill(Qt::transparent);
    }
    doc.moveToThread(owner);
    return out;
}

// --- PageScrollView ---------------------------------------------------------------------------------

namespace {

// The page under the area's frame, drawn as the window paints it and only where the painting reaches
// (what the scroll views around it and the window let show): no picture of the whole page is kept, so
// that a long page, even one stretched in a scroll view of the screen's, costs no more memory than
// the picture of a screen its frames draw on.
class PageLayer : public Layer {
  public:
    void drawInContext(QPainter& painter, const Rect& bounds) const override;
};

// Stands over the area its scroll view shows, so that an animated scroll shows the page all the way.
class PageArea : public View {
  public:
    PageArea() : page_(std::make_shared<PageLayer>()) { layer().addSublayer(page_); }
    void setFrame(const Rect& frame) override {
        View::setFrame(frame);
        page_->setFrame({0, 0, frame.width(), frame.height()});
    }

  private:
    std::shared_ptr<PageLayer> page_;
};

}  // namespace

// The page's scroll view. A touch that lifts near where it came down (and did not stop the page
// moving) follows the link there.
class PageScrollView : public ScrollView {
  public:
    explicit PageScrollView(WebView* owner) : owner_(owner), area_(std::make_shared<PageArea>()) {
        setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(area_);
    }

    QTextDocument* document() const {
        return owner_ && owner_->shown_ ? owner_->shown_->document.get() : nullptr;
    }
    // Copies the part `reached` of the page area (whose top left is `origin` of the page) from the
    // rows drawn with the layout, when they hold all of it and the device takes them as they are: at
    // two pixels a point, on whole pixels. Whether it did.
    bool drawTiles(QPainter& painter, const QTransform& device, const QRectF& reached, QPointF origin) const;
    // Draws the part `reached` from those rows at whatever scale the painter has, when they hold all
    // of its height: a stand-in while the fonts the page is drawn with are busy. Whether it did.
    bool drawTilesScaled(QPainter& painter, const QRectF& reached, QPointF origin) const;
    void pageChanged() { area_->setNeedsRepaint(); }
    // A clear picture of `pixels` for a frame to draw the page on: the part of one kept picture, grown
    // on the spot when too small. Memory new to the program costs a page fault every few kilobytes,
    // which for a fresh picture each frame came to several milliseconds a frame.
    QImage surface(QSize pixels) const;
    // The size of the picture a layout should make for the frames (the page area's pixels at two a
    // point, within the screen), so that not even the first frame that draws the page pays for its
    // memory; empty when the one kept holds it.
    QSize surfaceWanted() const;
    void keepSurface(QImage made) {
        if (made.width() >= surface_.width() && made.height() >= surface_.height())
            surface_ = std::move(made);
    }

    void touchesBegan(const Touches& touches) override {
        tapping_ = !touches.empty() && !touchStoppedMotion();
        if (tapping_) touchStart_ = touches.front()->windowLocation;
    }
    void touchesMoved(const Touches& touches) override {
        if (touches.empty()) return;
        const Point d = touches.front()->windowLocation - touchStart_;
        if (std::hypot(d.x, d.y) > kTouchSlop) tapping_ = false;
    }
    void touchesEnded(const Touches& touches) override {
        if (!std::exchange(tapping_, false) || touches.empty() || !owner_) return;
        const QUrl link = owner_->linkAt(touches.front()->locationIn(this));  // the page's coordinates
        if (!link.isEmpty()) owner_->followLink(link);
    }
    void touchesCancelled(const Touches&) override { tapping_ = false; }

    WebView* owner_;  // the web view owns this view; cleared when it goes

  protected:
    void visibleAreaDidChange(const Rect& area) override {
        // The area follows the offset on every frame of an animation; it never animates itself.
        Animation::performWithoutAnimation([&] { area_->setFrame(area); });
        area_->setNeedsRepaint();
    }

  private:
    // The page shown, when rows were drawn with its layout that hold the rows of the page from `top`
    // to `bottom` (points): with the first and the last of those rows.
    struct TilesHeld {
        const WebView::LaidOutPage* page;
        int first, last;
    };
    std::optional<TilesHeld> tilesHolding(double top, double bottom) const;

    std::shared_ptr<View> area_;
    Point touchStart_;
    bool tapping_ = false;
    mutable QImage surface_;  // main thread; never shared, so that drawing on it never copies it
};

namespace {
std::atomic<std::size_t>& framePicturesMade() {
    static std::atomic<std::size_t> made{0};
    return made;
}
}  // namespace

QImage PageScrollView::surface(QSize pixels) const {
    if (surface_.width() < pixels.width() || surface_.height() < pixels.height()) {
        surface_ = QImage(pixels.expandedTo(surface_.size()), QImage::Format_ARGB32_Premultiplied);
        ++framePicturesMade();
    }
    QImage picture(surface_.bits(), pixels.width(), pixels.height(), surface_.bytesPerLine(),
                   surface_.format());
    picture.fill(Qt::transparent);
    return picture;
}

QSize PageScrollView::surfaceWanted() const {
    // A page area shows no more than the screen; a pixel more each way for an area off the pixel grid.
    const Rect screen = screenBounds();
    const QSize wanted(pixelsFor(std::min(bounds().width(), screen.width())) + 1,
                       pixelsFor(std::min(bounds().height(), screen.height())) + 1);
    if (surface_.width() >= wanted.width() && surface_.height() >= wanted.height()) return {};
    return wanted.expandedTo(surface_.size());
}

std::optional<PageScrollView::TilesHeld> PageScrollView::tilesHolding(double top, double bottom) const {
    const WebView::LaidOutPage* page = owner_ && owner_->shown_ ? owner_->shown_.get() : nullptr;
    if (!page || page->tiles.empty()) return std::nullopt;
    const int first = int(std::floor(top / kTilePoints));
    const int last = int(std::ceil(bottom / kTilePoints)) - 1;
    if (first < page->firstTile || last >= page->firstTile + int(page->tiles.size())) return std::nullopt;
    return TilesHeld{page, first, last};
}

bool PageScrollView::drawTilesScaled(QPainter& painter, const QRectF& reached, QPointF origin) const {
    const QRectF onPage = reached.translated(origin);
    const auto held = tilesHolding(onPage.top(), onPage.bottom());
    if (!held) return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-origin);
    for (int row = held->first; row <= held->last; ++row)
        painter.drawImage(QRectF(0, row * kTilePoints, held->page->width, kTilePoints),
                          held->page->tiles[std::size_t(row - held->page->firstTile)]);
    painter.restore();
    return true;
}

bool PageScrollView::drawTiles(QPainter& painter, const QTransform& device, const QRectF& reached,
                               QPointF origin) const {
    constexpr double kSlack = 1e-6;
    if (std::abs(device.m11() - kPixelsPerPoint) > kSlack ||
        std::abs(device.m22() - kPixelsPerPoint) > kSlack || device.m12() != 0 || device.m21() != 0)
        return false;
    // Where the page's top left lands; a page off the pixel grid is drawn as it is.
    const QPointF corner = device.map(-origin);
    if (std::abs(corner.x() - std::round(corner.x())) > kSlack ||
        std::abs(corner.y() - std::round(corner.y())) > kSlack)
        return false;
    const QRectF onPage = reached.translated(origin);
    const auto held = tilesHolding(onPage.top(), onPage.bottom());
    if (!held || onPage.left() < 0 || onPage.right() > held->page->width) return false;
    const auto& [page, first, last] = *held;
    const QRect pixels = device.mapRect(reached).toAlignedRect();
    const QPoint pageCorner(int(std::round(corner.x())), int(std::round(corner.y())));
    for (int row = first; row <= last; ++row) {
        const QImage& tile = page->tiles[std::size_t(row - page->firstTile)];
        const QRect at(pageCorner + QPoint(0, row * tile.height()), tile.size());
        const QRect part = at & pixels;
        if (part.isEmpty()) continue;
        // The part of the tile, its pixels shared rather than copied.
        const QImage piece(
            tile.constBits() + (part.y() - at.y()) * tile.bytesPerLine() + (part.x() - at.x()) * 4,
            part.width(), part.height(), tile.bytesPerLine(), tile.format());
        drawPixelsAt(painter, part.topLeft(), piece);
    }
    return true;
}

void PageLayer::drawInContext(QPainter& painter, const Rect& bounds) const {
    const View* area = view();
    const auto* scroll = area ? static_cast<const PageScrollView*>(area->superview()) : nullptr;
    QTextDocument* document = scroll ? scroll->document() : nullptr;
    if (!document) return;
    QRectF reached = bounds.toQt();
    if (painter.hasClipping()) reached &= painter.clipBoundingRect();
    if (reached.isEmpty()) return;
    const QPointF origin = area->frame().origin.toQt();
    const QTransform device = deviceTransformOf(painter);
    const bool aligned = isGridAligned(device);
    if (aligned && scroll->drawTiles(painter, device, reached, origin)) return;
    // While a layout has the fonts for a step, the rows drawn with the page stand in where they reach,
    // so that a frame waits only for what they do not hold.
    std::unique_lock fonts(layoutFonts(), std::try_to_lock);
    if (!fonts.owns_lock()) {
        if (scroll->drawTilesScaled(painter, reached, origin)) return;
        fonts.lock();
    }
    if (!aligned) {
        painter.save();
        painter.translate(-origin);
        document->drawContents(&painter, reached.translated(origin));
        painter.restore();
        return;
    }
    // Onto a clear picture at the device's pixels, then copied in, as every view's own content is
    // drawn (and so with the same look): the kept picture, as much of it as the painting reaches.
    const QRect pixels = device.mapRect(reached).toAlignedRect();
    QImage picture = scroll->surface(pixels.size());
    {
        QPainter p(&picture);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        p.setTransform(device * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        p.translate(-origin);
        // The layout draws the blocks that meet the area and the picture's edges cut them: the
        // painter takes no clip of its own, since an antialiased clip of fractional edges would send
        // every glyph down the raster engine's slow road, span by span.
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = reached.translated(origin);
        document->documentLayout()->draw(&p, context);
    }
    drawPixelsAt(painter, pixels.topLeft(), picture);
}

// --- WebView ----------------------------------------------------------------------------------------

std::size_t WebView::picturesMadeInFrames() {
    return framePicturesMade();
}

WebView::WebView(Rect frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    scroll_ = std::make_shared<PageScrollView>(this);
    scroll_->setFrame({0, 0, frame.width(), frame.height()});
    addSubview(scroll_);
}

WebView::~WebView() {
    scroll_->owner_ = nullptr;
    if (layoutTicket_) layoutTicket_->abandoned = true;
    if (task_) task_->cancel();
    for (auto& load : imageLoads_) load->cancel();
}

ScrollView& WebView::scrollView() const {
    return *scroll_;
}

QString WebView::pageTitle() const {
    return shown_ ? shown_->title : QString();
}

QString WebView::shownText() const {
    return shown_ ? shown_->text : QString();
}

void WebView::loadRequest(const QUrl& url) {
    stopLoading();
    request_ = url;
    if (url.isEmpty() || !url.isValid()) return;
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, url, WebViewNavigationType::Other))
        return;
    start(url);
}

void WebView::reload() {
    if (!request_.isEmpty()) loadRequest(request_);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseURL) {
    stopLoading();
    request_ = baseURL.isEmpty() ? QUrl(QStringLiteral("about:blank")) : baseURL;
    if (auto d = delegate();
        d && !d->shouldStartLoadWithRequest(*this, request_, WebViewNavigationType::Other))
        return;
    const auto generation = ++generation_;
    loading_ = true;
    loadShown_ = false;
    std::weak_ptr<View> weak = weak_from_this();
    platform::dispatchMain([weak, generation, html, baseURL] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->generation_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
        if (self->generation_ != generation) return;
        auto page = std::make_shared<Page>();
        page->text = html;
        page->base = baseURL;
        self->showPage(std::move(page));
    });
}

void WebView::stopLoading() {
    ++generation_;
    if (task_) task_->cancel();
    task_.reset();
    loading_ = false;
    if (waiting_) {
        // The page that was being laid out is never shown; the one on screen may want its own layout.
        waiting_.reset();
        abandonLayout();
        if (std::exchange(layoutWanted_, false)) layOut();
    }
}

void WebView::followLink(const QUrl& url) {
    auto keep = sharedFromThis();  // the delegate may close the screen
    if (auto d = delegate();
        d && !d->shouldStartLoadWithRequest(*this, url, WebViewNavigationType::LinkClicked))
        return;
    stopLoading();
    request_ = url;
    start(url);
}

QUrl WebView::linkAt(Point pagePoint) const {
    if (!shown_) return {};
    for (const LinkArea& link : shown_->links)
        if (link.area.contains(pagePoint.toQt())) return pageURL_.resolved(QUrl(link.href));
    return {};
}

void WebView::start(const QUrl& url) {
    const auto generation = ++generation_;
    loading_ = true;
    loadShown_ = false;
    std::weak_ptr<View> weak = weak_from_this();
    if (!isWebScheme(url)) {
        platform::dispatchMain([weak, generation, url] {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->generation_ != generation) return;
            self->loading_ = false;
            self->fail(url, -1002, QStringLiteral("不支持的URL"));
        });
        return;
    }
    platform::dispatchMain([weak, generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->generation_ != generation) return;
        if (auto d = self->delegate()) d->webViewDidStartLoad(*self);
    });
    platform::HttpRequest request;
    request.url = url;
    request.kind = platform::ReplyKind::WebPage;
    task_ = platform::HttpClient::shared().send(
        request, [weak, generation, url](const platform::HttpResponse& r) {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                self->finished(generation, url, r);
        });
}

void WebView::finished(std::uint64_t generation, const QUrl& url, const platform::HttpResponse& response) {
    if (generation != generation_) return;
    task_.reset();
    if (response.transportFailed()) {
        loading_ = false;
        switch (response.error) {
            case platform::HttpError::Timeout:
                fail(url, -1001, QStringLiteral("请求超时。"));
                break;
            case platform::HttpError::HostNotFound:
                fail(url, -1003, QStringLiteral("未能找到使用指定主机名的服务器。"));
                break;
            case platform::HttpError::ConnectionRefused:
                fail(url, -1004, QStringLiteral("未能连接到服务器。"));
                break;
            case platform::HttpError::ConnectionClosed:
                fail(url, -1005, QStringLiteral("网络连接已中断。"));
                break;
            default:
                fail(url, -1, QStringLiteral("发生了未知错误。"));
                break;
        }
        return;
    }
    // A page with an error status is still a page, as the platform shows it.
    auto page = std::make_shared<Page>();
    const QString type = response.contentType.toLower();
    if (type.startsWith(QLatin1String("image/")))
        page->kind = Page::Kind::Image;
    else if (type == QLatin1String("text/plain") || type.endsWith(QLatin1String("json")))
        page->kind = Page::Kind::PlainText;
    page->bytes = response.body;
    page->base = url;
    showPage(std::move(page));
}

void WebView::fail(const QUrl& url, int code, const QString& description) {
    WebError error;
    error.code = code;
    error.localizedDescription = description;
    error.failingURL = url;
    if (auto d = delegate()) d->didFailLoadWithError(*this, error);
}

void WebView::forgetImages() {
    ++picturesGeneration_;
    for (auto& load : imageLoads_) load->cancel();
    imageLoads_.clear();
    imagesAsked_.clear();
    picturesPending_ = 0;
}

void WebView::showPage(std::shared_ptr<const Page> page) {
    waiting_ = std::move(page);
    // A new page goes before whatever layout still runs; that one is given up.
    abandonLayout();
    layoutWanted_ = false;
    layOut();
}

void WebView::abandonLayout() {
    if (layoutTicket_) layoutTicket_->abandoned = true;
    layoutTicket_.reset();
    layoutDeadline_.reset();
    layoutJob_ = 0;
}

void WebView::layoutExpired(std::uint64_t job) {
    if (job != layoutJob_) return;
    auto keep = sharedFromThis();  // the delegate may close the screen
    const QUrl page = waiting_ ? waiting_->base : pageURL_;
    // What was being laid out is never shown; the page on screen (if any) stays as it is.
    waiting_.reset();
    abandonLayout();
    layoutWanted_ = false;
    if (!loading_) return;
    ++generation_;
    loading_ = false;
    fail(page, -1001, QStringLiteral("请求超时。"));
}

void WebView::layOut() {
    const std::shared_ptr<const Page> page = waiting_ ? waiting_ : shown_ ? shown_->page : nullptr;
    if (!page) return;
    if (layoutJob_) {
        layoutWanted_ = true;
        return;
    }
    const auto job = layoutJob_ = ++lastLayoutJob_;
    const double width = layoutWidth_ = bounds().width();
    // A new page starts without the pictures of the one before it.
    PictureSizes pictures;
    PicturePixels drawn;
    if (page != waiting_) {
        for (const auto& [name, picture] : pictures_) {
            pictures[name] = picture.points;
            drawn[name] = picture.pixmap.toImage();
        }
    }
    // Where the page will be shown: a new page at its top, else where the view shows it now; and the
    // screen below it.
    const Rect visible = scroll_->bounds();
    const double shownTop = page == waiting_ ? 0 : visible.y();
    const QRectF shownAt(0, shownTop, width, 2 * visible.height());
    const QSize surface = scroll_->surfaceWanted();
    QThread* main = QCoreApplication::instance()->thread();
    std::weak_ptr<View> weak = weak_from_this();
    auto ticket = layoutTicket_ = std::make_shared<LayoutTicket>();
    layoutDeadline_ = platform::Timer::scheduled(
        platform::Seconds(kLayoutDeadline), platform::Repeat::Once, [weak, job](platform::Timer&) {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->layoutExpired(job);
        });
    // Counts as background work until the laid-out page is handed to the main thread.
    auto busy = platform::backgroundWorkTicket();
    layoutQueue().start([weak, job, page, width, pictures = std::move(pictures), drawn = std::move(drawn),
                         shownAt, surface, main, ticket, busy] {
        auto laidOut = page->layOut(width, pictures, drawn, shownAt, surface, main, *ticket);
        if (!laidOut) return;  // given up
        laidOut->page = page;
        platform::dispatchMain([weak, job, laidOut = std::move(laidOut), busy]() mutable {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                self->laidOut(job, std::move(laidOut));
        });
    });
}

void WebView::laidOut(std::uint64_t job, std::shared_ptr<LaidOutPage> page) {
    if (job != layoutJob_) return;
    layoutJob_ = 0;
    layoutTicket_.reset();
    layoutDeadline_.reset();
    const bool isNew = page->page == waiting_;
    if (!isNew && (!shown_ || page->page != shown_->page)) return;
    auto keep = sharedFromThis();  // observers and a picture the cache holds may act on the view
    shown_ = std::move(page);
    if (!shown_->surface.isNull()) scroll_->keepSurface(std::exchange(shown_->surface, {}));
    const double width = shown_->width;
    if (isNew) {
        waiting_.reset();
        forgetImages();
        pictures_.clear();
        pageURL_ = shown_->page->base;
        loadShown_ = true;
    }
    PageDocument& document = *shown_->document;
    for (const auto& [name, picture] : pictures_) document.pixmaps[name] = picture.pixmap;
    // Rows drawn without a picture that has come meanwhile show no more.
    if (std::any_of(pictures_.begin(), pictures_.end(),
                    [&](const auto& picture) { return !shown_->tilePictures.count(picture.first); }))
        shown_->tiles.clear();
    for (const auto& [name, image] : std::exchange(document.images, {}))
        document.pixmaps[name] = QPixmap::fromImage(image);
    fitContentSize();
    // A new page starts at its top.
    if (isNew) scroll_->setContentOffset(scroll_->minimumContentOffset());
    scroll_->pageChanged();
    if (isNew) {
        for (const auto& [owner, observer] : decltype(pageObservers_)(pageObservers_)) observer(*this);
    }
    for (const auto& [resolved, name] : shown_->document->missing) fetchImage(resolved, name);
    if (std::exchange(layoutWanted_, false) || width != bounds().width()) layOut();
    finishIfComplete();
}

void WebView::finishIfComplete() {
    if (!loading_ || !loadShown_ || waiting_ || picturesPending_ > 0 || layoutJob_ != 0) return;
    loading_ = false;
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::layoutSubviews() {
    scroll_->setFrame(bounds());
    fitContentSize();
    if (bounds().width() != layoutWidth_) layOut();
}

void WebView::fitContentSize() {
    // The page is never shorter than the view that shows it.
    if (shown_) scroll_->setContentSize({shown_->width, std::max(shown_->height, bounds().height())});
}

void WebView::addPageObserver(const void* owner, PageObserver observer) {
    pageObservers_.emplace_back(owner, std::move(observer));
}

void WebView::removePageObservers(const void* owner) {
    std::erase_if(pageObservers_, [owner](const auto& o) { return o.first == owner; });
}

void WebView::fetchImage(const QUrl& resolved, const QUrl& name) {
    if (std::find(imagesAsked_.begin(), imagesAsked_.end(), name) != imagesAsked_.end()) return;
    if (int(imagesAsked_.size()) >= kMaxImagesPerPage) return;
    imagesAsked_.push_back(name);
    ++picturesPending_;
    std::weak_ptr<View> weak = weak_from_this();
    const std::uint64_t pictures = picturesGeneration_;
    // Decoded no wider than the page shows it, so that a page of photos holds no more than it shows.
    const double width = bounds().width() - 2 * kPageMargin;
    ImageLoadOptions options;
    options.maxPixelWidth = width > 0 ? pixelsFor(width) : 0;
    imageLoads_.push_back(ImageCache::shared().loadImage(
        resolved,
        [weak, pictures, name](const ImageLoadResult& r) {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                self->takePicture(pictures, name, r.image);
        },
        options));
}

void WebView::takePicture(std::uint64_t pictures, const QUrl& name, const Image& image) {
    if (pictures != picturesGeneration_) return;
    if (image.isNull()) {
        --picturesPending_;
        finishIfComplete();
        return;
    }
    const QSizeF points(image.pixels().width() / image.scale(), image.pixels().height() / image.scale());
    const double pageWidth = bounds().width() - 2 * kPageMargin;
    const int shownPixels = pixelsFor(std::min(points.width(), pageWidth));
    if (pageWidth <= 0 || image.pixels().width() <= shownPixels) {
        keepPicture(name, image.pixels(), points);
        return;
    }
    // More pixels than the page shows (a picture the memory store had whole): fewer, off the main
    // thread.
    std::weak_ptr<View> weak = weak_from_this();
    auto scaled = platform::inThisRun([weak, pictures, name, points](const QImage& pixels) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && pictures == self->picturesGeneration_) self->keepPicture(name, pixels, points);
    });
    platform::dispatchGlobal([pixels = image.pixels(), shownPixels, scaled]() mutable {
        QImage fewer = pixels.scaledToWidth(shownPixels, Qt::SmoothTransformation);
        if (QCoreApplication::instance())
            platform::dispatchMain([scaled, fewer = std::move(fewer)]() mutable { scaled(fewer); });
    });
}

void WebView::keepPicture(const QUrl& name, QImage pixels, QSizeF points) {
    --picturesPending_;
    pictures_[name] = {QPixmap::fromImage(std::move(pixels)), points};
    layOut();
    finishIfComplete();
}

}  // namespace ui
