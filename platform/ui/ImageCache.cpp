#include "ImageCache.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ui {

namespace {
constexpr std::size_t kDefaultMemoryLimit = 64u << 20;

QString keyFor(const QUrl& url) {
    return QString::fromLatin1(url.toEncoded());
}

bool loadable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::size_t costOf(const Image& image) {
    return std::size_t(std::max<qsizetype>(1, image.pixels().sizeInBytes()));
}
}  // namespace

struct ImageCache::Download {
    QUrl url;
    std::shared_ptr<platform::HttpTask> task;
    std::vector<Waiter> waiters;
};

void ImageLoad::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    if (!key_.isEmpty()) ImageCache::shared().cancelWaiter(key_, id_);
}

ImageCache::ImageCache() : memoryLimit_(kDefaultMemoryLimit) {}

ImageCache& ImageCache::shared() {
    static ImageCache cache;
    static const bool registered = (platform::registerReset([] { cache.reset(); }), true);
    (void)registered;
    return cache;
}

void ImageCache::reset() {
    auto downloads = std::move(inFlight_);
    inFlight_.clear();
    for (auto& [key, download] : downloads)
        if (download->task) download->task->cancel();
    memory_.clear();
    recency_.clear();
    memoryCost_ = 0;
    memoryLimit_ = kDefaultMemoryLimit;
    clearMemoryCalls_ = 0;
    cleanDiskCalls_ = 0;
    downloads_.clear();
}

std::shared_ptr<ImageLoad> ImageCache::loadImage(const QUrl& url, ImageLoadCompletion completion) {
    auto load = std::make_shared<ImageLoad>();
    load->id_ = nextLoadId_++;
    ImageLoadResult result;
    result.url = url;
    if (!loadable(url)) {
        load->cancelled_ = true;  // nothing left to wait for
        result.error = QStringLiteral("not an http or https address");
        if (completion) completion(result);
        return load;
    }
    if (Image fromMemory = imageFromMemory(url); !fromMemory.isNull()) {
        result.image = fromMemory;
        result.source = ImageSource::Memory;
    } else if (Image fromDisk = imageFromDisk(url); !fromDisk.isNull()) {
        result.image = fromDisk;
        result.source = ImageSource::Disk;
    }
    if (!result.image.isNull()) {
        load->cancelled_ = true;
        if (completion) completion(result);
        return load;
    }

    const QString key = keyFor(url);
    load->key_ = key;
    auto& download = inFlight_[key];
    const bool start = !download;
    if (start) {
        download = std::make_shared<Download>();
        download->url = url;
    }
    download->waiters.push_back({load, std::move(completion)});
    if (start) {
        downloads_.push_back(url);
        platform::HttpRequest request;
        request.url = url;
        request.kind = platform::ReplyKind::Image;
        download->task =
            platform::HttpClient::shared().send(request, [this, key, url](const platform::HttpResponse& r) {
                ImageLoadResult done;
                done.url = url;
                if (r.transportFailed()) {
                    done.error = r.errorText.isEmpty() ? QStringLiteral("the download failed") : r.errorText;
                } else if (r.status < 200 || r.status > 299) {
                    done.error = QStringLiteral("HTTP status %1").arg(r.status);
                } else {
                    done.image = Image::fromData(r.body, imageScaleForPath(url.path()));
                    if (done.image.isNull())
                        done.error = QStringLiteral("the reply is not an image");
                    else
                        done.source = ImageSource::Network;
                }
                finishDownload(key, done, r.body);
            });
    }
    return load;
}

void ImageCache::finishDownload(const QString& key, const ImageLoadResult& result, const QByteArray& bytes) {
    auto it = inFlight_.find(key);
    if (it == inFlight_.end()) return;
    const std::shared_ptr<Download> download = it->second;
    inFlight_.erase(it);
    if (result.succeeded()) storeImage(result.image, bytes, result.url);
    for (const Waiter& waiter : download->waiters) {
        if (waiter.load->cancelled_) continue;
        waiter.load->cancelled_ = true;  // answered: a later cancel() has nothing to do
        if (waiter.completion) waiter.completion(result);
    }
}

void ImageCache::cancelWaiter(const QString& key, std::uint64_t id) {
    auto it = inFlight_.find(key);
    if (it == inFlight_.end()) return;
    auto& waiters = it->second->waiters;
    std::erase_if(waiters, [id](const Waiter& w) { return w.load->id_ == id; });
    if (!waiters.empty()) return;
    const std::shared_ptr<Download> download = it->second;
    inFlight_.erase(it);
    if (download->task) download->task->cancel();
}

// --- memory -----------------------------------------------------------------------------------------

Image ImageCache::imageFromMemory(const QUrl& url) {
    auto it = memory_.find(keyFor(url));
    if (it == memory_.end()) return {};
    recency_.splice(recency_.begin(), recency_, it->second.recency);
    return it->second.image;
}

void ImageCache::remember(const QString& key, const Image& image) {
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
        const QString oldest = recency_.back();
        recency_.pop_back();
        auto it = memory_.find(oldest);
        memoryCost_ -= it->second.cost;
        memory_.erase(it);
    }
}

void ImageCache::setMemoryLimit(std::size_t bytes) {
    memoryLimit_ = bytes;
    trimMemory();
}

void ImageCache::clearMemory() {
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
    const QByteArray digest = QCryptographicHash::hash(keyFor(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(digest);
}

Image ImageCache::imageFromDisk(const QUrl& url) {
    const auto bytes = platform::Sandbox::read(diskPath(url));
    if (!bytes || bytes->isEmpty()) return {};
    Image image = Image::fromData(*bytes, imageScaleForPath(url.path()));
    if (!image.isNull()) remember(keyFor(url), image);
    return image;
}

void ImageCache::storeImage(const Image& image, const QByteArray& bytes, const QUrl& url) {
    if (image.isNull() || !loadable(url)) return;
    remember(keyFor(url), image);
    const QString path = diskPath(url);
    if (!platform::Sandbox::createDirectory(diskFolder())) return;
    if (!platform::Sandbox::writeAtomically(path, bytes.isEmpty() ? image.pngData() : bytes)) return;
    // The entry's age is told by the app's clock, so that the clean-up and its tests agree on it.
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) {
        const auto stored = QDateTime::fromMSecsSinceEpoch(qint64(platform::Clock::current().now() * 1000));
        file.setFileTime(stored, QFileDevice::FileModificationTime);
    }
}

void ImageCache::cleanDisk(std::function<void()> done) {
    ++cleanDiskCalls_;
    const QString folder = diskFolder();
    const qint64 cutoffMs = qint64((platform::Clock::current().now() - kMaxAgeSeconds) * 1000);
    platform::dispatchGlobal([folder, cutoffMs, done = std::move(done)] {
        const QDir dir(folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (info.lastModified().toMSecsSinceEpoch() < cutoffMs) QFile::remove(info.absoluteFilePath());
        }
        if (done) platform::dispatchMain(done);
    });
}

}  // namespace ui
