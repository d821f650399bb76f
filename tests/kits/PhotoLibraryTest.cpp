/*
 * Checks the photo library kit against a sandboxed home. Albums are folders under
 * PhotoLibrary::folder(), assets are image files inside them, and saving writes new camera-named
 * JPEGs. Each test builds its files with place, which fixes the modification time so that asset
 * dates and order are predictable. It then reads them back through groups, assets, representations
 * and thumbnails. Saving runs asynchronously, so that test pumps the event loop until both
 * completion handlers have run.
 */
#include "platform/foundation/Sandbox.h"
#include "platform/kits/PhotoLibrary.h"
#include "support/TestEnvironment.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using kits::AssetsFilter;
using kits::AuthorizationStatus;
using kits::PhotoLibrary;

namespace {

// Writes the bytes into the album folder with the given file time.
QString place(const QString& album, const QString& name, const QByteArray& bytes, const QDateTime& time) {
    // The album is a plain subfolder; mkpath creates any missing parents and does not fail when
    // the folder already exists.
    const QString folder = PhotoLibrary::folder() + "/" + album;
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    EXPECT_TRUE(testing_support::writeFile(path, bytes));
    QFile file(path);
    // setFileTime needs an open file. The modification time set here is what the library later
    // reports as the asset date and sorts by.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(time, QFileDevice::FileModificationTime);
    return path;
}

// A fixed local date at 9:minute, so at(10) comes before at(20) just as the minutes do, and dates
// read back from file times compare equal.
QDateTime at(int minute) {
    return QDateTime(QDate(2025, 10, 1), QTime(9, minute), Qt::LocalTime);
}

QStringList namesOf(const std::vector<kits::AssetsGroupPtr>& groups) {
    QStringList names;
    for (const auto& g : groups) names << g->name();
    return names;
}

}  // namespace

TEST(PhotoLibrary, AlbumsAreFoldersUnderTheHomeWithTheSavedPhotosFirst) {
    // Nothing has been placed yet, so only the saved photos group is expected, and it is listed
    // under its display name rather than its folder name.
    const auto fresh = PhotoLibrary::groups();
    ASSERT_TRUE(fresh) << "an access never asked is granted";
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatus::Authorized);
    EXPECT_EQ(namesOf(*fresh), QStringList{"相机胶卷"});
    EXPECT_TRUE(QFileInfo(platform::Sandbox::home() + "/Photos/Camera Roll").isDir())
        << "made, so that a person finds where pictures go";

    QDir().mkpath(PhotoLibrary::folder() + "/邮票");
    QDir().mkpath(PhotoLibrary::folder() + "/Coins");
    const auto groups = PhotoLibrary::groups();
    ASSERT_TRUE(groups);
    // Coins comes before the album created ahead of it, so the albums after the saved photos group
    // are not in creation order.
    EXPECT_EQ(namesOf(*groups), (QStringList{"相机胶卷", "Coins", "邮票"}));
    EXPECT_EQ((*groups)[0]->type(), kits::AssetsGroup::Type::SavedPhotos);
    EXPECT_EQ((*groups)[1]->type(), kits::AssetsGroup::Type::Album);
}

TEST(PhotoLibrary, RefusedOrRestrictedAccessShowsNoAlbums) {
    // Both refused statuses make groups() come back empty, and the status stays as set instead of
    // reverting to granted.
    for (auto status : {AuthorizationStatus::Denied, AuthorizationStatus::Restricted}) {
        PhotoLibrary::setAuthorizationStatus(status);
        EXPECT_FALSE(PhotoLibrary::groups());
        EXPECT_EQ(PhotoLibrary::authorizationStatus(), status);
    }
}

TEST(PhotoLibrary, AssetsAreTheImageFilesOldestFirstWithNamesDatesAndOrientation) {
    const QByteArray jpeg = testing_support::jpegBytes(testing_support::markedImage(40, 20));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        testing_support::markedImage(30, 10).save(&buffer, "PNG");
    }
    // The times differ from the order of placement, so the expected order by time is scan (10),
    // IMG_0002 (20), broken (30). notes.txt at 5 would come first, but its extension keeps it out.
    // EXIF orientation 6 reads back as Right.
    place("Camera Roll", "IMG_0002.JPG", testing_support::withExifOrientation(jpeg, 6), at(20));
    place("Camera Roll", "scan.png", png, at(10));
    place("Camera Roll", "broken.jpg", "not a picture", at(30));
    place("Camera Roll", "notes.txt", "a list of stamps", at(5));

    const auto album = PhotoLibrary::savedPhotosGroup();
    const auto assets = album->assets();
    ASSERT_EQ(assets.size(), 3u) << "files that are not pictures by name are no assets";
    struct Expected {
        QString name;
        QDateTime date;
        std::optional<ui::ImageOrientation> orientation;  // nothing: no representation
        QSize dimensions;
    };
    // broken.jpg counts as an asset by its name but has no representation, so its orientation slot
    // is empty and the loop skips the representation checks for it.
    const Expected expected[] = {{"scan.png", at(10), ui::ImageOrientation::Up, {30, 10}},
                                 {"IMG_0002.JPG", at(20), ui::ImageOrientation::Right, {40, 20}},
                                 {"broken.jpg", at(30), std::nullopt, {}}};
    for (std::size_t i = 0; i < assets.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(QFileInfo(assets[i]->path()).fileName(), expected[i].name);
        EXPECT_EQ(assets[i]->date(), expected[i].date);
        EXPECT_EQ(assets[i]->type(), kits::AssetType::Photo);
        const auto representation = assets[i]->defaultRepresentation();
        ASSERT_EQ(representation.has_value(), expected[i].orientation.has_value());
        if (!representation) continue;
        EXPECT_EQ(representation->filename, expected[i].name);
        EXPECT_EQ(representation->url, QUrl::fromLocalFile(assets[i]->path()));
        EXPECT_EQ(representation->orientation, *expected[i].orientation);
        EXPECT_EQ(representation->dimensions, expected[i].dimensions);
    }
    EXPECT_EQ(album->numberOfAssets(AssetsFilter::AllPhotos), 3);
    EXPECT_TRUE(album->assets(AssetsFilter::AllVideos).empty());
    // The unreadable file gives a null thumbnail. That is why the poster falls back to IMG_0002,
    // even though broken.jpg is newer.
    EXPECT_TRUE(assets[2]->thumbnail().isNull());
    EXPECT_EQ(album->posterImage(), assets[1]->thumbnail()) << "the newest picture that can be read";
}

TEST(PhotoLibrary, ThumbnailsAreUprightSquaresAndBigPicturesComeFullOrFittedToTheScreen) {
    // Stored 40 × 20, its left half red, held turned right: upright it is 20 × 40 with the red on top.
    const QByteArray small = testing_support::withExifOrientation(
        testing_support::jpegBytes(testing_support::markedImage(40, 20, 20)), 6);
    // at(1) makes this the only asset and so the front one.
    const QString path = place("Camera Roll", "IMG_0001.JPG", small, at(1));
    const auto asset = PhotoLibrary::savedPhotosGroup()->assets().front();
    const ui::Image thumbnail = asset->thumbnail();
    // Thumbnails are 78 × 78 points backed by 156 × 156 pixels, a scale of 2. The upright 20 × 40
    // picture fills the square with its red top in the upper part, so x 78 is red at y 20 and
    // white at y 130.
    EXPECT_EQ(thumbnail.pixels().size(), QSize(156, 156));
    EXPECT_EQ(thumbnail.size(), (ui::Size{78, 78}));
    EXPECT_TRUE(testing_support::near(thumbnail.pixels().pixelColor(78, 20), Qt::red));
    EXPECT_TRUE(testing_support::near(thumbnail.pixels().pixelColor(78, 130), Qt::white));
    EXPECT_EQ(PhotoLibrary::savedPhotosGroup()->posterImage().pixels().size(), QSize(156, 156));

    const QByteArray big = testing_support::withExifOrientation(
        testing_support::jpegBytes(testing_support::markedImage(2000, 1000, 1000)), 6);
    place("Camera Roll", "IMG_0002.JPG", big, at(2));
    // at(2) is newer than at(1), so the big picture sorts last.
    const auto representation = PhotoLibrary::savedPhotosGroup()->assets().back()->defaultRepresentation();
    ASSERT_TRUE(representation);
    // The full resolution image keeps the stored 2000 × 1000 pixels and carries the Right
    // orientation for display instead of rotating them.
    const ui::Image full = representation->fullResolutionImage();
    EXPECT_EQ(full.pixels().size(), QSize(2000, 1000)) << "the stored pixels";
    EXPECT_EQ(full.orientation(), ui::ImageOrientation::Right);
    EXPECT_EQ(full.scale(), 1.0);
    const ui::Image screen = representation->fullScreenImage();
    EXPECT_EQ(screen.orientation(), ui::ImageOrientation::Up);
    // Upright, the picture is 1000 × 2000. The scale is min(640/1000, 1136/2000) = min(0.64,
    // 0.568) = 0.568, which gives 568 × 1136. These pixels are already rotated, so the orientation
    // is Up.
    EXPECT_EQ(screen.pixels().size(), QSize(568, 1136)) << "upright and within 640 × 1136";
    EXPECT_TRUE(testing_support::near(screen.pixels().pixelColor(284, 100), Qt::red));
    EXPECT_TRUE(testing_support::near(screen.pixels().pixelColor(284, 1000), Qt::white));
    // Loading the small file directly also keeps its EXIF Right orientation rather than rotating
    // the pixels.
    EXPECT_EQ(PhotoLibrary::imageWithContentsOfFile(path).orientation(), ui::ImageOrientation::Right);
}

TEST(PhotoLibrary, SavingWritesTheNextCameraNameIntoTheSavedPhotosUpright) {
    // The existing IMG_0041 sets where numbering resumes, so the saves are expected to take 0042
    // and 0043.
    place("Camera Roll", "IMG_0041.JPG", testing_support::jpegBytes(testing_support::markedImage(8, 8)),
          at(1));
    const ui::Image shot =
        ui::Image::fromQImage(testing_support::markedImage(40, 20, 10), 1.0, ui::ImageOrientation::Right);
    std::vector<kits::AssetPtr> saved;
    // Both saves start before either completes, so the names they pick must not collide.
    PhotoLibrary::writeImageToSavedPhotosAlbum(shot, [&](kits::AssetPtr asset) { saved.push_back(asset); });
    PhotoLibrary::writeImageToSavedPhotosAlbum(shot, [&](kits::AssetPtr asset) { saved.push_back(asset); });
    ASSERT_TRUE(testing_support::pumpUntil([&] { return saved.size() == 2; }));
    ASSERT_TRUE(saved[0] && saved[1]);
    // Completion order is not fixed, so the names are sorted before comparing.
    QStringList names{QFileInfo(saved[0]->path()).fileName(), QFileInfo(saved[1]->path()).fileName()};
    names.sort();
    EXPECT_EQ(names, (QStringList{"IMG_0042.JPG", "IMG_0043.JPG"}));
    QImageReader reader(saved[0]->path());
    const QImage written = reader.read();
    // A Right-oriented 40 × 20 image is written as 20 × 40 pixels, so a plain reader sees it
    // upright with the red band at the top.
    EXPECT_EQ(written.size(), QSize(20, 40)) << "written upright";
    EXPECT_TRUE(testing_support::near(written.pixelColor(17, 2), Qt::red));
    // The earlier file plus the two saved ones.
    EXPECT_EQ(PhotoLibrary::savedPhotosGroup()->numberOfAssets(), 3);
}
