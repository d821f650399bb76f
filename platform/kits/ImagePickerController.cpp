/*
 * Keeps two process-wide settings: which picker sources are available and whether the camera is
 * authorized. On load, builds the picker's navigation stack: the camera screen alone for the
 * camera source, otherwise the album list, with the saved-photos grid pushed on top for that
 * source. Picks from the camera or from a grid both go through choose. With editing on, choose
 * pushes the move-and-scale screen, which later calls finishPicking itself; otherwise it hands the
 * original image and its asset URL straight to the delegate. The delegate is held weakly, so once
 * it is gone no call reaches it.
 */
#include "platform/kits/ImagePickerController.h"

#include "platform/foundation/Reset.h"
#include "platform/kits/AlbumListController.h"
#include "platform/kits/ImagePickerScreens.h"

#include <map>

namespace kits {

namespace {

// Shared by every picker in the process. A source missing from the map counts as available, so
// only a source explicitly set to false is reported unavailable.
struct SharedState {
    std::map<ImagePickerSourceType, bool> available;
    AuthorizationStatus camera = AuthorizationStatus::NotDetermined;
};

SharedState& state() {
    static SharedState s;
    // Registered once, on the first call; the reset returns the map to empty and the camera to
    // NotDetermined.
    static const bool registered = (platform::registerReset([] { s = SharedState(); }), true);
    (void)registered;
    return s;
}

}  // namespace

ImagePickerController::ImagePickerController() = default;
ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    const auto& available = state().available;
    const auto it = available.find(source);
    // A source never set answers true: before any setSourceTypeAvailable call, Camera is reported
    // available.
    return it == available.end() || it->second;
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType source, bool available) {
    state().available[source] = available;
}

AuthorizationStatus ImagePickerController::cameraAuthorizationStatus() {
    return state().camera;
}

void ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus status) {
    state().camera = status;
}

void ImagePickerController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    // The stack is built from the source only here, so a source changed after the view has loaded
    // does not rebuild it.
    if (source_ == ImagePickerSourceType::Camera) {
        setNavigationBarHidden(true);
        setViewControllers({std::make_shared<CameraViewController>()});
        return;
    }
    auto albums = std::make_shared<AlbumListController>();
    albums->setAssetsFilter(AssetsFilter::AllPhotos);
    // Each album tapped in the list opens as a grid of all its photos.
    albums->setAlbumOpener([](const AssetsGroupPtr& album) {
        return std::make_shared<AssetGridController>(album, AssetsFilter::AllPhotos);
    });
    // Held weakly, so the cancel closure stored in the album list does not keep alive the picker
    // that owns the list.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    albums->setCancelAction([weak] {
        if (auto self = weak.lock()) static_cast<ImagePickerController&>(*self).cancel();
    });
    std::vector<ControllerPtr> stack{albums};
    // The saved photos stand open at once, as the platform's picker opens them.
    if (source_ == ImagePickerSourceType::SavedPhotosAlbum)
        stack.push_back(
            std::make_shared<AssetGridController>(PhotoLibrary::savedPhotosGroup(), AssetsFilter::AllPhotos));
    setViewControllers(std::move(stack));
}

void ImagePickerController::takePicture(const ui::Image& image) {
    choose(image, QUrl());
}

void ImagePickerController::pickAsset(const AssetPtr& asset) {
    // A missing asset, or one whose file no longer probes as an image, is ignored and the tap does
    // nothing.
    if (!asset) return;
    const auto representation = asset->defaultRepresentation();
    if (!representation) return;
    choose(representation->fullResolutionImage(), asset->url());
}

void ImagePickerController::choose(const ui::Image& original, const QUrl& reference) {
    // A null image, such as one from an unreadable file, ends the pick silently: no screen is
    // pushed and the delegate is not called.
    if (original.isNull()) return;
    if (allowsEditing_) {
        // The edit screen takes over from here: it calls finishPicking with the crop, or pops back
        // on cancel.
        pushViewController(std::make_shared<ImageEditController>(original, reference), true);
        return;
    }
    MediaInfo info;
    info.originalImage = original;
    info.referenceURL = reference;
    finishPicking(info);
}

void ImagePickerController::finishPicking(const MediaInfo& info) {
    if (auto d = delegate_.lock()) d->didFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel() {
    if (auto d = delegate_.lock()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace kits
