// The full-screen photo browser: the photos its delegate gives, one a page, paged sideways, titled
// with the position ("3/12"). In selection mode each page carries a select button that asks the
// delegate to change the photo's selection, and the right bar button "完成" shows how many are
// selected ("完成(2)") and tells the delegate the user is done. Made anew for each opening and pushed
// onto a navigation stack, which owns it; main thread only.
#pragma once

#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class TaviPhotoBrowser;

// One photo of the browser, loaded from its address in the background when it is first shown.
class TaviPhoto {
  public:
    static std::shared_ptr<TaviPhoto> photoWithURL(const QUrl& url) {
        return std::make_shared<TaviPhoto>(url);
    }
    explicit TaviPhoto(QUrl url) : url_(std::move(url)) {}

    QUrl url() const { return url_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }
    // The picture upright, fitted to the screen, once loaded; null before, and when the address
    // cannot be read.
    ui::Image underlyingImage() const { return image_.value_or(ui::Image()); }
    bool isLoaded() const { return image_.has_value(); }
    // Loads the picture on the global queue (from a local file; any other address gives none) and
    // hands it to `done` on the main thread, at once when it was loaded before. Nothing is heard once
    // the photo has gone.
    void loadUnderlyingImage(std::function<void(const ui::Image&)> done);

  private:
    QUrl url_;
    QString caption_;
    std::optional<ui::Image> image_;
    kits::PictureRequestPtr loading_;
};
using TaviPhotoPtr = std::shared_ptr<TaviPhoto>;

class TaviPhotoBrowserDelegate {
  public:
    virtual ~TaviPhotoBrowserDelegate() = default;
    virtual unsigned numberOfPhotosInPhotoBrowser(TaviPhotoBrowser&) = 0;
    virtual TaviPhotoPtr photoAtIndex(TaviPhotoBrowser&, unsigned index) = 0;
    // Whether the delegate counts selected photos; the count itself.
    virtual bool countsSelectedPhotos() const { return false; }
    virtual qint64 numberOfPhotosSelectedInPhotoBrowser(TaviPhotoBrowser&) { return 0; }
    // Whether the delegate keeps the selection: what a page's select button asks of it.
    virtual bool keepsSelection() const { return false; }
    virtual bool isPhotoSelectedAtIndex(TaviPhotoBrowser&, unsigned /*index*/) { return false; }
    // Whether the change was made.
    virtual bool photoAtIndexSelectedChanged(TaviPhotoBrowser&, unsigned /*index*/, bool /*selected*/) {
        return false;
    }
    virtual void photoBrowserDidFinishSelectImageWithBrowser(TaviPhotoBrowser&) {}
};

class TaviPhotoBrowser : public ui::ViewController, public ui::ScrollViewDelegate {
  public:
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kUnselectedImage = QStringLiteral("photo_unselect_img.png");
    static inline const QString kSelectedImage = QStringLiteral("photo_select_img.png");

    explicit TaviPhotoBrowser(std::weak_ptr<TaviPhotoBrowserDelegate> delegate);

    unsigned currentPhotoIndex() const { return current_; }
    void setCurrentPhotoIndex(unsigned index);
    bool displayActionButton() const { return displayActionButton_; }
    void setDisplayActionButton(bool on) { displayActionButton_ = on; }
    bool enableSwipeToDismiss() const { return enableSwipeToDismiss_; }
    void setEnableSwipeToDismiss(bool on) { enableSwipeToDismiss_ = on; }
    bool displaySelectionButtons() const { return displaySelectionButtons_; }
    void setDisplaySelectionButtons(bool on) { displaySelectionButtons_ = on; }

    unsigned numberOfPhotos() const { return count_; }
    const std::shared_ptr<ui::BarButtonItem>& doneButton() const { return doneButton_; }
    // The select button of a page shown now, or null.
    std::shared_ptr<ui::Button> selectButtonAtIndex(unsigned index) const;
    // The picture a page shown now shows: null while it loads, or when there is no such page.
    ui::Image pictureAtIndex(unsigned index) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Lays the pages out again for the delegate's photos and puts the done button up.
    void performLayout();
    void finishSelectButtonPressed();
    bool photoIsSelectedAtIndex(unsigned index);
    bool setPhotoSelected(bool selected, unsigned index);
    // A page's select button: hands its state to setPhotoSelected and flips only when the change was
    // made.
    void selectedButtonTapped(unsigned index);
    void updateNavigation();
    void updateRightBarItemTitle();
    void backButtonClicked();
    // Shows the page at the index, as a swipe would.
    void jumpToPageAtIndex(unsigned index, bool animated);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  private:
    struct Page {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Button> selectButton;
        std::shared_ptr<ui::ImageView> picture;
        TaviPhotoPtr photo;  // its picture shows once loaded; a page let go of stops the loading
    };
    void tilePages();
    Page makePage(unsigned index);
    ui::Rect frameForPage(unsigned index) const;

    std::weak_ptr<TaviPhotoBrowserDelegate> delegate_;
    unsigned current_ = 0;
    unsigned count_ = 0;
    bool displayActionButton_ = true;
    bool enableSwipeToDismiss_ = true;
    bool displaySelectionButtons_ = false;
    std::shared_ptr<ui::ScrollView> pagingScrollView_;
    std::map<unsigned, Page> pages_;
    std::shared_ptr<ui::BarButtonItem> doneButton_;
};
