#include "platform/kits/AlbumListController.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <QDir>

namespace kits {

namespace {

const QString kCellIdentifier = QStringLiteral("AlbumCell");
// Between the lines of a notice.
constexpr double kNoticeSpacing = 12;

// An album's row: its newest picture (made in the background, shown once made), its name and its
// count.
class AlbumCell : public ui::TableViewCell {
  public:
    AlbumCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kCellIdentifier) {
        poster_ = std::make_shared<ui::ImageView>(ui::Rect{10, 5, 60, 60});
        poster_->setContentMode(ui::ContentMode::ScaleAspectFill);
        poster_->setClipsToBounds(true);
        poster_->setBackgroundColor(ui::Color::white(0.9));
        contentView()->addSubview(poster_);
        name_ = std::make_shared<ui::Label>(ui::Rect{82, 14, 220, 22});
        name_->setFont(ui::Font(17));
        contentView()->addSubview(name_);
        count_ = std::make_shared<ui::Label>(ui::Rect{82, 38, 220, 18});
        count_->setFont(ui::Font(13));
        count_->setTextColor(ui::Color::secondaryTextColor());
        contentView()->addSubview(count_);
    }

    // The album with its assets as the list read them.
    void fill(const AssetsGroupPtr& album, const std::vector<AssetPtr>& assets) {
        album_ = album;
        name_->setText(album->name());
        count_->setText(QString::number(assets.size()));
        poster_->setImage({});
        std::weak_ptr<ui::View> weak = weak_from_this();
        posterRequest_ = AssetsGroup::requestPoster(assets, [weak, album](const LibraryPicture& poster) {
            auto self = std::static_pointer_cast<AlbumCell>(weak.lock());
            if (self && self->album_ == album) self->poster_->setImage(poster.image);
        });
    }

  private:
    AssetsGroupPtr album_;
    PictureRequestPtr posterRequest_;
    std::shared_ptr<ui::ImageView> poster_;
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> count_;
};

std::shared_ptr<ui::Label> noticeLabel(const QString& text, const ui::Font& font, ui::Color colour) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

AlbumListController::AlbumListController() {
    setTitle(kTitle);
    setEdgesForExtendedLayout(ui::RectEdgeNone);
}

void AlbumListController::setShowsCancelButton(bool shows) {
    showsCancel_ = shows;
    if (isViewLoaded()) updateCancelButton();
}

void AlbumListController::updateCancelButton() {
    if (!showsCancel_) {
        navigationItem().setRightBarButtonItem(nullptr);
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(kCancelTitle, ui::BarButtonItemStyle::Plain, [weak] {
            if (auto self = weak.lock()) std::static_pointer_cast<AlbumListController>(self)->cancel();
        }));
}

void AlbumListController::viewDidLoad() {
    updateCancelButton();
    view()->setBackgroundColor(ui::Color::whiteColor());
    table_ = std::make_shared<ui::TableView>(view()->bounds());
    table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    table_->setRowHeight(kRowHeight);
    table_->setSeparatorInset({0, 82, 0, 0});
    table_->registerCell(kCellIdentifier, [](const QString&) { return std::make_shared<AlbumCell>(); });
    auto self = std::static_pointer_cast<AlbumListController>(shared_from_this());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(table_);
}

void AlbumListController::viewWillAppear(bool) {
    reloadGroups();
}

void AlbumListController::reloadGroups() {
    if (noticeView_) noticeView_->removeFromSuperview();
    noticeView_.reset();
    const auto found = PhotoLibrary::groups();
    groups_ = found.value_or(std::vector<AssetsGroupPtr>());
    listed_.clear();
    notice_ = Notice::None;
    if (!found) {
        notice_ = Notice::AccessRefused;
        showNotice(kRefusedTitle, kRefusedMessage);
    } else {
        std::size_t assets = 0;
        for (const auto& album : groups_) {
            listed_.push_back(album->assets(filter_));
            assets += listed_.back().size();
        }
        if (assets == 0) {
            notice_ = Notice::NothingToShow;
            showNotice(kEmptyTitle, kEmptyMessage,
                       kFolderLine.arg(QDir::toNativeSeparators(PhotoLibrary::folder())));
        }
    }
    if (table_) {
        table_->setHidden(notice_ != Notice::None);
        table_->reloadData();
    }
}

void AlbumListController::showNotice(const QString& title, const QString& message, const QString& footnote) {
    if (!isViewLoaded()) return;
    const double width = view()->bounds().width() - 40;
    noticeView_ = std::make_shared<ui::View>(ui::Rect{20, 0, width, view()->bounds().height()});
    noticeView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    std::vector<std::shared_ptr<ui::Label>> lines = {
        noticeLabel(title, ui::Font(20, true), ui::Color::secondaryTextColor()),
        noticeLabel(message, ui::Font(15), ui::Color::secondaryTextColor())};
    if (!footnote.isEmpty()) {
        // A path has no spaces to break at: it wraps anywhere.
        lines.push_back(noticeLabel(footnote, ui::Font(13), ui::Color::secondaryTextColor()));
        lines.back()->setLineBreakMode(ui::LineBreakMode::CharWrap);
    }
    std::vector<double> heights;
    double total = 0;
    for (const auto& line : lines) {
        heights.push_back(line->sizeThatFits({width, 0}).height);
        total += heights.back();
    }
    total += kNoticeSpacing * double(lines.size() - 1);
    double y = (view()->bounds().height() - total) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i]->setFrame({0, y, width, heights[i]});
        noticeView_->addSubview(lines[i]);
        y += heights[i] + kNoticeSpacing;
    }
    view()->addSubview(noticeView_);
}

std::shared_ptr<ui::TableViewCell> AlbumListController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    auto cell = std::static_pointer_cast<AlbumCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    cell->fill(groups_[std::size_t(path.row)], listed_[std::size_t(path.row)]);
    return cell;
}

void AlbumListController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    openAlbum(path.row);
}

void AlbumListController::openAlbum(int index) {
    if (index < 0 || index >= int(groups_.size()) || !opener_) return;
    auto navigation = navigationController();
    auto screen = opener_(groups_[std::size_t(index)]);
    if (navigation && screen) navigation->pushViewController(std::move(screen), true);
}

void AlbumListController::cancel() {
    if (cancelAction_) cancelAction_();
}

}  // namespace kits
