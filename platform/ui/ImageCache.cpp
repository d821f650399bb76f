/*
 * Serves images by address on the main thread: loadImage answers from the memory store at once, or
 * else joins or starts the one Fetch for the encoded address. A Fetch reads the disk file (or a
 * write not yet made) on the decoding worker, downloads through the HTTP client when that finds
 * nothing, and decodes the bytes on a worker. Each answer coming back is dropped unless its Fetch
 * is still the one in inFlight_ for its key. finish removes the Fetch, keeps whole images in the
 * memory store (memory_ ordered by recency_), writes network bytes through the single disk worker
 * and calls every waiter not yet answered.
 */
#include "ImageCache.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/WorkQueue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ui {

namespace {
// 64u << 20 is 67,108,864 bytes of decoded pixels.
constexpr std::size_t kDefaultMemoryLimit = 64u << 20;

// The encoded address keys the memory store, the fetches under way and the pending writes; its MD5
// names the disk file.
QString keyFor(const QUrl& url) {
    return QString::fromLatin1(url.toEncoded());
}

bool loadable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A 100×100 ARGB32 picture costs 40,000 bytes; the floor of 1 keeps every entry counted.
std::size_t costOf(const Image& image) {
    return std::size_t(std::max<qsizetype>(1, image.pixels().sizeInBytes()));
}

// From a worker back to the main thread, unless the program is ending and has no event loop left.
void toMain(std::function<void()> fn) {
    // Without an application instance the function is dropped, so its completion never runs.
    if (QCoreApplication::instance()) platform::dispatchMain(std::move(fn));
}
}  // namespace

// The one fetch of an address under way, for everyone waiting for it.
struct ImageCache::Fetch {
    QString key;
    QUrl url;
    // Every caller joined to this fetch, each with its own completion and wanted width; the task
    // is held only while a download is under way.
    std::vector<Waiter> waiters;
    std::shared_ptr<platform::HttpTask> task;

    // The width the fetch decodes at: whole when any waiter wants it whole, else the widest asked.
    int decodeWidth() const {
        // Waiters asking 300 and 800 decode at 800; one asking 0 makes the decode whole at once.
        int width = 0;
        for (const Waiter& w : waiters) {
            if (w.maxPixelWidth <= 0) return 0;
            width = std::max(width, w.maxPixelWidth);
        }
        return width;
    }
};

void ImageLoad::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    // key_ is set only for loads that joined a fetch; loads answered at once are already marked
    // cancelled and return above.
    if (!key_.isEmpty()) ImageCache::shared().cancelWaiter(key_, id_);
}

// One disk worker keeps writes and clean-ups in the order posted; two decoding workers share the
// pictures.
ImageCache::ImageCache()
    : memoryLimit_(kDefaultMemoryLimit),
      disk_(std::make_shared<platform::WorkQueue>(1)),
      decoding_(std::make_shared<platform::WorkQueue>(2)) {}

ImageCache& ImageCache::shared() {
    static ImageCache cache;
    static const bool registered = (platform::registerReset([] { cache.reset(); }), true);
    (void)registered;
    return cache;
}

void ImageCache::reset() {
    // Emptying inFlight_ first makes current() fail for every fetch, so answers still on their way
    // back are ignored.
    auto fetches = std::move(inFlight_);
    inFlight_.clear();
    for (auto& [key, fetch] : fetches)
        if (fetch->task) fetch->task->cancel();
    // Waiting for both workers means nothing touches pendingWrites_ or the disk after it is
    // cleared below.
    disk_->waitUntilIdle();
    decoding_->waitUntilIdle();
    pendingWrites_.clear();
    memory_.clear();
    recency_.clear();
    memoryCost_ = 0;
    memoryLimit_ = kDefaultMemoryLimit;
    clearMemoryCalls_ = 0;
    cleanDiskCalls_ = 0;
    downloads_.clear();
}

std::shared_ptr<ImageLoad> ImageCache::loadImage(const QUrl& url, ImageLoadCompletion completion,
                                                 ImageLoadOptions options) {
    auto load = std::make_shared<ImageLoad>();
    // The id lets cancelWaiter find this load among the fetch's waiters.
    load->id_ = nextLoadId_++;
    ImageLoadResult result;
    result.url = url;
    if (!loadable(url)) {
        // Marked as answered, so a later cancel() returns at once.
        load->cancelled_ = true;  // nothing left to wait for
        result.error = QStringLiteral("not an http or https address");
        if (completion) completion(result);
        return load;
    }
    if (Image fromMemory = imageFromMemory(url); !fromMemory.isNull()) {
        load->cancelled_ = true;
        result.image = fromMemory;
        result.source = ImageSource::Memory;
        if (completion) completion(result);
        return load;
    }

    const QString key = keyFor(url);
    load->key_ = key;
    // operator[] makes an empty slot, so start is true only for the first caller of an address;
    // later callers join its fetch.
    std::shared_ptr<Fetch>& slot = inFlight_[key];
    const bool start = !slot;
    if (start) {
        slot = std::make_shared<Fetch>();
        slot->key = key;
        slot->url = url;
    }
    const std::shared_ptr<Fetch> fetch = slot;
    // The waiter goes in before readDisk, so decodeWidth already sees its width.
    fetch->waiters.push_back({load, std::move(completion), options.maxPixelWidth});
    if (start) readDisk(fetch);
    return load;
}

// Stale once finish, cancelWaiter or reset has taken the key out, even if a newer fetch now holds
// the same key.
bool ImageCache::current(const std::shared_ptr<Fetch>& fetch) const {
    const auto it = inFlight_.find(fetch->key);
    return it != inFlight_.end() && it->second == fetch;
}

void ImageCache::readDisk(const std::shared_ptr<Fetch>& fetch) {
    // A write not yet on disk is decoded from its own bytes, since the file may not exist yet.
    if (const auto pending = pendingWrites_.find(fetch->key); pending != pendingWrites_.end()) {
        decode(fetch, pending->second.bytes, ImageSource::Disk);
        return;
    }
    const double scale = imageScaleForPath(fetch->url.path());
    // The width is fixed here; waiters joining later do not change this decode.
    const int width = fetch->decodeWidth();
    auto found = platform::inThisRun([this, fetch, scale](const Image& image) {
        if (!current(fetch)) return;
        if (image.isNull()) {
            download(fetch);
            return;
        }
        ImageLoadResult result;
        result.url = fetch->url;
        result.image = image;
        result.source = ImageSource::Disk;
        // Whole when no shrinking happened: fromData multiplies the scale by maxPixelWidth/width,
        // so a 1600-pixel "@2x" picture read at 800 has scale 1, not 2, and is not remembered.
        finish(fetch, result, {}, image.scale() == scale);
    });
    decoding_->post([path = diskPath(fetch->url), scale, width, found]() mutable {
        const auto bytes = platform::Sandbox::read(path);
        // A missing or empty file gives a null image, which the main thread answers with a
        // download.
        Image image = bytes && !bytes->isEmpty() ? Image::fromData(*bytes, scale, width) : Image();
        toMain([found = std::move(found), image = std::move(image)]() mutable { found(image); });
    });
}

void ImageCache::download(const std::shared_ptr<Fetch>& fetch) {
    // Recorded as it starts, even if it is later cancelled or fails.
    downloads_.push_back(fetch->url);
    platform::HttpRequest request;
    request.url = fetch->url;
    request.kind = platform::ReplyKind::Image;
    fetch->task =
        platform::HttpClient::shared().send(request, [this, fetch](const platform::HttpResponse& r) {
            if (!current(fetch)) return;
            // The task is done; dropping it keeps cancelWaiter from cancelling a finished request.
            fetch->task.reset();
            ImageLoadResult failed;
            failed.url = fetch->url;
            if (r.transportFailed()) {
                failed.error = r.errorText.isEmpty() ? QStringLiteral("the download failed") : r.errorText;
            } else if (r.status < 200 || r.status > 299) {
                failed.error = QStringLiteral("HTTP status %1").arg(r.status);
            } else {
                decode(fetch, r.body, ImageSource::Network);
                return;
            }
            finish(fetch, failed, {}, false);
        });
}

void ImageCache::decode(const std::shared_ptr<Fetch>& fetch, QByteArray bytes, ImageSource source) {
    const double scale = imageScaleForPath(fetch->url.path());
    const int width = fetch->decodeWidth();
    // The bytes are kept so that network bytes reach the disk as they came, once the decode proves
    // them a picture.
    auto decoded = platform::inThisRun([this, fetch, source, scale, bytes](const Image& image) {
        if (!current(fetch)) return;
        ImageLoadResult result;
        result.url = fetch->url;
        result.image = image;
        if (image.isNull())
            result.error = QStringLiteral("the reply is not an image");
        else
            result.source = source;
        // What came from the network goes to disk as it came.
        finish(fetch, result, source == ImageSource::Network ? bytes : QByteArray(), image.scale() == scale);
    });
    decoding_->post([bytes = std::move(bytes), scale, width, decoded]() mutable {
        Image image = Image::fromData(bytes, scale, width);
        toMain([decoded = std::move(decoded), image = std::move(image)]() mutable { decoded(image); });
    });
}

void ImageCache::finish(const std::shared_ptr<Fetch>& fetch, const ImageLoadResult& result,
                        const QByteArray& bytes, bool whole) {
    // Removed first, so a loadImage for this address from inside a completion starts a new fetch.
    inFlight_.erase(fetch->key);
    if (result.succeeded()) {
        // A picture decoded smaller is its callers' own; the memory store keeps whole images only.
        if (whole) remember(fetch->key, result.image);
        // Only network results carry bytes; disk results are not written again.
        if (!bytes.isEmpty()) writeToDisk(fetch->key, fetch->url, result.image, bytes);
    }
    for (const Waiter& waiter : fetch->waiters) {
        if (waiter.load->cancelled_) continue;
        waiter.load->cancelled_ = true;  // answered: a later cancel() has nothing to do
        if (waiter.completion) waiter.completion(result);
    }
}

void ImageCache::cancelWaiter(const QString& key, std::uint64_t id) {
    auto it = inFlight_.find(key);
    if (it == inFlight_.end()) return;
    auto& waiters = it->second->waiters;
    // Other waiters keep the fetch going.
    std::erase_if(waiters, [id](const Waiter& w) { return w.load->id_ == id; });
    if (!waiters.empty()) return;
    const std::shared_ptr<Fetch> fetch = it->second;
    inFlight_.erase(it);
    // Only a download has a task to cancel; a disk read or a decode still runs, and its answer is
    // dropped as no longer current.
    if (fetch->task) fetch->task->cancel();
}

// --- memory -----------------------------------------------------------------------------------------

Image ImageCache::imageFromMemory(const QUrl& url) {
    auto it = memory_.find(keyFor(url));
    if (it == memory_.end()) return {};
    // splice moves the entry to the front without invalidating the iterators the entries hold.
    recency_.splice(recency_.begin(), recency_, it->second.recency);
    return it->second.image;
}

void ImageCache::remember(const QString& key, const Image& image) {
    // Replacing an entry takes its cost off before the new one is added.
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryCost_ -= it->second.cost;
        recency_.erase(it->second.recency);
        memory_.erase(it);
    }
    recency_.push_front(key);
    MemoryEntry entry{image, costOf(image), recency_.begin()};
    memoryCost_ += entry.cost;
    memory_.emplace(key, std::move(entry));
    trimMemory();
}

void ImageCache::trimMemory() {
    // The newest image stays even when it alone is over the limit: its view is showing it.
    while (memoryCost_ > memoryLimit_ && recency_.size() > 1) {
        // The back of recency_ is the least recently used.
        const QString oldest = recency_.back();
        recency_.pop_back();
        auto it = memory_.find(oldest);
        memoryCost_ -= it->second.cost;
        memory_.erase(it);
    }
}

void ImageCache::setMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    // A lower limit trims at once; a limit of 0 leaves only the newest image.
    trimMemory();
}

void ImageCache::clearMemory() {
    // Only the memory store: pending writes and disk files stay.
    ++clearMemoryCalls_;
    memory_.clear();
    recency_.clear();
    memoryCost_ = 0;
}

// --- disk -------------------------------------------------------------------------------------------

QString ImageCache::diskFolder() const {
    return platform::Sandbox::caches() + QStringLiteral("/ImageCache");
}

QString ImageCache::diskPath(const QUrl& url) const {
    // The file name is the 32 hex digits of the key's MD5.
    const QByteArray digest = QCryptographicHash::hash(keyFor(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(digest);
}

Image ImageCache::imageFromDisk(const QUrl& url) {
    const QString key = keyFor(url);
    std::optional<QByteArray> bytes;
    // A write still pending is read from its bytes rather than from a file that may not exist yet.
    if (const auto pending = pendingWrites_.find(key); pending != pendingWrites_.end())
        bytes = pending->second.bytes;
    else
        bytes = platform::Sandbox::read(diskPath(url));
    if (!bytes || bytes->isEmpty()) return {};
    // Read whole, at the path's scale, so the image can be remembered.
    Image image = Image::fromData(*bytes, imageScaleForPath(url.path()));
    if (!image.isNull()) remember(key, image);
    return image;
}

void ImageCache::storeImage(const Image& image, const QByteArray& bytes, const QUrl& url) {
    if (image.isNull() || !loadable(url)) return;
    const QString key = keyFor(url);
    remember(key, image);
    writeToDisk(key, url, image, bytes);
}

void ImageCache::writeToDisk(const QString& key, const QUrl& url, const Image& image,
                             const QByteArray& bytes) {
    // A later write to the same key replaces the pending entry with its own serial; this write's
    // completion then leaves that entry alone.
    const std::uint64_t serial = nextWrite_++;
    // Until it is on disk, a load of the address is answered from these bytes. (An image stored
    // without them is in memory.)
    if (!bytes.isEmpty()) pendingWrites_[key] = {bytes, serial};
    auto written = platform::inThisRun([this, key, serial] {
        if (const auto it = pendingWrites_.find(key);
            it != pendingWrites_.end() && it->second.serial == serial)
            pendingWrites_.erase(it);
    });
    // The entry's age is told by the app's clock, so that the clean-up and its tests agree on it.
    const auto stored = QDateTime::fromMSecsSinceEpoch(qint64(platform::Clock::current().now() * 1000));
    disk_->post([folder = diskFolder(), path = diskPath(url), image, bytes, stored, written] {
        if (platform::Sandbox::createDirectory(folder) &&
            platform::Sandbox::writeAtomically(path, bytes.isEmpty() ? image.pngData() : bytes)) {
            QFile file(path);
            // The file's time is set from the app's clock after writing, so cleanDisk's cutoff
            // compares like with like.
            if (file.open(QIODevice::ReadWrite)) file.setFileTime(stored, QFileDevice::FileModificationTime);
        }
        // Posted back whether or not the write worked, so the pending entry always goes.
        toMain(written);
    });
}

void ImageCache::cleanDisk(std::function<void()> done) {
    ++cleanDiskCalls_;
    const QString folder = diskFolder();
    // With the clock at 1,000,000 s the cutoff is 395,200 s, here in milliseconds.
    const qint64 cutoffMs = qint64((platform::Clock::current().now() - kMaxAgeSeconds) * 1000);
    // On the disk worker, so it runs after every write posted before it.
    disk_->post([folder, cutoffMs, done = std::move(done)] {
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (info.lastModified().toMSecsSinceEpoch() < cutoffMs) QFile::remove(info.absoluteFilePath());
        }
        // done runs only while the application still exists.
        if (done) toMain(done);
    });
}

}  // namespace ui
