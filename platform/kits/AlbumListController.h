// The album list that picking screens start from: one row per album of the photo library with its
// newest picture, its name and how many assets pass the filter, and a "取消" button. A tapped album
// opens the screen its owner makes for it (the platform's picker shows a plain grid, an app's album
// picker its own). When access is refused, or no album holds anything, the list shows a notice
// instead; the empty one names the photo folder, where pictures are put. The albums are read again
// each time the list comes into view, each folder listed once; the posters are made in the
// background. Held by its navigation stack; main thread only.
#pragma once

#include "platform/kits/PhotoLibrary.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Label;
}

namespace kits {

class AlbumListController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate {
  public:
    using AlbumOpener = std::function<std::shared_ptr<ui::ViewController>(const AssetsGroupPtr& album)>;
    enum class Notice { None, AccessRefused, NothingToShow };

    static inline const QString kTitle = QStringLiteral("照片");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kRefusedTitle = QStringLiteral("无法访问照片");
    static inline const QString kRefusedMessage = QStringLiteral("请在设置中允许本应用访问你的照片。");
    static inline const QString kEmptyTitle = QStringLiteral("没有照片");
    static inline const QString kEmptyMessage =
        QStringLiteral("把图片文件放进照片文件夹的相册里，或者用相机拍一张。");
    // Under the empty notice: where the photo folder is (each folder in it an album).
    static inline const QString kFolderLine = QStringLiteral("照片文件夹：%1");
    static constexpr double kRowHeight = 70;

    AlbumListController();

    AssetsFilter assetsFilter() const { return filter_; }
    void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows);
    void setAlbumOpener(AlbumOpener opener) { opener_ = std::move(opener); }
    // What "取消" does; the owner closes the picking screens.
    void setCancelAction(std::function<void()> action) { cancelAction_ = std::move(action); }

    const std::vector<AssetsGroupPtr>& groups() const { return groups_; }
    Notice notice() const { return notice_; }
    // What a tap on an album's row does: pushes the screen its owner makes for it.
    void openAlbum(int index);
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(ui::TableView&, int) override { return int(groups_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void updateCancelButton();
    void reloadGroups();
    // The notice's title and message, and under them a line set small (none when empty).
    void showNotice(const QString& title, const QString& message, const QString& footnote = {});

    AssetsFilter filter_ = AssetsFilter::AllAssets;
    bool showsCancel_ = true;
    AlbumOpener opener_;
    std::function<void()> cancelAction_;
    std::vector<AssetsGroupPtr> groups_;
    std::vector<std::vector<AssetPtr>> listed_;  // each album's assets that pass the filter
    Notice notice_ = Notice::None;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> noticeView_;
};

}  // namespace kits
