/*
 * Drives one photo pick from the source check to delivery. executeInViewController builds and
 * presents a picker that keeps this object as its associated object and weak delegate. The
 * picker's callbacks convert the chosen pictures on the global queue through convert, and the
 * results reach the delegate on the main queue before the picker is dismissed. Each of these paths
 * calls shared_from_this, so the object must already be owned by a shared_ptr. The recent-photo
 * helpers are static and share state only through one user-defaults key.
 */
#include "account/VeskImagePicker.h"

#include "account/ShowAlertMessage.h"
#include "core/FileUtils.h"
#include "core/NumberText.h"
#include "frame/LumoProgressHUD.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

VeskImagePicker::VeskImagePicker(std::weak_ptr<VeskImagePickerDelegate> delegate)
    : delegate_(std::move(delegate)) {}

VeskImagePicker::~VeskImagePicker() = default;

// The room left is 9 minus the earlier selections. With a maximum of 9 and 3 selected, the room is
// 6 and the result is 6. With a maximum of 4 and 7 selected, the room is 2 and the result is 2.
// With 12 selected, the room is -3 and the result is clamped to 0.
qint64 VeskImagePicker::maximumNumberOfSelection() const {
    const qint64 room = kMaximumSelection - qint64(selectedInfos_.size());
    return std::max<qint64>(0, std::min(maximumNumberOfSelection_, room));
}

// The alert has an empty title, no delegate and only the OK button.
void VeskImagePicker::presentAlert(const QString& message) {
    std::make_shared<ui::AlertView>(QString(), message, std::weak_ptr<ui::AlertViewDelegate>(), kOKTitle)
        ->show();
}

void VeskImagePicker::executeInViewController(const std::shared_ptr<ui::ViewController>& screen) {
    std::shared_ptr<ui::ViewController> picker;
    const auto self = shared_from_this();
    // Builds the platform picker. The picker holds this object as its associated object, which
    // keeps it alive, and as a weak delegate.
    const auto platformPicker = [&](kits::ImagePickerSourceType source, bool editing) {
        auto made = std::make_shared<kits::ImagePickerController>();
        // Its bars take the app's red look: the status bar over them is light, as on every screen.
        made->setPreferredStatusBarStyle(ui::StatusBarStyle::LightContent);
        made->setSourceType(source);
        made->setDelegate(std::weak_ptr<kits::ImagePickerControllerDelegate>(self));
        made->setAllowsEditing(editing);
        made->setAssociatedObject(self);
        return made;
    };
    if (sourceType_ == kSourceTypePhotoLibrary) {
        if (!kits::ImagePickerController::isSourceTypeAvailable(kits::ImagePickerSourceType::PhotoLibrary)) {
            presentAlert(kLibraryUnavailable);
            return;
        }
        // The platform picker, with editing on, is used only when editing is allowed and the
        // maximum is exactly 1. Any other combination goes to the album picker without editing.
        if (allowEditing_ && maximumNumberOfSelection_ == 1) {
            picker = platformPicker(kits::ImagePickerSourceType::PhotoLibrary, true);
        } else {
            auto albumPicker = std::make_shared<BrelAssetsPickerController>();
            // The album picker is given the clamped room that is left, not the raw maximum.
            albumPicker->setMaximumNumberOfSelection(maximumNumberOfSelection());
            albumPicker->setAssetsFilter(kits::AssetsFilter::AllPhotos);
            albumPicker->setDelegate(std::weak_ptr<BrelAssetsPickerControllerDelegate>(self));
            albumPicker->setNotDismissImagePicker(true);
            albumPicker->setAssociatedObject(self);
            picker = albumPicker;
        }
    } else if (sourceType_ == kSourceTypeCamera) {
        // The camera authorization is checked only when the system version reads as 7.0 or above.
        // A restricted or denied status stops here, with the message shown as the alert's title.
        if (NumberText::doubleValue(platform::Device::systemVersion()) >= 7.0) {
            const kits::AuthorizationStatus status = kits::ImagePickerController::cameraAuthorizationStatus();
            if (status == kits::AuthorizationStatus::Restricted ||
                status == kits::AuthorizationStatus::Denied) {
                ShowAlertMessage(kCameraDeniedTitle, QString());
                return;
            }
        }
        // Availability is checked only after the authorization has passed.
        if (!kits::ImagePickerController::isSourceTypeAvailable(kits::ImagePickerSourceType::Camera)) {
            presentAlert(kCameraUnavailable);
            return;
        }
        picker = platformPicker(kits::ImagePickerSourceType::Camera, allowEditing_);
    } else {
        // Any other source type does nothing and tells no one.
        return;
    }
    // With a null screen the picker is built but never presented.
    if (screen) screen->present(std::move(picker), true);
}

QString VeskImagePicker::temporary() const {
    // With no save folder set, the path comes from PhotoUtils.
    if (saveDir_.isEmpty()) return PhotoUtils::temporary();
    return FileUtils::shared().temporary(saveDir_) + QStringLiteral(".jpg");
}

std::optional<PhotoInfo> VeskImagePicker::convert(const ui::Image& image, const ui::Image& thumbSource,
                                                  const kits::AssetPtr& asset) const {
    const ui::Image photo = PhotoUtils::converted(image);
    const QString path = temporary();
    // When the JPEG cannot be written, the result is nothing, and the caller drops this picture
    // from the results.
    if (!PhotoUtils::writeJPEG(photo, path, PhotoUtils::Encoding::Plain)) return std::nullopt;
    PhotoInfo info;
    info.imagePath = path;
    info.asset = asset;
    // An album pick filling the default box takes the asset's own square.
    info.thumbImage =
        asset && thumbMode_ == PhotoUtils::Fill
            ? asset->thumbnail()
            : PhotoUtils::thumb(thumbSource.isNull() ? photo : thumbSource, thumbMode_, thumbSize_);
    return info;
}

void VeskImagePicker::cancelPick(ui::ViewController& picker) {
    // The picker may hold the last reference to this pick; it stays until the picker is told to close.
    const auto self = shared_from_this();
    // The delegate hears the cancel before the picker is told to close.
    if (auto d = delegate_.lock()) d->imagePickerDidCancel(*this);
    picker.dismiss(true);
}

void VeskImagePicker::didFinishPickingMediaWithInfo(kits::ImagePickerController& picker,
                                                    const kits::MediaInfo& info) {
    // When the picker allowed editing, the edited picture is used; otherwise the original is.
    const ui::Image image = picker.allowsEditing() ? info.editedImage : info.originalImage;
    if (image.isNull()) {
        cancelPick(picker);
        return;
    }
    LumoProgressHUD::showWithStatus(kProcessingText, LumoProgressHUDMaskType::Clear);
    // Camera shots are also saved to the album, using the same image that is converted below.
    if (picker.sourceType() == kits::ImagePickerSourceType::Camera)
        kits::PhotoLibrary::writeImageToSavedPhotosAlbum(image);
    const auto self = shared_from_this();
    // The picker is held weakly, so a picker that has already gone is not dismissed again.
    std::weak_ptr<ui::ViewController> presented = picker.weak_from_this();
    // Hides the HUD and hands the delegate a list of zero or one photo, then closes the picker.
    auto deliver = platform::inThisRun([self, presented](const std::optional<PhotoInfo>& converted) {
        LumoProgressHUD::dismiss();
        std::vector<PhotoInfo> results;
        if (converted) results.push_back(*converted);
        if (auto d = self->delegate_.lock()) d->successed(*self, results);
        if (auto p = presented.lock()) p->dismiss(true);
    });
    // The init-capture calls convert while the main-queue task is being built, so the conversion
    // runs on the global queue and only the delivery runs on the main queue.
    platform::dispatchGlobal([self, image, deliver = std::move(deliver)] {
        platform::dispatchMain(
            [deliver, converted = self->convert(image, image, nullptr)]() mutable { deliver(converted); });
    });
}

void VeskImagePicker::imagePickerControllerDidCancel(kits::ImagePickerController& picker) {
    cancelPick(picker);
}

void VeskImagePicker::compressAssets(const std::vector<kits::AssetPtr>& assets,
                                     std::function<void(const std::vector<PhotoInfo>&)> complete) {
    // The HUD goes up before any work starts and is dismissed only in the delivery on the main
    // queue.
    LumoProgressHUD::showWithStatus(kProcessingText, LumoProgressHUDMaskType::Clear);
    const auto self = shared_from_this();
    auto deliver =
        platform::inThisRun([complete = std::move(complete)](const std::vector<PhotoInfo>& results) {
            LumoProgressHUD::dismiss();
            if (complete) complete(results);
        });
    platform::dispatchGlobal([self, assets, deliver = std::move(deliver)] {
        std::vector<PhotoInfo> results;
        // Null assets and assets without a default representation are skipped, as are failed
        // writes, so the results can be shorter than the assets while keeping their order.
        for (const kits::AssetPtr& asset : assets) {
            const auto representation = asset ? asset->defaultRepresentation() : std::nullopt;
            if (!representation) continue;
            // The screen-sized picture serves, but for a long photo, which would come out too narrow.
            ui::Image image = representation->fullScreenImage();
            if (isLongPhoto(image.size())) image = representation->fullResolutionImage();
            // An empty thumbnail source makes convert cut the thumbnail from the converted photo,
            // unless the Fill mode takes the asset's own thumbnail.
            if (auto info = self->convert(image, {}, asset)) results.push_back(std::move(*info));
        }
        platform::dispatchMain([deliver, results = std::move(results)]() mutable { deliver(results); });
    });
}

void VeskImagePicker::didFinishPickingAssets(BrelAssetsPickerController& picker,
                                             const std::vector<kits::AssetPtr>& assets) {
    const auto self = shared_from_this();
    std::weak_ptr<ui::ViewController> presented = picker.weak_from_this();
    // The delegate hears the results before the album picker is dismissed.
    compressAssets(assets, [self, presented](const std::vector<PhotoInfo>& results) {
        if (auto d = self->delegate_.lock()) d->successed(*self, results);
        if (auto p = presented.lock()) p->dismiss(true);
    });
}

void VeskImagePicker::assetsPickerControllerDidCancel(BrelAssetsPickerController& picker) {
    cancelPick(picker);
}

// There is no picker here, so nothing is dismissed after delivery.
void VeskImagePicker::executeFromAssets(const std::vector<kits::AssetPtr>& assets) {
    const auto self = shared_from_this();
    compressAssets(assets, [self](const std::vector<PhotoInfo>& results) {
        if (auto d = self->delegate_.lock()) d->successed(*self, results);
    });
}

// Selections without an asset, such as camera shots, are left out.
std::vector<kits::AssetPtr> VeskImagePicker::selectedAssets() const {
    std::vector<kits::AssetPtr> assets;
    for (const PhotoInfo& info : selectedInfos_)
        if (info.asset) assets.push_back(info.asset);
    return assets;
}

// Matching is by file name against the earlier selections only, so a name repeated within `assets`
// is kept each time it appears.
std::vector<kits::AssetPtr> VeskImagePicker::newAssets(const std::vector<kits::AssetPtr>& assets) const {
    const std::vector<kits::AssetPtr> earlier = selectedAssets();
    std::vector<kits::AssetPtr> fresh;
    for (const kits::AssetPtr& asset : assets) {
        const bool known = std::any_of(earlier.begin(), earlier.end(), [&](const kits::AssetPtr& e) {
            return BrelAssetsViewController::sameFileName(e, asset);
        });
        if (!known) fresh.push_back(asset);
    }
    return fresh;
}

void VeskImagePicker::getLastPhoto(const std::function<void(const kits::AssetPtr&)>& callback) {
    if (!callback) return;
    // When no album groups are available, the callback hears null at once.
    if (!kits::PhotoLibrary::groups()) {
        callback(nullptr);
        return;
    }
    const auto photos = kits::PhotoLibrary::savedPhotosGroup()->assets(kits::AssetsFilter::AllPhotos);
    // The last asset the saved-photos album lists is taken as the newest, and an empty album gives
    // null.
    callback(photos.empty() ? nullptr : photos.back());
}

bool VeskImagePicker::isRecentPhoto(const kits::AssetPtr& asset) {
    if (!asset) return false;
    // The age is in seconds: now minus the asset's date in milliseconds divided by 1000. A photo
    // taken 12 seconds ago passes, since 12 ≤ 20, while 25 seconds does not. A date in the future
    // gives a negative age and passes.
    const double age = platform::Clock::current().now() - double(asset->date().toMSecsSinceEpoch()) / 1000;
    if (age > kRecentSeconds) return false;
    auto& defaults = platform::UserDefaults::standard();
    const QString url = asset->url().toString();
    const std::optional<QString> reported = defaults.stringForKey(kRecentPhotoUrlKey);
    // The URL is stored before the comparison, so a second call for the same photo returns false.
    defaults.setString(kRecentPhotoUrlKey, url);
    // With no URL stored yet, the photo counts as new.
    return !reported || *reported != url;
}

void VeskImagePicker::getRecentPhoto(std::function<void(const std::optional<PhotoInfo>&)> callback) {
    if (!callback) return;
    getLastPhoto([callback](const kits::AssetPtr& asset) {
        std::optional<PhotoInfo> recent;
        if (asset && isRecentPhoto(asset)) {
            const auto representation = asset->defaultRepresentation();
            // No file is written here, so the path is empty. Without a representation, the
            // thumbnail is made from a null image.
            recent = PhotoInfo{QString(),
                               thumb(representation ? representation->fullScreenImage() : ui::Image(),
                                     PhotoUtils::BoxFit, kRecentThumbSize),
                               asset};
        }
        // The callback always runs on the main queue, even when there is no recent photo.
        platform::dispatchMain(platform::inThisRun([callback, recent] { callback(recent); }));
    });
}
