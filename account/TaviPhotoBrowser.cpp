/*
 * A paging photo viewer whose delegate supplies the count, each photo and, optionally, its
 * selection. performLayout reads the count afresh, drops every page and sizes the content;
 * jumpToPageAtIndex and scrollViewDidScroll then move current_ and call tilePages and
 * updateNavigation. tilePages keeps only the current page and its neighbours built, each with a
 * picture and, when selection buttons are shown, a select button. The done button and the select
 * buttons hold the browser weakly, so a tap after it has gone does nothing. Each photo loads its
 * image once and keeps it.
 */
#include "account/TaviPhotoBrowser.h"

#include "frame/Style.h"
#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cmath>

namespace {
// Where a page's select button stands: below the bars, in from the right edge.
constexpr double kSelectButtonMargin = 12;
// The top band the select button keeps clear of, beneath which its margin starts.
constexpr double kBarsHeight = 64;
}  // namespace

void TaviPhoto::loadUnderlyingImage(std::function<void(const ui::Image&)> done) {
    // A photo that isn't a local file gets an empty image, so `done` still runs at once.
    if (!image_ && !url_.isLocalFile()) image_ = ui::Image();
    // A kept image answers at once, without a new request.
    if (image_) {
        if (done) done(*image_);
        return;
    }
    // The request is this photo's own: its answer never comes once the photo has gone.
    loading_ = kits::PhotoLibrary::requestUprightImage(
        url_.toLocalFile(), kits::PhotoLibrary::kFullScreenLongSide, kits::PhotoLibrary::kFullScreenShortSide,
        [this, done = std::move(done)](const kits::LibraryPicture& picture) {
            // The image is kept before `done` runs, so later calls answer without a request.
            image_ = picture.image;
            if (done) done(*image_);
        });
}

TaviPhotoBrowser::TaviPhotoBrowser(std::weak_ptr<TaviPhotoBrowserDelegate> delegate)
    : delegate_(std::move(delegate)) {}

// Before the view has loaded, only the index is kept; performLayout jumps to it later.
void TaviPhotoBrowser::setCurrentPhotoIndex(unsigned index) {
    current_ = index;
    if (isViewLoaded()) jumpToPageAtIndex(index, false);
}

void TaviPhotoBrowser::viewDidLoad() {
    view()->setBackgroundColor(Style::kPhotoBackdrop);
    view()->setClipsToBounds(true);
    // The pager fills the view and resizes with it; each page is one pager width.
    pagingScrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
    pagingScrollView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    pagingScrollView_->setPagingEnabled(true);
    pagingScrollView_->setShowsHorizontalScrollIndicator(false);
    pagingScrollView_->setShowsVerticalScrollIndicator(false);
    pagingScrollView_->setBackgroundColor(Style::kPhotoBackdrop);
    view()->addSubview(pagingScrollView_);
    performLayout();
    // shared_from_this requires the browser to be held by a std::shared_ptr by this point.
    pagingScrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(
        std::static_pointer_cast<TaviPhotoBrowser>(shared_from_this())));
}

void TaviPhotoBrowser::viewWillAppear(bool) {
    updateNavigation();
}

void TaviPhotoBrowser::performLayout() {
    auto delegate = delegate_.lock();
    // With no delegate the count is 0.
    count_ = delegate ? delegate->numberOfPhotosInPhotoBrowser(*this) : 0;
    // The index is clamped: 7 with 5 photos becomes 4. With no photos it stays as it is.
    if (count_ > 0) current_ = std::min(current_, count_ - 1);
    // Every page is dropped, so the jump below rebuilds pages for the fresh count.
    for (auto& [index, page] : pages_) page.view->removeFromSuperview();
    pages_.clear();
    const ui::Rect b = pagingScrollView_->bounds();
    // A 320-wide pager with 5 photos gets 1600 points of content.
    pagingScrollView_->setContentSize({b.width() * count_, b.height()});

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The action holds the browser weakly, so the button doesn't keep it alive.
    doneButton_ = ui::BarButtonItem::withTitle(kDoneTitle, ui::BarButtonItemStyle::Plain, [weak] {
        if (auto self = std::static_pointer_cast<TaviPhotoBrowser>(weak.lock()))
            self->finishSelectButtonPressed();
    });
    navigationItem().setRightBarButtonItem(doneButton_);
    jumpToPageAtIndex(current_, false);
    updateNavigation();
}

ui::Rect TaviPhotoBrowser::frameForPage(unsigned index) const {
    const ui::Rect b = pagingScrollView_->bounds();
    // Page i starts i widths in: page 2 of a 320-wide pager stands at x 640.
    return {b.width() * index, 0, b.width(), b.height()};
}

void TaviPhotoBrowser::jumpToPageAtIndex(unsigned index, bool animated) {
    // Does nothing until viewDidLoad has made the pager.
    if (!pagingScrollView_) return;
    if (count_ > 0) index = std::min(index, count_ - 1);
    current_ = index;
    pagingScrollView_->setContentOffset({frameForPage(index).x(), 0}, animated);
    tilePages();
    updateNavigation();
}

TaviPhotoBrowser::Page TaviPhotoBrowser::makePage(unsigned index) {
    Page page;
    page.view = std::make_shared<ui::View>(frameForPage(index));
    page.view->setBackgroundColor(Style::kPhotoBackdrop);
    page.picture = std::make_shared<ui::ImageView>(page.view->bounds());
    page.picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    page.view->addSubview(page.picture);
    // With no delegate or no photo, the page keeps an empty picture.
    if (auto delegate = delegate_.lock()) page.photo = delegate->photoAtIndex(*this, index);
    if (page.photo)
        page.photo->loadUnderlyingImage(
            [weak = std::weak_ptr<ui::ImageView>(page.picture)](const ui::Image& image) {
                if (auto shown = weak.lock()) shown->setImage(image);
            });

    if (displaySelectionButtons_) {
        const ui::Image normal = ui::Image::named(kUnselectedImage);
        const ui::Image selected = ui::Image::named(kSelectedImage);
        // Without the unselected image, the button falls back to 30 × 30.
        const ui::Size size = normal.isNull() ? ui::Size{30, 30} : normal.size();
        // A 320-wide page with a 30-wide image puts the button at x 320 − 30 − 12 = 278, y 64 + 12
        // = 76.
        page.selectButton = std::make_shared<ui::Button>(
            ui::Rect{page.view->bounds().width() - size.width - kSelectButtonMargin,
                     kBarsHeight + kSelectButtonMargin, size.width, size.height});
        page.selectButton->setImage(normal, ui::ControlStateNormal);
        page.selectButton->setImage(selected, ui::ControlStateSelected);
        page.selectButton->setAdjustsImageWhenHighlighted(false);
        page.selectButton->setSelected(photoIsSelectedAtIndex(index));
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        page.selectButton->addTarget(
            [weak, index](ui::Control&) {
                if (auto self = std::static_pointer_cast<TaviPhotoBrowser>(weak.lock()))
                    self->selectedButtonTapped(index);
            },
            ui::ControlEventTouchUpInside);
        page.view->addSubview(page.selectButton);
    }
    return page;
}

void TaviPhotoBrowser::tilePages() {
    if (!pagingScrollView_ || count_ == 0) return;
    // The window is current_ and its neighbours, clipped to the ends: with 5 photos, current 0
    // keeps 0–1 and current 4 keeps 3–4.
    const unsigned first = current_ == 0 ? 0 : current_ - 1;
    const unsigned last = std::min(count_ - 1, current_ + 1);
    for (auto it = pages_.begin(); it != pages_.end();) {
        // Pages outside the window leave the pager and are freed.
        if (it->first < first || it->first > last) {
            it->second.view->removeFromSuperview();
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    for (unsigned index = first; index <= last; ++index) {
        // Pages already built are kept, so their images aren't loaded again.
        if (pages_.count(index)) continue;
        Page page = makePage(index);
        pagingScrollView_->addSubview(page.view);
        pages_.emplace(index, std::move(page));
    }
}

std::shared_ptr<ui::Button> TaviPhotoBrowser::selectButtonAtIndex(unsigned index) const {
    const auto it = pages_.find(index);
    // Null for a page outside the built window or one made without selection buttons.
    return it == pages_.end() ? nullptr : it->second.selectButton;
}

ui::Image TaviPhotoBrowser::pictureAtIndex(unsigned index) const {
    const auto it = pages_.find(index);
    // An empty image for a page that isn't built or whose image hasn't arrived yet.
    return it == pages_.end() ? ui::Image() : it->second.picture->image();
}

void TaviPhotoBrowser::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.bounds().width();
    if (width <= 0 || count_ == 0) return;
    // Rounds to the nearest page: offset 500 on a 320 width gives 1.56, so page 2. Past halfway
    // the page already counts as changed.
    const double position = std::round(scrollView.contentOffset().x / width);
    const unsigned index = unsigned(std::clamp(position, 0.0, double(count_ - 1)));
    // Repeated reports on the same page do nothing.
    if (index == current_) return;
    current_ = index;
    tilePages();
    updateNavigation();
}

void TaviPhotoBrowser::finishSelectButtonPressed() {
    if (auto delegate = delegate_.lock()) delegate->photoBrowserDidFinishSelectImageWithBrowser(*this);
}

bool TaviPhotoBrowser::photoIsSelectedAtIndex(unsigned index) {
    auto delegate = delegate_.lock();
    // Unless selection buttons are shown and the delegate keeps selection, every photo reads as
    // unselected.
    if (!displaySelectionButtons_ || !delegate || !delegate->keepsSelection()) return false;
    return delegate->isPhotoSelectedAtIndex(*this, index);
}

bool TaviPhotoBrowser::setPhotoSelected(bool selected, unsigned index) {
    auto delegate = delegate_.lock();
    if (!displaySelectionButtons_ || !delegate || !delegate->keepsSelection()) return false;
    // The delegate may refuse the change; the title then stays as it was.
    if (!delegate->photoAtIndexSelectedChanged(*this, index, selected)) return false;
    updateRightBarItemTitle();
    return true;
}

void TaviPhotoBrowser::selectedButtonTapped(unsigned index) {
    const auto button = selectButtonAtIndex(index);
    if (!button) return;
    const bool current = button->isSelected();
    // The button flips only once the delegate has accepted.
    if (setPhotoSelected(current, index)) button->setSelected(!current);
}

void TaviPhotoBrowser::updateNavigation() {
    // The third of 5 photos shows "3/5"; a single photo, or none, shows no title.
    setTitle(count_ > 1 ? QStringLiteral("%1/%2").arg(current_ + 1).arg(count_) : QString());
    updateRightBarItemTitle();
}

void TaviPhotoBrowser::updateRightBarItemTitle() {
    // Until performLayout has made the done button, there is nothing to retitle.
    if (!doneButton_) return;
    auto delegate = delegate_.lock();
    const qint64 selected = delegate && delegate->countsSelectedPhotos()
                                ? delegate->numberOfPhotosSelectedInPhotoBrowser(*this)
                                : 0;
    // A count shows only if the delegate counts selections and at least one is selected: 2 gives
    // the done title followed by "(2)".
    doneButton_->setTitle(selected >= 1 ? QStringLiteral("%1(%2)").arg(kDoneTitle).arg(selected)
                                        : kDoneTitle);
}

void TaviPhotoBrowser::backButtonClicked() {
    // Outside a navigation stack the back button does nothing.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
