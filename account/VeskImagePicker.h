// One photo pick for a screen: from the camera, or from the photo library through the platform's own
// picker (editing on with a maximum of one) or else the album picker with several selections. It
// checks the source first (camera access, availability) and says so in an alert when it cannot go
// on; otherwise it presents the picker, and when pictures come back it shows "处理中...", turns each
// into an upright JPEG of capped size with a thumbnail in tmp/PhotoUtils on a background queue, hands
// the results to its delegate on the main queue and then closes the picker. A picture that could not
// be written is not handed on, and a pick without any picture counts as a cancel. Make it with
// std::make_shared; the presented picker keeps it alive, so the screen need not. Main thread only,
// but for the conversion.
#pragma once

#include "account/BrelAssetsPickerController.h"
#include "account/PhotoUtils.h"
#include "platform/kits/ImagePickerController.h"
#include "platform/ui/Geometry.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class ViewController;
}

class VeskImagePicker;

class VeskImagePickerDelegate {
  public:
    virtual ~VeskImagePickerDelegate() = default;
    // The converted photos, in pick order.
    virtual void successed(VeskImagePicker&, const std::vector<PhotoInfo>&) {}
    virtual void imagePickerDidCancel(VeskImagePicker&) {}
};

class VeskImagePicker : public kits::ImagePickerControllerDelegate,
                        public BrelAssetsPickerControllerDelegate,
                        public std::enable_shared_from_this<VeskImagePicker> {
  public:
    static constexpr qint64 kSourceTypePhotoLibrary = 0;
    static constexpr qint64 kSourceTypeCamera = 1;
    // The most photos one pick may hand back, earlier selections included.
    static constexpr qint64 kMaximumSelection = 9;
    static inline const QString kProcessingText = QStringLiteral("处理中...");
    static inline const QString kCameraDeniedTitle =
        QStringLiteral("Vantorel没有获得使用相机的权限，请前往设置->隐私->相机->打开Vantorel的权限。");
    static inline const QString kLibraryUnavailable = QStringLiteral("暂时无法访问图库");
    static inline const QString kCameraUnavailable = QStringLiteral("暂时无法访问照像机");
    static inline const QString kOKTitle = QStringLiteral("确定");
    static inline const QString kRecentPhotoUrlKey = QStringLiteral("VeskImagePickerRecentPhotoUrl");
    static constexpr double kRecentSeconds = 20;
    static constexpr ui::Size kRecentThumbSize{150, 150};

    explicit VeskImagePicker(std::weak_ptr<VeskImagePickerDelegate> delegate = {});
    ~VeskImagePicker() override;

    std::shared_ptr<VeskImagePickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VeskImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }
    qint64 sourceType() const { return sourceType_; }
    void setSourceType(qint64 source) { sourceType_ = source; }
    bool allowEditing() const { return allowEditing_; }
    void setAllowEditing(bool on) { allowEditing_ = on; }
    // What the album picker allows: the caller's maximum, never more than 9 with the earlier
    // selections counted, and never below 0.
    qint64 maximumNumberOfSelection() const;
    void setMaximumNumberOfSelection(qint64 maximum) { maximumNumberOfSelection_ = maximum; }
    ui::Size thumbSize() const { return thumbSize_; }
    void setThumbSize(ui::Size size) { thumbSize_ = size; }
    int thumbMode() const { return thumbMode_; }
    void setThumbMode(int mode) { thumbMode_ = mode; }
    const std::vector<PhotoInfo>& selectedInfos() const { return selectedInfos_; }
    void setSelectedInfos(std::vector<PhotoInfo> infos) { selectedInfos_ = std::move(infos); }
    QString saveDir() const { return saveDir_; }
    void setSaveDir(const QString& folder) { saveDir_ = folder; }

    // Checks the source and presents the platform's picker or the album picker from `screen`; all
    // outcomes reach the delegate.
    void executeInViewController(const std::shared_ptr<ui::ViewController>& screen);
    // Converts library assets under the HUD; the completion hears the results on the main queue.
    void compressAssets(const std::vector<kits::AssetPtr>& assets,
                        std::function<void(const std::vector<PhotoInfo>&)> complete);
    // The same without any picker: the delegate hears the results.
    void executeFromAssets(const std::vector<kits::AssetPtr>& assets);
    // A new JPEG path: in saveDir when it is set (made first), else in tmp/PhotoUtils.
    QString temporary() const;
    // The assets of the earlier selections, and those of `assets` whose file names none of them has.
    std::vector<kits::AssetPtr> selectedAssets() const;
    std::vector<kits::AssetPtr> newAssets(const std::vector<kits::AssetPtr>& assets) const;

    // --- the platform picker's delegate ---
    void didFinishPickingMediaWithInfo(kits::ImagePickerController& picker,
                                       const kits::MediaInfo& info) override;
    void imagePickerControllerDidCancel(kits::ImagePickerController& picker) override;
    // --- the album picker's delegate ---
    void didFinishPickingAssets(BrelAssetsPickerController& picker,
                                const std::vector<kits::AssetPtr>& assets) override;
    void assetsPickerControllerDidCancel(BrelAssetsPickerController& picker) override;

    // --- the rules, shared with PhotoUtils ---
    static bool isLongPhoto(ui::Size size) { return PhotoUtils::isLongPhoto(size); }
    static ui::Size bestSize(ui::Size size) { return PhotoUtils::bestSize(size); }
    static ui::Image thumb(const ui::Image& image, int mode, ui::Size size) {
        return PhotoUtils::thumb(image, mode, size);
    }
    static QString cacheDir() { return PhotoUtils::cacheDir(); }
    static void clearTempFiles() { PhotoUtils::clearFiles(); }

    // --- the recent-photo check ---
    // The newest photo of the saved-photos album, or nothing (also when access is refused).
    static void getLastPhoto(const std::function<void(const kits::AssetPtr&)>& callback);
    // Whether the asset was taken at most 20 seconds ago and not reported before; a recent asset is
    // remembered, so that it is reported once.
    static bool isRecentPhoto(const kits::AssetPtr& asset);
    // The newest photo when it is recent, with a box-fit thumbnail of 150 × 150; else nothing. The
    // callback runs on the main queue.
    static void getRecentPhoto(std::function<void(const std::optional<PhotoInfo>&)> callback);

  private:
    // The conversion of one picked picture, run on a background queue.
    std::optional<PhotoInfo> convert(const ui::Image& image, const ui::Image& thumbSource,
                                     const kits::AssetPtr& asset) const;
    void cancelPick(ui::ViewController& picker);
    static void presentAlert(const QString& message);

    std::weak_ptr<VeskImagePickerDelegate> delegate_;
    qint64 sourceType_ = kSourceTypeCamera;
    bool allowEditing_ = false;
    qint64 maximumNumberOfSelection_ = kMaximumSelection;
    ui::Size thumbSize_ = PhotoUtils::kDefaultThumbSize;
    int thumbMode_ = PhotoUtils::Fill;
    std::vector<PhotoInfo> selectedInfos_;
    QString saveDir_;
};
