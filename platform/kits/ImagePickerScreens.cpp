/*
 * Builds the picker's three screens and the helpers they share. The grid lists an album's assets
 * once, when it loads, fills reused cells with thumbnails, and on a tap hands the asset to the
 * picker it finds as its navigation controller. The camera screen settles authorization on its
 * first appearance and then opens a FieldSheet offering the last taken path or the newest saved
 * photo. The sheet's answer is read as an image and passed to takePicture. The edit screen shows
 * the upright picture scaled so that its short side fills a square scroll view, and turns the
 * scroll offset back into a pixel crop when chosen.
 */
#include "platform/kits/ImagePickerScreens.h"

#include "platform/foundation/Reset.h"
#include "platform/kits/AssetThumbnailView.h"
#include "platform/kits/ImagePickerController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kits {

namespace {

const QString kGridCellIdentifier = QStringLiteral("AssetGridCell");
constexpr double kGridItem = 78;
constexpr double kGridSpacing = 2;
// Height of the camera's bottom bar; the notice label fills the view above it.
constexpr double kBottomBarHeight = 96;

// The file the camera took last in this run: the sheet offers it again.
QString& lastTakenPath() {
    static QString path;
    // The path lives across camera screens within a run; the reset clears it, so the next run
    // offers the newest saved photo instead.
    static const bool registered = (platform::registerReset([] { path.clear(); }), true);
    (void)registered;
    return path;
}

// A photo of the grid: its thumbnail once made. Put away to be reused, it holds no picture and waits
// for none.
class AssetGridCell : public ui::CollectionViewCell {
  public:
    AssetGridCell() {
        // The thumbnail view is made at the grid's item size, so it matches the square the flow
        // layout gives each cell.
        image_ = std::make_shared<AssetThumbnailView>(ui::Rect{0, 0, kGridItem, kGridItem});
        image_->setContentMode(ui::ContentMode::ScaleAspectFill);
        image_->setClipsToBounds(true);
        image_->setBackgroundColor(ui::Color::white(0.9));
        contentView()->addSubview(image_);
    }
    void setAsset(const AssetPtr& asset) { image_->setAsset(asset); }
    void prepareForReuse() override {
        ui::CollectionViewCell::prepareForReuse();
        image_->clear();
    }
    // A cell taken out of the view hierarchy altogether, not only one put away for reuse, is
    // cleared as well.
    void didMoveToSuperview() override {
        if (!superview()) image_->clear();
    }

  private:
    std::shared_ptr<AssetThumbnailView> image_;
};

// A button of the dark bars of the camera and of the move-and-scale step.
std::shared_ptr<ui::Button> barButton(const QString& title, ui::Rect frame, std::function<void()> action) {
    // A white-titled button whose touch-up-inside runs the given action; the frame is in the
    // coordinates of whatever view the caller adds it to.
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font(18));
    button->addTarget([action = std::move(action)](ui::Control&) { action(); },
                      ui::ControlEventTouchUpInside);
    return button;
}

// Null when the screen is not, or no longer, in an ImagePickerController's stack, such as after it
// has been popped; callers then do nothing.
std::shared_ptr<ImagePickerController> pickerOf(const ui::ViewController& screen) {
    return std::dynamic_pointer_cast<ImagePickerController>(screen.navigationController());
}

// Binds a member function without owning the screen: the returned closure does nothing once the
// screen is gone. Screen must be the object's real type, because the cast is static.
template <typename Screen>
std::function<void()> onScreen(const std::shared_ptr<ui::ViewController>& screen, void (Screen::*action)()) {
    std::weak_ptr<ui::ViewController> weak = screen;
    return [weak, action] {
        if (auto self = weak.lock()) (static_cast<Screen&>(*self).*action)();
    };
}

}  // namespace

// --- AssetGridController ----------------------------------------------------------------------------

AssetGridController::AssetGridController(AssetsGroupPtr album, AssetsFilter filter)
    : album_(std::move(album)), filter_(filter) {
    // The album must not be null: its name is read here for the navigation title.
    setTitle(album_->name());
    setEdgesForExtendedLayout(ui::RectEdgeNone);
}

void AssetGridController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("取消"), ui::BarButtonItemStyle::Plain, [weak] {
            // Cancel reaches the delegate through the picker; the picker does not dismiss itself.
            if (auto self = weak.lock())
                if (auto picker = pickerOf(*self)) picker->cancel();
        }));
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({kGridItem, kGridItem});
    layout->setMinimumInteritemSpacing(kGridSpacing);
    layout->setMinimumLineSpacing(kGridSpacing);
    // A grid: the photos of a last line that is not full stand in the columns above.
    layout->setLineAlignment(ui::CollectionViewFlowLayout::LineAlignment::Leading);
    layout->setSectionInset({kGridSpacing, 0, kGridSpacing, 0});
    grid_ = std::make_shared<ui::CollectionView>(view()->bounds(), layout);
    grid_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    grid_->setBackgroundColor(ui::Color::whiteColor());
    // It opens on the newest photo, and keeps it in view as the screen takes its size under the bar.
    grid_->setKeepsLastItemInView(true);
    grid_->registerCell(kGridCellIdentifier, [] { return std::make_shared<AssetGridCell>(); });
    // The controller is both the grid's data source and its delegate, and is handed over as weak
    // pointers.
    auto self = std::static_pointer_cast<AssetGridController>(shared_from_this());
    grid_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    grid_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    view()->addSubview(grid_);
    // Assets are listed once, oldest first, when the view loads; later changes to the folder do
    // not reach this grid.
    assets_ = album_->assets(filter_);
    grid_->reloadData();
    // Scrolls without animation to the last item, the newest photo. This is skipped for an empty
    // album, where the index would be -1.
    if (!assets_.empty())
        grid_->scrollToItemAtIndexPath({0, int(assets_.size()) - 1}, ui::CollectionViewScrollPosition::Bottom,
                                       false);
}

std::shared_ptr<ui::CollectionViewCell> AssetGridController::cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& path) {
    auto cell = std::static_pointer_cast<AssetGridCell>(
        view.dequeueReusableCellWithReuseIdentifier(kGridCellIdentifier, path));
    // The index comes from the grid, which asks only for items below numberOfItemsInSection, that
    // is assets_.size().
    cell->setAsset(assets_[std::size_t(path.item())]);
    return cell;
}

void AssetGridController::didSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) {
    // Deselected at once so the cell does not stay highlighted. The pick goes through the picker,
    // which may push the edit step.
    view.deselectItemAtIndexPath(path, false);
    if (auto picker = pickerOf(*this)) picker->pickAsset(assets_[std::size_t(path.item())]);
}

// --- CameraViewController ---------------------------------------------------------------------------

std::shared_ptr<ImagePickerController> CameraViewController::picker() const {
    return pickerOf(*this);
}

// A sheet still showing when the viewfinder goes is dismissed without animation, so it does not
// outlive the screen it answers.
CameraViewController::~CameraViewController() {
    closeSheet();
}

void CameraViewController::closeSheet() {
    // Only a sheet still visible is dismissed. The cancel index makes its completion hear nothing,
    // so takeFile does not run.
    if (auto sheet = sheet_.lock(); sheet && sheet->isVisible())
        sheet->dismissWithClickedButtonIndex(FieldSheet::kCancelIndex, false);
}

void CameraViewController::viewWillDisappear(bool) {
    closeSheet();
}

void CameraViewController::viewDidLoad() {
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(ui::Color::blackColor());
    // The notice fills the view above the bottom bar and wraps onto as many lines as it needs.
    notice_ =
        std::make_shared<ui::Label>(ui::Rect{20, 0, bounds.width() - 40, bounds.height() - kBottomBarHeight});
    notice_->setFont(ui::Font(15));
    notice_->setTextColor(ui::Color::white(0.8));
    notice_->setTextAlignment(ui::TextAlignment::Center);
    notice_->setNumberOfLines(0);
    notice_->setText(kHint);
    view()->addSubview(notice_);

    auto bar = std::make_shared<ui::View>(
        ui::Rect{0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight});
    bar->setBackgroundColor(ui::Color::white(0.1));
    // The bar stays full width and pinned to the bottom when the view is resized.
    bar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    auto self = shared_from_this();
    bar->addSubview(barButton(QStringLiteral("取消"), {10, 28, 64, 40}, [weak = std::weak_ptr(self)] {
        if (auto screen = weak.lock())
            if (auto p = pickerOf(*screen)) p->cancel();
    }));
    // The shutter is a 66-point circle (corner radius half its side), centred in the bar.
    shutter_ = std::make_shared<ui::Button>(ui::Rect{(bounds.width() - 66) / 2, 15, 66, 66});
    shutter_->setBackgroundColor(ui::Color::whiteColor());
    shutter_->layer().setCornerRadius(33);
    shutter_->layer().setBorderWidth(4);
    shutter_->layer().setBorderColor(ui::Color::white(0.6));
    shutter_->setAccessibilityLabel(QStringLiteral("拍照"));
    shutter_->addTarget(
        [action = onScreen(self, &CameraViewController::openSheet)](ui::Control&) { action(); },
        ui::ControlEventTouchUpInside);
    bar->addSubview(shutter_);
    view()->addSubview(bar);
}

void CameraViewController::viewDidAppear(bool) {
    // The authorization check and the automatic sheet run only on the first appearance, not each
    // time the screen comes back into view.
    if (appeared_) return;
    appeared_ = true;
    AuthorizationStatus status = ImagePickerController::cameraAuthorizationStatus();
    // A status never asked is granted here and stored, so later pickers and the next appearance
    // see Authorized.
    if (status == AuthorizationStatus::NotDetermined) {
        status = AuthorizationStatus::Authorized;
        ImagePickerController::setCameraAuthorizationStatus(status);
    }
    // For any status other than Authorized the shutter is disabled, which also makes openSheet
    // refuse, and the notice explains why.
    if (status != AuthorizationStatus::Authorized) {
        notice_->setText(kNoAccess);
        shutter_->setEnabled(false);
        return;
    }
    openSheet();
}

void CameraViewController::openSheet() {
    // At most one sheet at a time, and none at all while the shutter is disabled.
    if (auto shown = sheet_.lock(); (shown && shown->isVisible()) || !shutter_->isEnabled()) return;
    QString offered = lastTakenPath();
    // If nothing has been taken yet in this run, the newest saved photo (the last of the
    // oldest-first listing) is offered; with none, the field starts empty.
    if (offered.isEmpty()) {
        const auto saved = PhotoLibrary::savedPhotosGroup()->assets(AssetsFilter::AllPhotos);
        if (!saved.empty()) offered = saved.back()->path();
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto sheet = std::make_shared<FieldSheet>(
        FieldSheet::Look{QStringLiteral("拍照"), QStringLiteral("相机拍下的是这个图片文件："),
                         QStringLiteral("图片文件的路径"), QStringLiteral("取消"), QStringLiteral("拍照"),
                         ui::Color::white(0.25), kNoPath},
        offered, [weak](const std::optional<QString>& path) {
            auto self = weak.lock();
            if (self && path) static_cast<CameraViewController&>(*self).takeFile(*path);
        });
    // Kept only weakly, since the toolkit holds the sheet while it shows.
    sheet_ = sheet;
    // Falls back to the key window when the view is not yet in a window.
    sheet->showIn(view()->window() ? view()->window() : ui::Window::keyWindow());
}

void CameraViewController::takeFile(const QString& path) {
    // The file is read at full size with its orientation kept; a missing or non-image path gives a
    // null image.
    const ui::Image shot = PhotoLibrary::imageWithContentsOfFile(path);
    if (shot.isNull()) {
        notice_->setText(kUnreadable.arg(path));
        return;
    }
    // Remembered only after a successful read, so the next sheet offers a path that is known to
    // load.
    lastTakenPath() = path;
    notice_->setText(kHint);
    // The shot then follows the same path as a library pick: the edit step, or straight to the
    // delegate.
    if (auto p = picker()) p->takePicture(shot);
}

// --- ImageEditController ----------------------------------------------------------------------------

ImageEditController::ImageEditController(ui::Image original, QUrl reference)
    : original_(std::move(original)),
      upright_(ui::uprightPixels(original_.pixels(), original_.orientation())),
      reference_(std::move(reference)) {}

std::shared_ptr<ImagePickerController> ImageEditController::picker() const {
    return pickerOf(*this);
}

void ImageEditController::viewDidLoad() {
    const ui::Rect bounds = view()->bounds();
    const double side = bounds.width();
    // The crop square spans the view's full width and is centred vertically: a 320×568 view gives
    // side 320 and top floor(248 / 2) = 124.
    const double top = std::floor((bounds.height() - side) / 2);
    view()->setBackgroundColor(ui::Color::blackColor());
    view()->setClipsToBounds(true);

    // The square is the scroll view: the picture fills it and may be moved under it; what lies
    // outside shows dimmed.
    scroll_ = std::make_shared<ui::ScrollView>(ui::Rect{0, top, side, side});
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setAlwaysBounceHorizontal(true);
    scroll_->setAlwaysBounceVertical(true);
    // Clamped to at least 1 so that a null upright picture does not divide by zero.
    const double w = std::max(1, upright_.width()), h = std::max(1, upright_.height());
    // Scaled so that the short side exactly fills the square. A 3000×2000 picture in a 320-point
    // square gets scale 0.16, is shown at 480×320, and can move only sideways.
    shownScale_ = side / std::min(w, h);
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w * shownScale_, h * shownScale_});
    picture->setImage(ui::Image::fromQImage(upright_));
    scroll_->addSubview(picture);
    scroll_->setContentSize({w * shownScale_, h * shownScale_});
    // Opens centred: in that example the offset is ((480 − 320) / 2, 0) = (80, 0).
    scroll_->setContentOffset({(w * shownScale_ - side) / 2, (h * shownScale_ - side) / 2});
    view()->addSubview(scroll_);

    // Shades cover only the areas above and below the square; the sides need none, because the
    // square spans the full width.
    for (const ui::Rect& dim :
         {ui::Rect{0, 0, side, top}, ui::Rect{0, top + side, side, bounds.height() - top - side}}) {
        auto shade = std::make_shared<ui::View>(dim);
        shade->setBackgroundColor(ui::Color::blackColor().withAlpha(0.6));
        // Shade and frame let touches through, so dragging anywhere over the square moves the
        // scroll view beneath.
        shade->setUserInteractionEnabled(false);
        view()->addSubview(shade);
    }
    auto frame = std::make_shared<ui::View>(ui::Rect{0, top, side, side});
    frame->layer().setBorderWidth(1);
    frame->layer().setBorderColor(ui::Color::white(1, 0.7));
    frame->setUserInteractionEnabled(false);
    view()->addSubview(frame);

    auto title = std::make_shared<ui::Label>(ui::Rect{0, 24, side, 24});
    title->setText(kTitle);
    title->setFont(ui::Font(17));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(title);

    auto self = shared_from_this();
    const double barTop = bounds.height() - 60;
    view()->addSubview(
        barButton(kCancelTitle, {10, barTop, 64, 44}, onScreen(self, &ImageEditController::cancel)));
    view()->addSubview(
        barButton(kChooseTitle, {side - 74, barTop, 64, 44}, onScreen(self, &ImageEditController::choose)));
}

QRectF ImageEditController::cropRect() const {
    // Before the view has loaded there is no scroll view, and the crop falls back to the top-left
    // square.
    const double side = scroll_ ? scroll_->bounds().width() : 0;
    const ui::Point offset = scroll_ ? scroll_->contentOffset() : ui::Point{};
    const double w = upright_.width(), h = upright_.height();
    const double pixels = std::min(w, h);
    // The offset in points divided by the scale gives pixels, clamped so the square stays inside
    // the picture even while the view bounces past an edge. In the example, 80 / 0.16 = 500, which
    // lies within 0..1000, so the crop is (500, 0, 2000, 2000).
    const double x = std::clamp(offset.x / shownScale_, 0.0, w - pixels);
    const double y = std::clamp(offset.y / shownScale_, 0.0, h - pixels);
    // The origin is rounded to whole pixels, so toRect below cuts exactly this square.
    return side > 0 ? QRectF(std::round(x), std::round(y), pixels, pixels) : QRectF(0, 0, pixels, pixels);
}

void ImageEditController::choose() {
    MediaInfo info;
    info.originalImage = original_;
    info.cropRect = cropRect();
    // The edited image is cut from the upright pixels, so it is upright whatever the original's
    // orientation; the original is handed over unchanged.
    info.editedImage = ui::Image::fromQImage(upright_.copy(info.cropRect.toRect()));
    info.referenceURL = reference_;
    if (auto p = picker()) p->finishPicking(info);
}

void ImageEditController::cancel() {
    // Goes back to the grid or camera screen the pick came from; neither the picker nor the
    // delegate hears of it.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

}  // namespace kits
