// Stand-in for the platform's own image picker, presented by an app as a screen of its own. From the
// photo library it shows the albums, then an album's grid, and a tap picks a photo; from the camera it
// shows a viewfinder whose "shot" is an image file chosen in a small sheet of the camera (tests hand
// the picture in directly with takePicture). With editing on, a move-and-scale step follows, whose
// square crop is the edited image. The delegate hears the picked media or the cancel; the picker
// never dismisses itself, as on the platform. Whether a source is available and whether the camera
// may be used are settable, for the app's alerts. Held by whoever presents it; main thread only.
#pragma once

#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <QRectF>
#include <QString>
#include <QUrl>

#include <memory>

namespace kits {

class ImagePickerController;

// The platform's source numbers.
enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// What a finished pick hands over.
struct MediaInfo {
    QString mediaType = QStringLiteral("public.image");
    // The picture as taken or stored (with its orientation); null when there is none.
    ui::Image originalImage;
    // The square chosen in the move-and-scale step, upright; null without that step.
    ui::Image editedImage;
    // The crop in the upright picture's pixels.
    QRectF cropRect;
    // The library asset the picture came from; empty for the camera.
    QUrl referenceURL;
};

class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController&, const MediaInfo&) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

class ImagePickerController : public ui::NavigationController {
  public:
    ImagePickerController();
    ~ImagePickerController() override;

    static bool isSourceTypeAvailable(ImagePickerSourceType source);
    static void setSourceTypeAvailable(ImagePickerSourceType source, bool available);
    // Whether the app may use the camera. A state never asked is granted when the camera opens.
    static AuthorizationStatus cameraAuthorizationStatus();
    static void setCameraAuthorizationStatus(AuthorizationStatus status);

    ImagePickerSourceType sourceType() const { return source_; }
    // Set before the picker is shown.
    void setSourceType(ImagePickerSourceType source) { source_ = source; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    // An object that lives as long as the picker does, as the platform lets any object carry one.
    void setAssociatedObject(std::shared_ptr<void> object) { associated_ = std::move(object); }

    // The camera's shot (or a library photo): on to the move-and-scale step when editing is on, else
    // handed over at once.
    void takePicture(const ui::Image& image);
    void pickAsset(const AssetPtr& asset);
    // The end of a pick, as the platform hands it to the delegate.
    void finishPicking(const MediaInfo& info);
    void cancel();

    void viewDidLoad() override;
    // The status bar's look over the picker: dark by default, light for an app whose bars it has made
    // dark (the picker's bars take the app's look).
    ui::StatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle_; }
    void setPreferredStatusBarStyle(ui::StatusBarStyle style) { statusBarStyle_ = style; }

  private:
    void choose(const ui::Image& original, const QUrl& reference);

    ImagePickerSourceType source_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    ui::StatusBarStyle statusBarStyle_ = ui::StatusBarStyle::Default;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    std::shared_ptr<void> associated_;
};

}  // namespace kits
