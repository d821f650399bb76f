/*
 * The item search input. A search bar sits in the navigation title, with cancel and search buttons
 * beside it, above a table of past search words read from AppCache. A search turns away an empty
 * word, puts a new word at the front of the history, trims the history and stores it. It then
 * passes the word to the delegate and closes. Tapping a past word runs the same search.
 */
#include "market/SearchStockViewController.h"

#include "core/AppCache.h"
#include "frame/PromptAlert.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace {

const QString kEmptyWordMessage = QStringLiteral("关键字必须输入哦");

// The cast is to this screen's type, which every caller captures through its own weak_from_this.
std::shared_ptr<SearchStockViewController> screenOf(const std::weak_ptr<ui::ViewController>& weak) {
    return std::static_pointer_cast<SearchStockViewController>(weak.lock());
}

}  // namespace

void SearchStockViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    navigationItem().setTitleView(titleView());
    // The bar buttons capture the screen weakly, so their actions do nothing once the screen is
    // gone.
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("取消"), ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = screenOf(weak)) screen->dismiss(true);
        }));
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("搜索"), ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = screenOf(weak)) screen->searchStockAction();
        }));

    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->setBackgroundColor(view()->backgroundColor());
    auto self = std::static_pointer_cast<SearchStockViewController>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    view()->addSubview(tableView_);
}

// The title view is built on first use, and searchBar_ is created with it. That is why searchBar()
// calls titleView() first.
const std::shared_ptr<ui::View>& SearchStockViewController::titleView() {
    if (titleView_) return titleView_;
    titleView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 40});
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, 200, 40});
    searchBar_->setBackgroundImage(ui::Image::named(QStringLiteral("image_navi_bg")));
    searchBar_->setPlaceholder(QStringLiteral("输入关键字"));
    // shared_from_this needs the screen to be owned by a shared_ptr. viewDidLoad is the first
    // caller.
    searchBar_->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(
        std::static_pointer_cast<SearchStockViewController>(shared_from_this())));
    titleView_->addSubview(searchBar_);
    return titleView_;
}

const std::shared_ptr<ui::SearchBar>& SearchStockViewController::searchBar() {
    titleView();
    return searchBar_;
}

void SearchStockViewController::reloadHistory() {
    // The list is rebuilt from the cache each time. When nothing is stored, the history is left
    // empty.
    historyArray_.clear();
    if (auto stored = AppCache::getSearchStockHistoryArray())
        historyArray_.insert(historyArray_.end(), stored->begin(), stored->end());
}

void SearchStockViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    // Every start of editing shows the stored history afresh.
    reloadHistory();
    if (tableView_) tableView_->reloadData();
}

void SearchStockViewController::searchBarSearchButtonClicked(ui::SearchBar&) {
    searchStockAction();
}

void SearchStockViewController::searchStockAction() {
    // Taken as typed: a word of blanks is a word too.
    const QString text = searchBar()->text();
    if (text.isEmpty()) {
        showPromptAlert(kEmptyWordMessage);
        return;
    }
    // The history is reloaded before the new word is added, so the word joins the stored list and
    // not an older in-memory copy.
    reloadHistory();
    auto entry = std::make_shared<HistoryUserModel>();
    entry->setName(text);
    // A word searched before keeps its place.
    const bool known = std::any_of(historyArray_.begin(), historyArray_.end(),
                                   [&](const auto& stored) { return stored->name() == text; });
    // A new word goes to the front.
    if (!known) historyArray_.insert(historyArray_.begin(), entry);
    setDataArray();
    // Told before closing: the results screen configures its list while the input slides away.
    if (auto d = delegate()) d->searchStockByName(text);
    dismiss(true);
}

void SearchStockViewController::setDataArray() {
    // When the list holds kHistoryLimit entries or more, the last entry is dropped. The whole list
    // is then written back to the cache.
    if (historyArray_.size() >= kHistoryLimit) historyArray_.pop_back();
    AppCache::cacheSearchStockHistoryItems(historyArray_);
}

std::shared_ptr<ui::TableViewCell> SearchStockViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) cell = ui::makeCell<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    if (path.row >= 0 && std::size_t(path.row) < historyArray_.size())
        cell->textLabel()->setText(historyArray_[std::size_t(path.row)]->name());
    return cell;
}

void SearchStockViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // A tap outside the history is ignored after the row is deselected.
    if (path.row < 0 || std::size_t(path.row) >= historyArray_.size()) return;
    // The tapped word goes into the bar and then through searchStockAction. It gets the same empty
    // check and history handling, and an already known word keeps its place.
    searchBar()->setText(historyArray_[std::size_t(path.row)]->name());
    searchStockAction();
}
