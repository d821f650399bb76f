// Stand-in for the phone's photo library. Its albums are folders of image files under the app's home
// (Photos/ in the home): the saved-photos album is Photos/Camera Roll, shown as "相机胶卷" and always
// listed first, and every other folder there is an album of its name. A person trying the app drops
// pictures into them; tests write small images of their own. Assets are the image files, oldest
// first, with their file names, dates (the file's time), orientation from the file's EXIF data and
// square thumbnails; a file that cannot be read as an image is an asset without a representation.
// Access can be granted or refused (the authorisation state is settable); a state never asked is
// granted at the first use, as a person answers the platform's question. Saving an image to the
// saved-photos album writes a JPEG file there. Values and shared state are safe from any thread
// (the picker converts on a background queue); completions run on the main thread.
//
// Decoding a picture takes longer than a frame. What the main thread shows (a grid's thumbnails, an
// album's poster, the browser's full-screen picture) it asks for with a request: the picture is made
// on the global queue, two at a time, and handed back on the main thread. The functions that return
// a picture at once (thumbnail(), posterImage(), the image readers) are for the workers and for a
// caller that needs the picture there and then; each request makes its picture with them.
#pragma once

#include "platform/ui/Image.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kits {

// Whether the app may use the photo library or the camera, numbered as the platform numbers it.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

enum class AssetType { Photo, Video, Unknown };
enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

// The picture file behind an asset.
struct AssetRepresentation {
    QString filename;
    QUrl url;
    ui::ImageOrientation orientation = ui::ImageOrientation::Up;
    // The stored pixels, before the orientation turns them.
    QSize dimensions;

    // The stored pixels at scale 1 with the file's orientation (not turned upright); null when the
    // file can no longer be read.
    ui::Image fullResolutionImage() const;
    // Upright and fitted to the phone's screen (never enlarged), at scale 1.
    ui::Image fullScreenImage() const;
};

// A picture the library made from an image file, with the size of the file's picture, upright, in
// pixels. Both are empty when the file is not (or no longer) a readable image.
struct LibraryPicture {
    ui::Image image;
    QSize pictureSize;
};
using PictureCompletion = std::function<void(const LibraryPicture&)>;

// One caller's wait for a picture that the library makes on the global queue. It lives as long as its
// handle: letting the handle go (a cell given another asset or put away, a page scrolled off) cancels
// it, so that a decoding not yet begun never begins and no answer lands. The requests made in one
// turn of the main thread are handed to the workers as the turn ends, so that a cell a scroll passes
// over within one turn costs no decoding. Main thread only.
class PictureRequest;
using PictureRequestPtr = std::shared_ptr<PictureRequest>;

// One photo (or, for tests, a video) of the library. Shared and never changed once made.
class Asset {
  public:
    struct Info {
        QString path;
        AssetType type = AssetType::Photo;
        double duration = 0;  // seconds; 0 for photos
        QDateTime date;       // the file's time when left invalid
    };
    explicit Asset(Info info);

    QString path() const { return info_.path; }
    AssetType type() const { return info_.type; }
    double duration() const { return info_.duration; }
    QDateTime date() const { return info_.date; }
    QUrl url() const { return QUrl::fromLocalFile(info_.path); }
    // Read from the file at each call; nothing when it is not (or no longer) an image.
    std::optional<AssetRepresentation> defaultRepresentation() const;
    // A square of the picture, filled and centred, 78 points at scale 2; null when unreadable. Made
    // on the calling thread unless the thumbnail cache holds it.
    ui::Image thumbnail() const;
    // The same with the picture's upright size, asked for from the main thread: `done` runs on the
    // main thread once it is made, or before this returns when the cache holds it.
    [[nodiscard]] PictureRequestPtr requestThumbnail(PictureCompletion done) const;

  private:
    Info info_;
};
using AssetPtr = std::shared_ptr<const Asset>;

// An album: a folder of the library.
class AssetsGroup {
  public:
    enum class Type { SavedPhotos, Album };
    AssetsGroup(QString name, QString folder, Type type);

    QString name() const { return name_; }
    QString folder() const { return folder_; }
    Type type() const { return type_; }
    // The album's assets that pass the filter, oldest first (by the file's time, then its name). Each
    // call lists the folder, and so does each call of numberOfAssets and posterImage.
    std::vector<AssetPtr> assets(AssetsFilter filter = AssetsFilter::AllAssets) const;
    int numberOfAssets(AssetsFilter filter = AssetsFilter::AllAssets) const;
    // The thumbnail of the newest asset that has one; null for an album without a readable picture.
    ui::Image posterImage(AssetsFilter filter = AssetsFilter::AllAssets) const;
    // The same of assets already listed (oldest first), asked for from the main thread as
    // Asset::requestThumbnail asks.
    [[nodiscard]] static PictureRequestPtr requestPoster(std::vector<AssetPtr> assets,
                                                         PictureCompletion done);

  private:
    QString name_;
    QString folder_;
    Type type_;
};
using AssetsGroupPtr = std::shared_ptr<const AssetsGroup>;

class PhotoLibrary {
  public:
    static inline const QString kSavedPhotosName = QStringLiteral("相机胶卷");
    static inline const QString kSavedPhotosFolderName = QStringLiteral("Camera Roll");
    // How far the full-screen image may reach, in pixels: the phone's screen at scale 2, either way up.
    static constexpr int kFullScreenLongSide = 1136;
    static constexpr int kFullScreenShortSide = 640;
    static constexpr int kThumbnailPixels = 156;

    // Photos/ in the app's home, and its saved-photos folder.
    static QString folder();
    static QString savedPhotosFolder();

    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);

    // The albums, the saved-photos album first and then the other folders by name; nothing when
    // access is refused or restricted. A state never asked is granted here.
    static std::optional<std::vector<AssetsGroupPtr>> groups();
    static AssetsGroupPtr savedPhotosGroup();

    // Writes the image upright as a JPEG file into the saved-photos album on a background queue; the
    // completion hears the new asset, or nothing when the file could not be written.
    using SaveCompletion = std::function<void(AssetPtr)>;
    static void writeImageToSavedPhotosAlbum(const ui::Image& image, SaveCompletion completion = {});

    // An image file's pixels at scale 1 with the orientation its EXIF data gives; null when the file
    // is not an image.
    static ui::Image imageWithContentsOfFile(const QString& path);
    // The same picture upright, fitted within `maxLong` × `maxShort` pixels (the long side against
    // the long bound), decoded at that size; never enlarged.
    static ui::Image uprightImageWithContentsOfFile(const QString& path, int maxLong, int maxShort);
    // The same asked for from the main thread, as Asset::requestThumbnail asks (nothing is kept).
    [[nodiscard]] static PictureRequestPtr requestUprightImage(const QString& path, int maxLong, int maxShort,
                                                               PictureCompletion done);

    // What the library has done since the run began, for tests: the thumbnails and the upright
    // (full-screen) pictures it decoded, with how many of each on the main thread, and how many times
    // it listed an album's folder.
    struct Work {
        int thumbnailsDecoded = 0;
        int thumbnailsDecodedOnMainThread = 0;
        int uprightImagesDecoded = 0;
        int uprightImagesDecodedOnMainThread = 0;
        int albumsListed = 0;
    };
    static Work work();
};

}  // namespace kits
