/*
 * Runs the search input screen: the bar lives in a title view made on first use, the table mirrors
 * historyArray_, and the keyboard's search key, the right button and a row tap all end in
 * searchAction. That method rereads the stored history, puts a new text at the front, trims and
 * stores it, hands the text on, then closes. The list is filled from storage only when editing
 * begins or a search runs, so the table stays empty until then.
 */
#include "frame/SearchHistoryViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace {

// Turns the weak pointer held by a button block back into this screen; it is null once the screen
// is gone, so a late tap does nothing.
std::shared_ptr<SearchHistoryViewController> screenOf(const std::weak_ptr<ui::ViewController>& weak) {
    return std::dynamic_pointer_cast<SearchHistoryViewController>(weak.lock());
}

}  // namespace

void SearchHistoryViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    navigationItem().setTitleView(titleView());
    const std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("取消"), ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = screenOf(weak)) screen->dismiss(true);
        }));
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(QStringLiteral("搜索"), ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = screenOf(weak)) screen->searchAction();
        }));

    tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->setBackgroundColor(view()->backgroundColor());
    auto self = std::dynamic_pointer_cast<SearchHistoryViewController>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // No separator lines below the last entry.
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    view()->addSubview(tableView_);
}

void SearchHistoryViewController::viewDidAppear(bool animated) {
    CommonViewController::viewDidAppear(animated);
    // Only the first appearance may raise the keyboard; later appearances leave the focus alone.
    if (appeared_) return;
    appeared_ = true;
    if (takesKeyboardOnOpening()) searchBar()->becomeFirstResponder();
}

// Makes the title view and the search bar together on the first call; searchBar() calls this so
// that the bar always exists before use.
const std::shared_ptr<ui::View>& SearchHistoryViewController::titleView() {
    if (titleView_) return titleView_;
    titleView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 200, 40});
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, 200, 40});
    searchBar_->setBackgroundImage(ui::Image::named(QStringLiteral("image_navi_bg")));
    searchBar_->setPlaceholder(placeholder());
    searchBar_->setDelegate(std::weak_ptr<ui::SearchBarDelegate>(
        std::dynamic_pointer_cast<SearchHistoryViewController>(shared_from_this())));
    titleView_->addSubview(searchBar_);
    return titleView_;
}

const std::shared_ptr<ui::SearchBar>& SearchHistoryViewController::searchBar() {
    titleView();
    return searchBar_;
}

// A missing history (nullopt) leaves the list empty.
void SearchHistoryViewController::reloadHistory() {
    historyArray_.clear();
    if (auto stored = storedHistory())
        historyArray_.insert(historyArray_.end(), stored->begin(), stored->end());
}

void SearchHistoryViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    reloadHistory();
    if (tableView_) tableView_->reloadData();
}

void SearchHistoryViewController::searchBarSearchButtonClicked(ui::SearchBar&) {
    searchAction();
}

void SearchHistoryViewController::searchAction() {
    // Taken as typed: a text of blanks is a text too.
    const QString text = searchBar()->text();
    // A refused text stops here, with the history untouched and the screen still open.
    if (!acceptsText(text)) return;
    // Rereads storage before adding, so the new entry goes on top of what is stored rather than on
    // an older copy of the list.
    reloadHistory();
    auto entry = std::make_shared<HistoryUserModel>();
    entry->setName(text);
    // A text searched before keeps its place.
    const bool known = std::any_of(historyArray_.begin(), historyArray_.end(),
                                   [&](const auto& stored) { return stored->name() == text; });
    if (!known) historyArray_.insert(historyArray_.begin(), entry);
    setDataArray();
    // Told before closing: the screen that shows the results configures its list while the input
    // slides away.
    handOn(text);
    dismiss(true);
}

void SearchHistoryViewController::setDataArray() {
    // With kHistoryLimit 4, a fourth entry brings the size to 4 and the oldest (last) one is
    // dropped, leaving three; one search adds at most one entry, so one drop is enough.
    if (historyArray_.size() >= kHistoryLimit) historyArray_.pop_back();
    storeHistory(historyArray_);
}

std::shared_ptr<ui::TableViewCell> SearchHistoryViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    const QString identifier = reuseIdentifier();
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = ui::makeCell<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    // A row out of range keeps the reused cell's previous text.
    if (path.row >= 0 && std::size_t(path.row) < historyArray_.size())
        cell->textLabel()->setText(historyArray_[std::size_t(path.row)]->name());
    return cell;
}

void SearchHistoryViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Deselection comes first, so even an ignored row loses its highlight.
    if (path.row < 0 || std::size_t(path.row) >= historyArray_.size()) return;
    // Puts the chosen entry into the bar so that searchAction reads it like typed text; being
    // already known, it keeps its place in the history.
    searchBar()->setText(historyArray_[std::size_t(path.row)]->name());
    searchAction();
}
