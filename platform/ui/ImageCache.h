// The image download and cache facility: images by URL, kept in memory (least recently used go
// first) and on disk under Library/Caches/ImageCache, fetched through the app's HTTP client when
// neither has them. Only http and https addresses are loaded. One shared instance on the main thread;
// the reading, decoding and writing of pictures run on workers, so that a page of photos costs the
// main thread no frame: what the disk or the network brings is decoded in the background (two
// pictures at a time), and the disk store is written (and flushed) by one worker at a time, in the
// order asked.
#pragma once

#include "Image.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
class WorkQueue;
}

namespace ui {

enum class ImageSource { None, Memory, Disk, Network };

struct ImageLoadResult {
    QUrl url;
    Image image;  // null when the load failed
    ImageSource source = ImageSource::None;
    QString error;  // why it failed, for logs
    bool succeeded() const { return !image.isNull(); }
};
using ImageLoadCompletion = std::function<void(const ImageLoadResult&)>;

struct ImageLoadOptions {
    // A picture wider than this many pixels is decoded this wide (Image::fromData); such a picture is
    // the caller's own and is not kept in memory. 0: as it is. Callers asking for one address at once
    // share one decoding: the widest asked for when it starts.
    int maxPixelWidth = 0;
};

// One caller's wait for an image. Cancelling it means its completion is never called; the download
// itself stops when nobody waits for it any more.
class ImageLoad {
  public:
    void cancel();
    bool isCancelled() const { return cancelled_; }

  private:
    friend class ImageCache;
    std::uint64_t id_ = 0;
    QString key_;
    bool cancelled_ = false;
};

class ImageCache {
  public:
    // Entries on disk older than this (by the app's clock) go at the next clean-up: one week.
    static constexpr double kMaxAgeSeconds = 7 * 24 * 3600;

    static ImageCache& shared();

    // Memory, then disk, then the network. Found in memory, or refused at once (an address that is
    // not http or https), the completion runs before this returns; from the disk or the network it
    // completes later on the main thread. Every completion runs unless the load is cancelled first.
    std::shared_ptr<ImageLoad> loadImage(const QUrl& url, ImageLoadCompletion completion,
                                         ImageLoadOptions options = {});

    Image imageFromMemory(const QUrl& url);
    // Reads the disk store on the calling thread and, when found, keeps the image in memory too.
    Image imageFromDisk(const QUrl& url);
    // Keeps an image for the URL in memory and, with its encoded bytes, on disk (written in the
    // background; a load asking for it meanwhile gets it).
    void storeImage(const Image& image, const QByteArray& bytes, const QUrl& url);

    // Empties the memory store.
    void clearMemory();
    // Removes, in the background, the disk entries older than the maximum age, after the writes asked
    // for before; `done` runs on the main thread afterwards.
    void cleanDisk(std::function<void()> done = {});

    QString diskFolder() const;
    QString diskPath(const QUrl& url) const;
    std::size_t memoryCount() const { return memory_.size(); }
    // The memory store holds at most this many bytes of pixels.
    void setMemoryLimit(std::size_t bytes);

    // What was asked of the facility, for tests.
    int clearMemoryCalls() const { return clearMemoryCalls_; }
    int cleanDiskCalls() const { return cleanDiskCalls_; }
    // The addresses downloaded, in the order the downloads started.
    const std::vector<QUrl>& downloads() const { return downloads_; }
    // Fetches under way: read from disk, downloaded or decoded.
    std::size_t downloadsInFlight() const { return inFlight_.size(); }

  private:
    friend class ImageLoad;
    struct Waiter {
        std::shared_ptr<ImageLoad> load;
        ImageLoadCompletion completion;
        int maxPixelWidth = 0;
    };
    struct Fetch;
    struct MemoryEntry {
        Image image;
        std::size_t cost = 0;
        std::list<QString>::iterator recency;
    };
    struct PendingWrite {
        QByteArray bytes;
        std::uint64_t serial = 0;
    };

    ImageCache();
    void reset();
    // The fetch of `key` looks on disk (or among the writes not yet made), then downloads.
    void readDisk(const std::shared_ptr<Fetch>& fetch);
    void download(const std::shared_ptr<Fetch>& fetch);
    // Decodes `bytes` on a worker for the fetch's waiters, then finishes it.
    void decode(const std::shared_ptr<Fetch>& fetch, QByteArray bytes, ImageSource source);
    void finish(const std::shared_ptr<Fetch>& fetch, const ImageLoadResult& result, const QByteArray& bytes,
                bool whole);
    bool current(const std::shared_ptr<Fetch>& fetch) const;
    void cancelWaiter(const QString& key, std::uint64_t id);
    void remember(const QString& key, const Image& image);
    void trimMemory();
    void writeToDisk(const QString& key, const QUrl& url, const Image& image, const QByteArray& bytes);

    std::unordered_map<QString, MemoryEntry> memory_;
    std::list<QString> recency_;  // most recent first
    std::size_t memoryCost_ = 0;
    std::size_t memoryLimit_;
    std::map<QString, std::shared_ptr<Fetch>> inFlight_;
    std::map<QString, PendingWrite> pendingWrites_;  // asked for and not yet on disk
    std::uint64_t nextWrite_ = 1;
    // The disk store's writes and clean-ups one at a time; the decoding of pictures two at a time, so
    // that a page of photos leaves the other cores to the main thread.
    std::shared_ptr<platform::WorkQueue> disk_;
    std::shared_ptr<platform::WorkQueue> decoding_;
    std::uint64_t nextLoadId_ = 1;
    int clearMemoryCalls_ = 0;
    int cleanDiskCalls_ = 0;
    std::vector<QUrl> downloads_;
};

}  // namespace ui
