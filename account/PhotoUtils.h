// The rules by which picked photos are stored for upload, and the conversion itself: the size cap
// (long photos keep a short side of at most 960, others a long side of at most 1280, never
// enlarged), the thumbnail rule, the folder tmp/PhotoUtils with a fresh UUID name for each JPEG, and
// the redraw upright and capped, written whole at quality 0.7. The image picker stands on these; the
// class operations here also convert library assets or one image without any picker or HUD, with one
// step more (a JPEG above 1 MiB is encoded again at 0.5). Class operations only; the rules are pure
// and safe from any thread, the conversions run on a background queue and complete on the main one.
#pragma once

#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// One converted photo: "ImagePath" (the JPEG written), "ThumbImage" (null when none could be made)
// and "Asset" (the library asset it came from; album picks only).
struct PhotoInfo {
    QString imagePath;
    ui::Image thumbImage;
    kits::AssetPtr asset;
};

class PhotoUtils {
  public:
    // The thumbnail rules.
    enum ThumbMode : int { Fit = 1, Fill = 2, BoxFit = 3 };
    static constexpr ui::Size kDefaultThumbSize{100, 100};
    static constexpr double kJPEGQuality = 0.7;
    static constexpr double kLargeJPEGQuality = 0.5;
    static constexpr qsizetype kLargeJPEGBytes = 1'048'576;
    static inline const QString kFolderName = QStringLiteral("PhotoUtils");

    // A photo is long when one side is at least 3 times the other (never with a side of 0).
    static bool isLongPhoto(ui::Size size);
    static ui::Size bestSize(ui::Size size);
    // The thumbnail of `image` in a box of `size`: 1 fitted inside, 2 filling the box, 3 fitted to a
    // box that first takes the photo's proportions along one side. Null for no image or another mode.
    static ui::Image thumb(const ui::Image& image, int mode, ui::Size size);

    // The image redrawn to exactly `size` points at scale 1 by content mode (0 stretch, 1 fit,
    // 2 fill); null when a side is 0 or less.
    static ui::Image resize(const ui::Image& image, ui::Size size, int contentMode);
    // The image itself when upright, else its pixels redrawn upright.
    static ui::Image fixOrientation(const ui::Image& image);
    // Capped by bestSize (redrawn filling the new size when it changes) and upright.
    static ui::Image converted(const ui::Image& image);

    // How the JPEG of a converted photo is made: at 0.7, or, for the class's own conversions, made
    // again at 0.5 when the first is larger than 1 MiB.
    enum class Encoding { Plain, ShrinkLarge };
    static QByteArray jpegData(const ui::Image& image, Encoding encoding);
    // Writes the image's JPEG whole to `path`; false when nothing could be written.
    static bool writeJPEG(const ui::Image& image, const QString& path, Encoding encoding);

    // tmp/PhotoUtils, made on each call (its parent must exist).
    static QString cacheDir();
    // A fresh JPEG path in that folder.
    static QString temporary();
    // Removes the folder with every photo in it.
    static void clearFiles();

    // An element to convert: a library asset, or an earlier result that goes through unchanged.
    using Item = std::variant<kits::AssetPtr, PhotoInfo>;
    using Completion = std::function<void(const std::vector<PhotoInfo>&)>;
    using SingleCompletion = std::function<void(const std::optional<PhotoInfo>&)>;

    // Every asset from its full-resolution picture. Assets without a type or a representation, and
    // photos that could not be written, give no result.
    static void saveToFiles(const std::vector<Item>& items, int thumbMode, ui::Size thumbSize,
                            Completion complete = {});
    static void saveToFiles(const std::vector<Item>& items, Completion complete = {}) {
        saveToFiles(items, Fill, kDefaultThumbSize, std::move(complete));
    }
    // One image; the completion hears nothing when it could not be written.
    static void saveToFile(const ui::Image& image, int thumbMode, ui::Size thumbSize,
                           SingleCompletion complete = {});
    static void saveToFile(const ui::Image& image, SingleCompletion complete = {}) {
        saveToFile(image, Fill, kDefaultThumbSize, std::move(complete));
    }
};
