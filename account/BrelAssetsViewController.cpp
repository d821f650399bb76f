/*
 * Shows one album as a grid and ties it to the picker's shared selection. The picker is found by
 * casting the navigation controller to BrelAssetsPicking, so outside a picker every selection
 * query answers false or zero. The first appearance loads the assets and scrolls to the last one,
 * and later appearances reload the grid. The select button toggles an asset through
 * didSelectImageWithImageAsset, while tapping a cell pushes a TaviPhotoBrowser over the same list,
 * whose selection callbacks use the same checks. Assets count as one selection by file name, not
 * by pointer.
 */
#include "account/BrelAssetsViewController.h"

#include "frame/Style.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The grid's footer: the album's counts.
class AssetsFooter : public ui::CollectionReusableView {
  public:
    AssetsFooter() {
        label_ = std::make_shared<ui::Label>();
        label_->setFont(Style::kGridFooterFont);
        label_->setTextColor(Style::kSecondaryTextSystem);
        label_->setTextAlignment(ui::TextAlignment::Center);
        label_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        addSubview(label_);
    }
    void setText(const QString& text) {
        // The footer is made without a frame, so the label is sized to the bounds each time text
        // is set.
        label_->setFrame(bounds());
        label_->setText(text);
    }

  private:
    std::shared_ptr<ui::Label> label_;
};

}  // namespace

BrelAssetsViewController::BrelAssetsViewController() {
    // The content starts below the bars, not under them.
    setEdgesForExtendedLayout(ui::RectEdgeNone);
}

std::shared_ptr<BrelAssetsPicking> BrelAssetsViewController::picker() const {
    // This is null when the grid is not in a picker's stack.
    return std::dynamic_pointer_cast<BrelAssetsPicking>(navigationController());
}

bool BrelAssetsViewController::sameFileName(const kits::AssetPtr& a, const kits::AssetPtr& b) {
    // A representation is named after its file: different files need not be read to tell them apart.
    if (!a || !b || QFileInfo(a->path()).fileName() != QFileInfo(b->path()).fileName()) return false;
    const auto first = a->defaultRepresentation();
    // b's representation is read only when a has one.
    const auto second = first ? b->defaultRepresentation() : std::nullopt;
    // Two distinct asset objects therefore count as the same selection when both the path's file
    // name and the representation's filename agree.
    return first && second && first->filename == second->filename;
}

void BrelAssetsViewController::viewDidLoad() {
    view()->setBackgroundColor(Style::kSurface);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(kDoneTitle, ui::BarButtonItemStyle::Done, [weak] {
            if (auto self = std::static_pointer_cast<BrelAssetsViewController>(weak.lock()))
                self->finishPickingAssets();
        }));

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setItemSize({kItemSide, kItemSide});
    layout->setSectionInset({kTopInset, 0, 0, 0});
    layout->setMinimumInteritemSpacing(kSpacing);
    layout->setMinimumLineSpacing(kSpacing);
    // A grid: the photos of a last line that is not full stand in the columns above.
    layout->setLineAlignment(ui::CollectionViewFlowLayout::LineAlignment::Leading);
    layout->setFooterReferenceSize({0, kFooterHeight});
    collectionView_ = std::make_shared<ui::CollectionView>(view()->bounds(), layout);
    collectionView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    collectionView_->setBackgroundColor(Style::kSurface);
    collectionView_->setAllowsMultipleSelection(true);
    // It opens on the newest photo, and keeps it in view as the screen takes its size under the bar.
    collectionView_->setKeepsLastItemInView(true);
    collectionView_->registerCell(kCellIdentifier, [] { return std::make_shared<BrelAssetsViewCell>(); });
    collectionView_->registerSupplementaryView(ui::CollectionElementKind::SectionFooter, kFooterIdentifier,
                                               [] { return std::make_shared<AssetsFooter>(); });
    // shared_from_this needs the grid to be owned by a shared_ptr before its view loads. The weak
    // pointers keep the collection view from owning its data source and delegate.
    auto self = std::static_pointer_cast<BrelAssetsViewController>(shared_from_this());
    collectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    view()->addSubview(collectionView_);
}

void BrelAssetsViewController::viewWillAppear(bool) {
    if (!appeared_) {
        appeared_ = true;
        setupAssets();
        return;
    }
    // Marks changed in the browser show when the grid comes back.
    collectionView_->reloadData();
}

void BrelAssetsViewController::setupAssets() {
    // Without an album, the title and the grid stay empty.
    if (!assetsGroup_) return;
    setTitle(assetsGroup_->name());
    assets_.clear();
    numberOfPhotos_ = numberOfVideos_ = 0;
    const auto owner = picker();
    // The picker's filter applies here, or all assets when the grid is not in a picker.
    for (const kits::AssetPtr& asset :
         assetsGroup_->assets(owner ? owner->assetsFilter() : kits::AssetsFilter::AllAssets)) {
        assets_.push_back(asset);
        // Assets of any other type are listed but counted as neither photos nor videos.
        if (asset->type() == kits::AssetType::Photo) ++numberOfPhotos_;
        if (asset->type() == kits::AssetType::Video) ++numberOfVideos_;
    }
    // An empty album is neither reloaded nor scrolled, which also avoids scrolling to item −1.
    if (assets_.empty()) return;
    collectionView_->reloadData();
    // The grid scrolls to the last item of section 0: with 120 assets that is item 119.
    collectionView_->scrollToItemAtIndexPath({0, int(assets_.size()) - 1},
                                             ui::CollectionViewScrollPosition::Bottom, true);
}

bool BrelAssetsViewController::checkIfContainsAsset(const kits::AssetPtr& asset) const {
    const auto owner = picker();
    if (!owner) return false;
    const auto& selected = owner->selectedAssets();
    return std::any_of(selected.begin(), selected.end(),
                       [&](const kits::AssetPtr& s) { return sameFileName(s, asset); });
}

bool BrelAssetsViewController::didSelectImageWithImageAsset(const kits::AssetPtr& asset) {
    const auto owner = picker();
    if (!owner) return false;
    const bool selected = checkIfContainsAsset(asset);
    auto& selection = owner->selectedAssets();
    // At the maximum only deselecting passes: with a maximum of 9 and 9 selected, a new asset
    // returns false and the selection stays as it is, while a selected asset is still removed.
    if (qint64(selection.size()) >= owner->maximumNumberOfSelection() && !selected) return false;
    if (selected) {
        // Every entry with the same file name is removed, so duplicates go together.
        selection.erase(std::remove_if(selection.begin(), selection.end(),
                                       [&](const kits::AssetPtr& s) { return sameFileName(s, asset); }),
                        selection.end());
    } else {
        selection.push_back(asset);
    }
    // The title is built from the whole selection, which can span albums.
    setTitleWithSelectedIndexPaths(selection);
    return true;
}

void BrelAssetsViewController::setTitleWithSelectedIndexPaths(const std::vector<kits::AssetPtr>& selected) {
    if (selected.empty()) {
        setTitle(assetsGroup_ ? assetsGroup_->name() : QString());
        return;
    }
    bool photos = false, videos = false;
    for (const kits::AssetPtr& asset : selected) {
        photos = photos || asset->type() == kits::AssetType::Photo;
        videos = videos || asset->type() == kits::AssetType::Video;
        // The scan stops as soon as both kinds are found.
        if (photos && videos) break;
    }
    const int n = int(selected.size());
    QString format;
    // One photo reads "1 Photo Selected", three videos "3 Videos Selected", and two photos with a
    // video "3 Items Selected". Other types count toward n but toward neither kind, so a selection
    // of only other types reads as photos.
    if (photos && videos)
        format = QStringLiteral("%1 Items Selected");
    else if (videos)
        format = n > 1 ? QStringLiteral("%1 Videos Selected") : QStringLiteral("%1 Video Selected");
    else
        format = n > 1 ? QStringLiteral("%1 Photos Selected") : QStringLiteral("%1 Photo Selected");
    setTitle(format.arg(n));
}

void BrelAssetsViewController::pushImageDetailPickerControllerWithAsset(const kits::AssetPtr& asset) {
    // The lookup compares pointers, so an asset that is not in this grid's list opens nothing.
    const auto it = std::find(assets_.begin(), assets_.end(), asset);
    if (it == assets_.end()) return;
    auto browser = std::make_shared<TaviPhotoBrowser>(std::weak_ptr<TaviPhotoBrowserDelegate>(
        std::static_pointer_cast<BrelAssetsViewController>(shared_from_this())));
    // The browser opens on the tapped asset's index, which the browser callbacks map back through
    // assetAt.
    browser->setCurrentPhotoIndex(unsigned(it - assets_.begin()));
    browser->setDisplayActionButton(false);
    browser->setEnableSwipeToDismiss(false);
    browser->setDisplaySelectionButtons(true);
    // Without a navigation controller, the browser is made and then dropped.
    if (auto navigation = navigationController()) navigation->pushViewController(browser, true);
}

void BrelAssetsViewController::finishPickingAssets() {
    if (const auto owner = picker()) owner->finishPicking();
}

std::shared_ptr<ui::CollectionViewCell> BrelAssetsViewController::cellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& path) {
    auto cell = std::static_pointer_cast<BrelAssetsViewCell>(
        view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path));
    // The delegate is set on every dequeue, before bind, because bind asks it for the selection
    // state.
    cell->setDelegate(std::weak_ptr<BrelAssetsViewCellDelegate>(
        std::static_pointer_cast<BrelAssetsViewController>(shared_from_this())));
    cell->bind(assets_[std::size_t(path.item())]);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> BrelAssetsViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& view, ui::CollectionElementKind kind, const ui::IndexPath& path) {
    auto footer = std::static_pointer_cast<AssetsFooter>(
        view.dequeueReusableSupplementaryView(kind, kFooterIdentifier, path));
    // Every footer shows the whole album's counts.
    footer->setText(footerText());
    return footer;
}

QString BrelAssetsViewController::footerText() const {
    // 12 photos and no videos give "12 张照片", both kinds give "12 张照片、3 个视频", and an empty album
    // reads "0 张照片".
    if (numberOfVideos_ == 0) return QStringLiteral("%1 张照片").arg(numberOfPhotos_);
    if (numberOfPhotos_ == 0) return QStringLiteral("%1 个视频").arg(numberOfVideos_);
    return QStringLiteral("%1 张照片、%2 个视频").arg(numberOfPhotos_).arg(numberOfVideos_);
}

void BrelAssetsViewController::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path) {
    pushImageDetailPickerControllerWithAsset(assets_[std::size_t(path.item())]);
}

// With multiple selection on, a second tap on a cell deselects it; both cases are handled alike,
// so every tap opens the browser.
void BrelAssetsViewController::didDeselectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& path) {
    pushImageDetailPickerControllerWithAsset(assets_[std::size_t(path.item())]);
}

const kits::AssetPtr* BrelAssetsViewController::assetAt(unsigned index) const {
    // An index out of range gives null, and each browser callback then answers null or false.
    return index < assets_.size() ? &assets_[index] : nullptr;
}

TaviPhotoPtr BrelAssetsViewController::photoAtIndex(TaviPhotoBrowser&, unsigned index) {
    const kits::AssetPtr* asset = assetAt(index);
    if (!asset) return nullptr;
    auto photo = TaviPhoto::photoWithURL((*asset)->url());
    photo->setCaption(QStringLiteral(" "));
    return photo;
}

qint64 BrelAssetsViewController::numberOfPhotosSelectedInPhotoBrowser(TaviPhotoBrowser&) {
    const auto owner = picker();
    // The count is taken from the picker's whole selection, across albums.
    return owner ? qint64(owner->selectedAssets().size()) : 0;
}

bool BrelAssetsViewController::isPhotoSelectedAtIndex(TaviPhotoBrowser&, unsigned index) {
    const kits::AssetPtr* asset = assetAt(index);
    return asset && checkIfContainsAsset(*asset);
}

// The browser's bool is ignored: the call toggles the asset, and the result says whether the
// selection changed.
bool BrelAssetsViewController::photoAtIndexSelectedChanged(TaviPhotoBrowser&, unsigned index, bool) {
    const kits::AssetPtr* asset = assetAt(index);
    return asset && didSelectImageWithImageAsset(*asset);
}
