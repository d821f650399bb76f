/*
 * Converts picked photos for upload. Each image is capped by bestSize, redrawn upright, encoded as
 * JPEG and written atomically to a fresh path in the tmp folder, with a thumbnail made by one of
 * three box rules. The free helpers translate between ui::Image and ImageAddition's oriented form,
 * so every resize and orientation fix goes through ImageAddition. saveToFiles and saveToFile run
 * the conversion on the global queue and hand results back through dispatchMain, with the
 * completion wrapped by platform::inThisRun before any work is queued.
 */
#include "account/PhotoUtils.h"

#include "core/FileUtils.h"
#include "core/ImageAddition.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/Sandbox.h"

namespace {

constexpr double kLongRatio = 3;
constexpr double kLongPhotoShortSide = 960;
constexpr double kLongSide = 1280;

// Carries the orientation as a plain int, the form ImageAddition takes; platformImage turns it
// back into the enum.
ImageAddition::OrientedImage oriented(const ui::Image& image) {
    return {image.pixels(), image.scale(), int(image.orientation())};
}

// An empty optional from ImageAddition becomes a null image, so callers test isNull rather than an
// optional.
ui::Image platformImage(const std::optional<ImageAddition::OrientedImage>& image) {
    if (!image) return {};
    return ui::Image::fromQImage(image->pixels, image->scale, ui::ImageOrientation(image->orientation));
}

// The photo converted and written to a fresh path, with its thumbnail from `thumbSource`; nothing
// when it could not be written.
std::optional<PhotoInfo> convertAndWrite(const ui::Image& image, const ui::Image& thumbSource, int thumbMode,
                                         ui::Size thumbSize) {
    const ui::Image photo = PhotoUtils::converted(image);
    const QString path = PhotoUtils::temporary();
    // ShrinkLarge is chosen here, so every photo this class saves gets the re-encode step above
    // kLargeJPEGBytes.
    if (!PhotoUtils::writeJPEG(photo, path, PhotoUtils::Encoding::ShrinkLarge)) return std::nullopt;
    // With a null thumbSource the thumbnail comes from the converted, upright photo; saveToFile
    // passes the original image instead.
    return PhotoInfo{
        path, PhotoUtils::thumb(thumbSource.isNull() ? photo : thumbSource, thumbMode, thumbSize), {}};
}

}  // namespace

bool PhotoUtils::isLongPhoto(ui::Size size) {
    // A zero side would divide by zero below, so such a size counts as not long.
    if (size.width == 0 || size.height == 0) return false;
    // Example: 1000x300 gives 3.33, so it is long; 900x400 gives 2.25 in either order, so it is
    // not.
    return size.height / size.width >= kLongRatio || size.width / size.height >= kLongRatio;
}

ui::Size PhotoUtils::bestSize(ui::Size size) {
    // Sizes with a zero side come back unchanged rather than scaled.
    if (size.width == 0 || size.height == 0) return size;
    const bool widthIsShort = size.width <= size.height;
    // A long photo keeps its short side under the cap, any other its long side.
    const bool capWidth = isLongPhoto(size) ? widthIsShort : !widthIsShort;
    const double cap = isLongPhoto(size) ? kLongPhotoShortSide : kLongSide;
    const double capped = capWidth ? size.width : size.height;
    if (capped <= cap) return size;
    const double factor = cap / capped;
    // Only the capped side is set to the cap, and the other is scaled by the same factor, which
    // keeps the proportions. For 4000x3000 (not long, width the long side) the factor is 0.32,
    // giving 1280x960. The long 1200x4000 caps its short width instead, with factor 0.8, giving
    // 960x3200.
    return capWidth ? ui::Size{cap, size.height * factor} : ui::Size{size.width * factor, cap};
}

ui::Image PhotoUtils::thumb(const ui::Image& image, int mode, ui::Size size) {
    if (image.isNull()) return {};
    switch (mode) {
        case Fit:
            return resize(image, size, ImageAddition::ScaleAspectFit);
        case Fill:
            return resize(image, size, ImageAddition::ScaleAspectFill);
        case BoxFit: {
            const ui::Size shown = image.size();
            const double w = shown.width, h = shown.height;
            // The box keeps the full width when the photo is at least as wide, relative to the
            // box, and the full height otherwise. For a 100x100 box, a 200x100 photo gives a
            // 100x50 box and a 100x200 photo gives 50x100.
            const ui::Size box = w / h >= size.width / size.height
                                     ? ui::Size{size.width, size.height * h / w}
                                     : ui::Size{size.width * w / h, size.height};
            return resize(image, box, ImageAddition::ScaleAspectFit);
        }
        default:
            // Mode 0 and any value other than the three modes give no thumbnail.
            return {};
    }
}

ui::Image PhotoUtils::resize(const ui::Image& image, ui::Size size, int contentMode) {
    return platformImage(ImageAddition::resize(oriented(image), {size.width, size.height}, contentMode));
}

ui::Image PhotoUtils::fixOrientation(const ui::Image& image) {
    // ImageAddition may return nothing; platformImage then turns that into a null image.
    const auto upright = ImageAddition::fixOrientation(oriented(image));
    // The same pixels come back for an upright image: it is handed back as it is.
    if (upright && upright->pixels.cacheKey() == image.pixels().cacheKey() &&
        upright->orientation == int(image.orientation()))
        return image;
    return platformImage(upright);
}

ui::Image PhotoUtils::converted(const ui::Image& image) {
    const ui::Size size = image.size();
    const ui::Size target = bestSize(size);
    // Skipping the resize when the size already fits keeps the original pixels, so fixOrientation
    // can return the very same image when it is also upright. Because bestSize keeps the
    // proportions, the fill mode draws the whole photo without cropping.
    const ui::Image capped = target == size ? image : resize(image, target, ImageAddition::ScaleAspectFill);
    return fixOrientation(capped);
}

QByteArray PhotoUtils::jpegData(const ui::Image& image, Encoding encoding) {
    QByteArray bytes = image.jpegData(kJPEGQuality);
    // The second pass decodes the first JPEG and encodes it again at the lower quality. It runs
    // only when the first result exceeds kLargeJPEGBytes, and Plain always stops after one pass.
    if (encoding == Encoding::ShrinkLarge && bytes.size() > kLargeJPEGBytes)
        bytes = ui::Image::fromData(bytes).jpegData(kLargeJPEGQuality);
    return bytes;
}

bool PhotoUtils::writeJPEG(const ui::Image& image, const QString& path, Encoding encoding) {
    const QByteArray bytes = jpegData(image, encoding);
    // An empty encoding fails before any file is touched; otherwise the result is whatever the
    // atomic write reports.
    return !bytes.isEmpty() && platform::Sandbox::writeAtomically(path, bytes);
}

QString PhotoUtils::cacheDir() {
    const QString folder = FileUtils::shared().tmpDir() + QLatin1Char('/') + kFolderName;
    // Made on every call, so a folder removed by clearFiles comes back the next time it is asked
    // for.
    FileUtils::shared().mkdir(folder);
    return folder;
}

QString PhotoUtils::temporary() {
    // Uses the same folder path as cacheDir but does not call mkdir itself.
    return FileUtils::shared().temporary(FileUtils::shared().tmpDir() + QLatin1Char('/') + kFolderName) +
           QStringLiteral(".jpg");
}

void PhotoUtils::clearFiles() {
    FileUtils::shared().remove(FileUtils::shared().tmpDir() + QLatin1Char('/') + kFolderName);
}

void PhotoUtils::saveToFiles(const std::vector<Item>& items, int thumbMode, ui::Size thumbSize,
                             Completion complete) {
    // The caller's completion is wrapped before the work is queued; an empty completion is
    // accepted and simply never called.
    auto answer =
        platform::inThisRun([complete = std::move(complete)](const std::vector<PhotoInfo>& results) {
            if (complete) complete(results);
        });
    platform::dispatchGlobal([items, thumbMode, thumbSize, answer = std::move(answer)] {
        std::vector<PhotoInfo> results;
        for (const Item& item : items) {
            // Earlier results are copied through in their place, so the results keep the order of
            // items, apart from dropped assets.
            if (const auto* earlier = std::get_if<PhotoInfo>(&item)) {
                results.push_back(*earlier);
                continue;
            }
            const kits::AssetPtr& asset = std::get<kits::AssetPtr>(item);
            // Null assets and assets of unknown type are dropped silently; the caller only sees
            // fewer results.
            if (!asset || asset->type() == kits::AssetType::Unknown) continue;
            const auto representation = asset->defaultRepresentation();
            if (!representation) continue;
            auto info = convertAndWrite(representation->fullResolutionImage(), {}, thumbMode, thumbSize);
            if (!info) continue;
            // The asset is attached only here, so pass-through results keep whatever asset they
            // already carried.
            info->asset = asset;
            results.push_back(std::move(*info));
        }
        // The results are moved into the main-queue call, so answer runs there and never on the
        // background queue.
        platform::dispatchMain([answer, results = std::move(results)]() mutable { answer(results); });
    });
}

void PhotoUtils::saveToFile(const ui::Image& image, int thumbMode, ui::Size thumbSize,
                            SingleCompletion complete) {
    auto answer =
        platform::inThisRun([complete = std::move(complete)](const std::optional<PhotoInfo>& result) {
            if (complete) complete(result);
        });
    platform::dispatchGlobal([image, thumbMode, thumbSize, answer = std::move(answer)] {
        // convertAndWrite runs while this capture is initialised, still on the global queue. Only
        // the finished optional, empty when writing failed, crosses to the main queue.
        platform::dispatchMain([answer, result = convertAndWrite(image, image, thumbMode,
                                                                 thumbSize)]() mutable { answer(result); });
    });
}
