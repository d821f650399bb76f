// The screens of the platform's image picker stand-in: an album's grid (a tap picks the photo), the
// camera's viewfinder (its shutter asks in a small sheet which image file the camera "takes": the
// sheet's field takes the keyboard, and an empty path is refused in the sheet), and the
// move-and-scale step (the picture under a square that the finger moves; the square is the
// edited image). Each finds its picker as the navigation stack it stands in. Held by that stack;
// main thread only.
#pragma once

#include "platform/kits/FieldSheet.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QUrl>

#include <memory>
#include <vector>

namespace kits {

class ImagePickerController;

class AssetGridController : public ui::ViewController,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegate {
  public:
    AssetGridController(AssetsGroupPtr album, AssetsFilter filter);

    const std::vector<AssetPtr>& assets() const { return assets_; }
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return grid_; }

    void viewDidLoad() override;
    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(assets_.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   const ui::IndexPath& path) override;
    void didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;

  private:
    AssetsGroupPtr album_;
    AssetsFilter filter_;
    std::vector<AssetPtr> assets_;
    std::shared_ptr<ui::CollectionView> grid_;
};

class CameraViewController : public ui::ViewController {
  public:
    static inline const QString kHint = QStringLiteral("按下快门，选一个图片文件作为拍下的照片");
    static inline const QString kNoAccess = QStringLiteral("无法使用相机：请在设置中允许本应用使用相机。");
    static inline const QString kUnreadable = QStringLiteral("无法读取这个图片文件：%1");
    // The sheet's note when its shutter is pressed with no path.
    static inline const QString kNoPath = QStringLiteral("请先填写图片文件的路径");

    ~CameraViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The sheet goes with the viewfinder.
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // The shutter: asks for the image file in the camera's sheet.
    void openSheet();
    // The sheet's answer: the picture of that file is the shot; an unreadable file leaves the
    // viewfinder with a note, to try again.
    void takeFile(const QString& path);

    QString notice() const { return notice_ ? notice_->text() : QString(); }
    const std::shared_ptr<ui::Button>& shutterButton() const { return shutter_; }

  private:
    std::shared_ptr<ImagePickerController> picker() const;
    void closeSheet();

    std::shared_ptr<ui::Label> notice_;
    std::shared_ptr<ui::Button> shutter_;
    std::weak_ptr<FieldSheet> sheet_;
    bool appeared_ = false;
};

class ImageEditController : public ui::ViewController {
  public:
    static inline const QString kTitle = QStringLiteral("移动和缩放");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kChooseTitle = QStringLiteral("选取");

    ImageEditController(ui::Image original, QUrl reference);

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // The square in the upright picture's pixels, as the finger has placed it.
    QRectF cropRect() const;
    // "选取": the crop is handed over with the picture; "取消" goes back a step.
    void choose();
    void cancel();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll_; }

  private:
    std::shared_ptr<ImagePickerController> picker() const;

    ui::Image original_;
    QImage upright_;
    QUrl reference_;
    std::shared_ptr<ui::ScrollView> scroll_;
    // Points of the square per pixel of the upright picture.
    double shownScale_ = 1;
};

}  // namespace kits
