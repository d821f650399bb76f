// The image download and cache facility: images by URL, kept in memory (least recently used go
// first) and on disk under Library/Caches/ImageCache, fetched through the app's HTTP client when
// neither has them. Only http and https addresses are loaded. One shared instance on the main thread;
// only the clean-up of the disk store runs in the background.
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

    // Memory, then disk, then the network. Found in memory or on disk, or refused at once (an
    // address that is not http or https), the completion runs before this returns; a download
    // completes later on the main thread. Every completion runs unless the load is cancelled first.
    std::shared_ptr<ImageLoad> loadImage(const QUrl& url, ImageLoadCompletion completion);

    Image imageFromMemory(const QUrl& url);
    // Reads the disk store and, when found, keeps the image in memory too.
    Image imageFromDisk(const QUrl& url);
    // Keeps an image for the URL in memory and, with its encoded bytes, on disk.
    void storeImage(const Image& image, const QByteArray& bytes, const QUrl& url);

    // Empties the memory store.
    void clearMemory();
    // Removes, in the background, the disk entries older than the maximum age; `done` runs on the
    // main thread afterwards.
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
    std::size_t downloadsInFlight() const { return inFlight_.size(); }

  private:
    friend class ImageLoad;
    struct Waiter {
        std::shared_ptr<ImageLoad> load;
        ImageLoadCompletion completion;
    };
    struct Download;
    struct MemoryEntry {
        Image image;
        std::size_t cost = 0;
        std::list<QString>::iterator recency;
    };

    ImageCache();
    void reset();
    void finishDownload(const QString& key, const ImageLoadResult& result, const QByteArray& bytes);
    void cancelWaiter(const QString& key, std::uint64_t id);
    void remember(const QString& key, const Image& image);
    void trimMemory();

    std::unordered_map<QString, MemoryEntry> memory_;
    std::list<QString> recency_;  // most recent first
    std::size_t memoryCost_ = 0;
    std::size_t memoryLimit_;
    std::map<QString, std::shared_ptr<Download>> inFlight_;
    std::uint64_t nextLoadId_ = 1;
    int clearMemoryCalls_ = 0;
    int cleanDiskCalls_ = 0;
    std::vector<QUrl> downloads_;
};

}  // namespace ui
