/*
 * Serves the photo library from folders under the sandbox home: each subfolder is an album, one
 * named folder holds the saved photos, and the image files in them are assets ordered by
 * modification time. Files are read with auto-transform off, so the stored orientation is read
 * separately and applied with ui::uprightPixels wherever an upright picture is needed. Thumbnails
 * go through a single cache keyed by path and modification time. Requests from the main thread are
 * batched by PictureLoader, decoded on a two-thread work queue, and answered on the main thread.
 * Authorization, the cache and the work counters are process-wide statics that the registered
 * resets put back to their starting values.
 */
#include "platform/kits/PhotoLibrary.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/WorkQueue.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace kits {

namespace {

struct SharedState {
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
};

// Guards the authorization status, which is read and written under this lock from any thread.
std::mutex& stateMutex() {
    static std::mutex m;
    return m;
}

SharedState& state() {
    static SharedState s;
    static const bool registered = (platform::registerReset([] {
                                        // The reset takes the same lock, so it cannot interleave
                                        // with a reader.
                                        std::lock_guard lock(stateMutex());
                                        s = SharedState();
                                    }),
                                    true);
    (void)registered;
    return s;
}

// What the library did in this run (PhotoLibrary::work), counted on whichever thread did it.
struct WorkCounts {
    // Atomic, because decodings and listings run on both the main thread and the workers.
    std::atomic<int> thumbnails{0}, thumbnailsOnMain{0}, upright{0}, uprightOnMain{0}, listings{0};
};

WorkCounts& counts() {
    static WorkCounts c;
    static const bool registered =
        (platform::registerReset([] {
             for (auto* n : {&c.thumbnails, &c.thumbnailsOnMain, &c.upright, &c.uprightOnMain, &c.listings})
                 n->store(0);
         }),
         true);
    (void)registered;
    return c;
}

// Each decoding adds one to `all`, and one more to `onMain` when it ran on the main thread, so the
// difference is the share done in the background.
void countDecoding(std::atomic<int>& all, std::atomic<int>& onMain) {
    ++all;
    if (platform::isMainThread()) ++onMain;
}

// Thumbnails by file and the file's time, so that a changed file makes a new one; with each, the
// picture's upright size. At most 400 are kept (about 40 MB), however large the album.
struct ThumbnailCache {
    std::mutex mutex;
    // QCache owns each inserted object and, with every cost left at 1, evicts the least recently
    // used entries beyond 400.
    QCache<QString, LibraryPicture> pictures{400};
};

ThumbnailCache& thumbnails() {
    static ThumbnailCache cache;
    static const bool registered = (platform::registerReset([] {
                                        std::lock_guard lock(cache.mutex);
                                        cache.pictures.clear();
                                    }),
                                    true);
    (void)registered;
    return cache;
}

// Saving picks the next free camera-style name; one save at a time does that.
std::mutex& saveMutex() {
    static std::mutex m;
    return m;
}

ui::ImageOrientation orientationOf(QImageIOHandler::Transformations transformation) {
    // Transformations is a flags type, so it is switched on as an int; any combination not listed
    // falls back to Up.
    switch (int(transformation)) {
        case QImageIOHandler::TransformationMirror:
            return ui::ImageOrientation::UpMirrored;
        case QImageIOHandler::TransformationRotate180:
            return ui::ImageOrientation::Down;
        case QImageIOHandler::TransformationFlip:
            return ui::ImageOrientation::DownMirrored;
        case QImageIOHandler::TransformationFlipAndRotate90:
            return ui::ImageOrientation::LeftMirrored;
        case QImageIOHandler::TransformationRotate90:
            return ui::ImageOrientation::Right;
        case QImageIOHandler::TransformationMirrorAndRotate90:
            return ui::ImageOrientation::RightMirrored;
        case QImageIOHandler::TransformationRotate270:
            return ui::ImageOrientation::Left;
        default:
            return ui::ImageOrientation::Up;
    }
}

bool quarterTurned(ui::ImageOrientation o) {
    // The orientations whose upright picture swaps width and height.
    return o == ui::ImageOrientation::Left || o == ui::ImageOrientation::Right ||
           o == ui::ImageOrientation::LeftMirrored || o == ui::ImageOrientation::RightMirrored;
}

// A reader that leaves the orientation to us.
struct FileReader {
    // Auto-transform is off, so size() and read() give the stored pixels and callers apply the
    // orientation themselves.
    explicit FileReader(const QString& path) : reader(path) { reader.setAutoTransform(false); }
    QImageReader reader;
};

// The stored size and orientation of an image file, or nothing when it is not one.
std::optional<std::pair<QSize, ui::ImageOrientation>> probe(const QString& path) {
    FileReader file(path);
    // The size is taken from the header when the format gives one; only otherwise is the whole
    // file decoded to learn it.
    if (!file.reader.canRead()) return std::nullopt;
    QSize size = file.reader.size();
    const ui::ImageOrientation orientation = orientationOf(file.reader.transformation());
    if (!size.isValid()) {
        const QImage pixels = file.reader.read();
        if (pixels.isNull()) return std::nullopt;
        size = pixels.size();
    }
    // A zero-sized image counts as not an image, so callers never divide by a zero side.
    if (size.isEmpty()) return std::nullopt;
    return std::make_pair(size, orientation);
}

// The file's pixels decoded at `scaled` (its own size when invalid).
QImage decode(const QString& path, QSize scaled = {}) {
    FileReader file(path);
    // Scaling inside the reader lets formats that support it decode fewer pixels.
    if (scaled.isValid()) file.reader.setScaledSize(scaled);
    QImage pixels = file.reader.read();
    // The device pixel ratio is reset to 1 so that sizes are plain pixels.
    pixels.setDevicePixelRatio(1);
    return pixels;
}

QString thumbnailKey(const QString& path) {
    // The modification time in milliseconds is part of the key, so a rewritten file misses the
    // cache and is decoded again; its old entry just ages out.
    return path + QLatin1Char('|') + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
}

std::optional<LibraryPicture> cachedThumbnail(const QString& key) {
    auto& cache = thumbnails();
    std::lock_guard lock(cache.mutex);
    // The entry is copied out under the lock, because the cache may evict it as soon as the lock
    // is released.
    if (const LibraryPicture* hit = cache.pictures.object(key)) return *hit;
    return std::nullopt;
}

// The one maker of thumbnails: from the cache, else decoded here just large enough that the short
// side covers the square, and kept. Empty when the file is not a readable image.
LibraryPicture thumbnailOf(const QString& path) {
    const QString key = thumbnailKey(path);
    // A cache hit returns without probing, decoding or counting anything.
    if (auto hit = cachedThumbnail(key)) return *hit;
    const auto found = probe(path);
    if (!found) return {};
    countDecoding(counts().thumbnails, counts().thumbnailsOnMain);
    const QSize stored = found->first;
    const int side = PhotoLibrary::kThumbnailPixels;
    // The factor shrinks the short side to the thumbnail size and never enlarges. Were the side
    // 150, a 3000×2000 file would give 0.075 and decode at 225×150; the max with side guards
    // against rounding below it.
    const double factor = std::min(1.0, double(side) / std::min(stored.width(), stored.height()));
    const QSize scaled(std::max(side, int(std::ceil(stored.width() * factor))),
                       std::max(side, int(std::ceil(stored.height() * factor))));
    // A factor of 1 means the file is already no larger than the square: it is decoded at its own
    // size and scaled up below.
    QImage pixels = decode(path, factor < 1.0 ? scaled : QSize());
    if (pixels.isNull()) return {};
    pixels = ui::uprightPixels(pixels, found->second);
    const int shortSide = std::min(pixels.width(), pixels.height());
    // A centred square is cut from the upright pixels, then scaled to exactly side×side when it is
    // not already that size.
    pixels = pixels.copy((pixels.width() - shortSide) / 2, (pixels.height() - shortSide) / 2, shortSide,
                         shortSide);
    if (shortSide != side)
        pixels = pixels.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The image is marked at scale 2 and carries the upright size of the whole picture, not of the
    // thumbnail.
    const LibraryPicture thumbnail{ui::Image::fromQImage(std::move(pixels), 2.0),
                                   quarterTurned(found->second) ? stored.transposed() : stored};
    auto& cache = thumbnails();
    std::lock_guard lock(cache.mutex);
    // Two threads may make the same thumbnail at once; the later insert replaces the earlier one
    // with an equal picture.
    cache.pictures.insert(key, new LibraryPicture(thumbnail));
    return thumbnail;
}

// The picture upright, fitted within `maxLong` × `maxShort` pixels, decoded at that size.
LibraryPicture uprightPictureOf(const QString& path, int maxLong, int maxShort) {
    const auto found = probe(path);
    if (!found) return {};
    const QSize stored = found->first;
    const QSize upright = quarterTurned(found->second) ? stored.transposed() : stored;
    const int longSide = std::max(upright.width(), upright.height());
    const int shortSide = std::min(upright.width(), upright.height());
    // The smallest of the three ratios wins, so neither side exceeds its limit and nothing is
    // enlarged. A 4000×3000 upright picture with limits 1920 and 1080 gets min(1, 0.48, 0.36) =
    // 0.36 and decodes at 1440×1080.
    const double factor = std::min({1.0, double(maxLong) / longSide, double(maxShort) / shortSide});
    // The decode size is worked out in stored orientation, since the reader decodes before the
    // picture is turned.
    const QSize scaled(std::max(1, int(std::lround(stored.width() * factor))),
                       std::max(1, int(std::lround(stored.height() * factor))));
    countDecoding(counts().upright, counts().uprightOnMain);
    QImage pixels = decode(path, factor < 1.0 ? scaled : QSize());
    if (pixels.isNull()) return {};
    // Scale 1. The size handed over is the full upright size, not the decoded one.
    return {ui::Image::fromQImage(ui::uprightPixels(pixels, found->second), 1.0), upright};
}

// The thumbnail of the newest of the assets (oldest first) that has one.
LibraryPicture posterOf(const std::vector<AssetPtr>& assets) {
    // Walks from newest to oldest and skips files that do not decode, so it may decode several
    // thumbnails when the newest files are unreadable.
    for (auto it = assets.rbegin(); it != assets.rend(); ++it)
        if (LibraryPicture poster = thumbnailOf((*it)->path()); !poster.image.isNull()) return poster;
    return {};
}

bool isImageFileName(const QString& name) {
    // Built once from the formats this Qt build can read; the suffix is compared in lower case.
    static const QStringList suffixes = [] {
        QStringList all;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            all << QString::fromLatin1(format).toLower();
        return all;
    }();
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

}  // namespace

// --- requests of the main thread --------------------------------------------------------------------

class PictureRequest {
  public:
    // Shared between the caller, which owns it, and the loader, which holds it weakly; dropping
    // the returned pointer cancels the request.
    PictureRequest(std::function<LibraryPicture()> make, PictureCompletion done)
        : make(std::move(make)), done(std::move(done)) {}

    std::function<LibraryPicture()> make;  // run once, on a worker
    PictureCompletion done;                // run once, on the main thread
};

namespace {

// The requests of the main thread. Those of a turn wait for its end (counted as background work
// meanwhile), when the ones still held go to the workers in the order asked, two decodings at a time;
// a request let go of before its turn on a worker comes is skipped there.
class PictureLoader {
  public:
    // One loader per process, made on first use.
    static PictureLoader& shared() {
        static platform::SharedInstance<PictureLoader> instance;
        return instance.get([] { return new PictureLoader(); });
    }

    // Answers at once with `ready` when there is one.
    PictureRequestPtr request(std::function<LibraryPicture()> make, PictureCompletion done,
                              std::optional<LibraryPicture> ready = std::nullopt) {
        platform::assertMainThread();
        auto request = std::make_shared<PictureRequest>(std::move(make), std::move(done));
        // A cached answer runs synchronously, before request returns, and is taken out of `done`
        // so it cannot run a second time.
        if (ready) {
            if (auto answer = std::exchange(request->done, {})) answer(*ready);
            return request;
        }
        // Held weakly: a request the caller drops before start runs is skipped.
        waiting_.push_back(request);
        // The first request of a batch takes a background-work ticket and posts start to the main
        // thread, so every request made before start runs goes out together.
        if (!ticket_) {
            ticket_ = platform::backgroundWorkTicket();
            platform::dispatchMain(platform::inThisRun([] { shared().start(); }));
        }
        return request;
    }

  private:
    void start() {
        // Dropping the ticket here ends the batch's count as background work; the next request
        // opens a new batch.
        const auto ticket = std::exchange(ticket_, {});
        for (const auto& weak : std::exchange(waiting_, {})) {
            const auto request = weak.lock();
            if (!request) continue;
            // The answer checks the request again on the main thread, so one dropped while
            // decoding hears nothing; exchanging `done` out means it runs at most once.
            auto answer = platform::inThisRun([weak](const LibraryPicture& picture) {
                if (const auto held = weak.lock())
                    if (auto done = std::exchange(held->done, {})) done(picture);
            });
            // `make` is moved out of the request into the job, leaving the request holding only
            // its completion.
            making_->post([weak, make = std::move(request->make), answer = std::move(answer)] {
                // A request let go of before its turn on a worker is skipped, and its decode never
                // happens.
                if (weak.expired()) return;
                platform::dispatchMain([answer, picture = make()]() mutable { answer(picture); });
            });
        }
    }

    std::vector<std::weak_ptr<PictureRequest>> waiting_;
    std::shared_ptr<void> ticket_;
    // Two worker threads, so at most two decodings run at once.
    std::shared_ptr<platform::WorkQueue> making_ = std::make_shared<platform::WorkQueue>(2);
};

}  // namespace

// --- AssetRepresentation ----------------------------------------------------------------------------

ui::Image AssetRepresentation::fullResolutionImage() const {
    // The full-size stored pixels, with the orientation attached rather than applied.
    return PhotoLibrary::imageWithContentsOfFile(url.toLocalFile());
}

ui::Image AssetRepresentation::fullScreenImage() const {
    return PhotoLibrary::uprightImageWithContentsOfFile(url.toLocalFile(), PhotoLibrary::kFullScreenLongSide,
                                                        PhotoLibrary::kFullScreenShortSide);
}

// --- Asset ------------------------------------------------------------------------------------------

Asset::Asset(Info info) : info_(std::move(info)) {
    // An asset made without a date takes its file's modification time.
    if (!info_.date.isValid()) info_.date = QFileInfo(info_.path).lastModified();
}

std::optional<AssetRepresentation> Asset::defaultRepresentation() const {
    // The file is probed again on each call; a file that is gone, or is not an image, gives no
    // representation.
    const auto found = probe(info_.path);
    if (!found) return std::nullopt;
    AssetRepresentation representation;
    representation.filename = QFileInfo(info_.path).fileName();
    representation.url = url();
    representation.dimensions = found->first;
    representation.orientation = found->second;
    return representation;
}

ui::Image Asset::thumbnail() const {
    return thumbnailOf(info_.path).image;
}

PictureRequestPtr Asset::requestThumbnail(PictureCompletion done) const {
    // The cache is looked up now, so a hit answers synchronously without going to a worker.
    return PictureLoader::shared().request([path = info_.path] { return thumbnailOf(path); }, std::move(done),
                                           cachedThumbnail(thumbnailKey(info_.path)));
}

// --- AssetsGroup ------------------------------------------------------------------------------------

AssetsGroup::AssetsGroup(QString name, QString folder, Type type)
    : name_(std::move(name)), folder_(std::move(folder)), type_(type) {}

std::vector<AssetPtr> AssetsGroup::assets(AssetsFilter filter) const {
    std::vector<AssetPtr> all;
    if (filter == AssetsFilter::AllVideos) return all;  // the folders hold pictures only
    ++counts().listings;
    // Files come sorted by name, and the stable sort below keeps that order among files with equal
    // times.
    const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    // Each file's time is read once: a file's time comes as local time, and each conversion reads the
    // time zone again (sorting thousands of photos by it took a quarter of a second).
    struct Listed {
        qint64 msecs;
        QDateTime time;
        // Points into `files`, which outlives this vector within the call.
        const QFileInfo* file;
    };
    std::vector<Listed> images;
    for (const QFileInfo& file : files) {
        if (!isImageFileName(file.fileName())) continue;
        const QDateTime time = file.lastModified();
        images.push_back({time.toMSecsSinceEpoch(), time, &file});
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const Listed& a, const Listed& b) { return a.msecs < b.msecs; });
    all.reserve(images.size());
    for (const Listed& image : images)
        all.push_back(std::make_shared<const Asset>(
            Asset::Info{image.file->absoluteFilePath(), AssetType::Photo, 0, image.time}));
    return all;
}

int AssetsGroup::numberOfAssets(AssetsFilter filter) const {
    // Lists the folder again on every call, and each call counts as a listing.
    return int(assets(filter).size());
}

ui::Image AssetsGroup::posterImage(AssetsFilter filter) const {
    return posterOf(assets(filter)).image;
}

PictureRequestPtr AssetsGroup::requestPoster(std::vector<AssetPtr> assets, PictureCompletion done) {
    std::optional<LibraryPicture> ready;
    // Only the newest asset's cached thumbnail is tried for an instant answer; otherwise the
    // worker walks back through posterOf.
    if (!assets.empty()) ready = cachedThumbnail(thumbnailKey(assets.back()->path()));
    return PictureLoader::shared().request([assets = std::move(assets)] { return posterOf(assets); },
                                           std::move(done), std::move(ready));
}

// --- PhotoLibrary -----------------------------------------------------------------------------------

QString PhotoLibrary::folder() {
    return platform::Sandbox::home() + QStringLiteral("/Photos");
}

QString PhotoLibrary::savedPhotosFolder() {
    return folder() + QLatin1Char('/') + kSavedPhotosFolderName;
}

AuthorizationStatus PhotoLibrary::authorizationStatus() {
    std::lock_guard lock(stateMutex());
    return state().status;
}

void PhotoLibrary::setAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(stateMutex());
    state().status = status;
}

AssetsGroupPtr PhotoLibrary::savedPhotosGroup() {
    // A new group object on each call; its assets are listed from the folder each time they are
    // asked for.
    return std::make_shared<const AssetsGroup>(kSavedPhotosName, savedPhotosFolder(),
                                               AssetsGroup::Type::SavedPhotos);
}

std::optional<std::vector<AssetsGroupPtr>> PhotoLibrary::groups() {
    {
        std::lock_guard lock(stateMutex());
        AuthorizationStatus& status = state().status;
        // The first ask grants access; a status set to anything else yields no groups.
        if (status == AuthorizationStatus::NotDetermined) status = AuthorizationStatus::Authorized;
        if (status != AuthorizationStatus::Authorized) return std::nullopt;
    }
    // Made on first use, so that a person finds where to drop pictures.
    platform::Sandbox::createDirectory(savedPhotosFolder());
    std::vector<AssetsGroupPtr> groups{savedPhotosGroup()};
    const QFileInfoList folders = QDir(folder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& album : folders) {
        // The saved-photos folder is already first in the list, so it is not repeated as an album.
        if (album.fileName() == kSavedPhotosFolderName) continue;
        groups.push_back(std::make_shared<const AssetsGroup>(album.fileName(), album.absoluteFilePath(),
                                                             AssetsGroup::Type::Album));
    }
    return groups;
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const ui::Image& image, SaveCompletion completion) {
    const QString folder = savedPhotosFolder();
    auto answer = platform::inThisRun([completion = std::move(completion)](const AssetPtr& saved) {
        if (completion) completion(saved);
    });
    // Encoding and writing run off the main thread; the completion runs on the main thread with
    // the new asset, or null when encoding or writing failed.
    platform::dispatchGlobal([image, answer = std::move(answer), folder] {
        AssetPtr saved;
        const QByteArray bytes = image.jpegData(0.9);
        if (!bytes.isEmpty()) {
            // Numbering and writing happen under one lock, so two saves cannot pick the same name.
            std::lock_guard lock(saveMutex());
            platform::Sandbox::createDirectory(folder);
            // The next number after the highest camera-style name in the album.
            static const QRegularExpression numbered(QStringLiteral(R"(^IMG_(\d+)\.)"),
                                                     QRegularExpression::CaseInsensitiveOption);
            int highest = 0;
            for (const QString& name : platform::Sandbox::contentsOfDirectory(folder)) {
                const QRegularExpressionMatch match = numbered.match(name);
                // For example, with IMG_0007.JPG and img_0012.png present, highest is 12 and the
                // new file is IMG_0013.JPG.
                if (match.hasMatch()) highest = std::max(highest, match.captured(1).toInt());
            }
            const QString path =
                folder + QStringLiteral("/IMG_%1.JPG").arg(highest + 1, 4, 10, QLatin1Char('0'));
            if (platform::Sandbox::writeAtomically(path, bytes))
                saved = std::make_shared<const Asset>(Asset::Info{path, AssetType::Photo, 0, {}});
        }
        platform::dispatchMain([answer, saved]() mutable { answer(saved); });
    });
}

ui::Image PhotoLibrary::imageWithContentsOfFile(const QString& path) {
    FileReader file(path);
    // The orientation is read and attached to the image rather than applied, so the image keeps
    // its stored pixels.
    const ui::ImageOrientation orientation = orientationOf(file.reader.transformation());
    QImage pixels = file.reader.read();
    if (pixels.isNull()) return {};
    pixels.setDevicePixelRatio(1);
    return ui::Image::fromQImage(std::move(pixels), 1.0, orientation);
}

ui::Image PhotoLibrary::uprightImageWithContentsOfFile(const QString& path, int maxLong, int maxShort) {
    return uprightPictureOf(path, maxLong, maxShort).image;
}

PictureRequestPtr PhotoLibrary::requestUprightImage(const QString& path, int maxLong, int maxShort,
                                                    PictureCompletion done) {
    // Always goes to the workers, because upright pictures are not cached.
    return PictureLoader::shared().request(
        [path, maxLong, maxShort] { return uprightPictureOf(path, maxLong, maxShort); }, std::move(done));
}

PhotoLibrary::Work PhotoLibrary::work() {
    const WorkCounts& c = counts();
    // Each counter is loaded on its own, so the snapshot can straddle work that is finishing on
    // another thread.
    return {c.thumbnails.load(), c.thumbnailsOnMain.load(), c.upright.load(), c.uprightOnMain.load(),
            c.listings.load()};
}

}  // namespace kits
