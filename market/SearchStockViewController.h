// The input of the item search: a search bar in the navigation bar and, below it, the recent search
// words, which appear once the user starts typing. A word searched (by the keyboard's search key, the
// "搜索" button or a tap on a recent word) is stored at the front of the history file, which keeps the
// last three distinct words, and handed to the delegate; then the screen closes. Presented inside a
// navigation stack of its own by the result screen; the delegate is held weakly; main thread only.
#pragma once

#include "core/models/HistoryUserModel.h"
#include "frame/CommonViewController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <QString>

#include <memory>
#include <vector>

// Hears the word of a search.
class SearchStockDelegate {
  public:
    virtual ~SearchStockDelegate() = default;
    virtual void searchStockByName(const QString& /*name*/) {}
};

class SearchStockViewController : public CommonViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::SearchBarDelegate {
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("SearchStockCell");
    static constexpr double kRowHeight = 44;
    // The history keeps fewer words than this.
    static constexpr std::size_t kHistoryLimit = 4;

    SearchStockViewController() = default;

    std::shared_ptr<SearchStockDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchStockDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;

    // Stores the search bar's word in the history, hands it to the delegate and closes; an empty word
    // only brings the alert.
    void searchStockAction();

    // --- views ---
    // The navigation bar's title view with the search bar, made on first use.
    const std::shared_ptr<ui::View>& titleView();
    const std::shared_ptr<ui::SearchBar>& searchBar();
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<HistoryUserModel>>& historyArray() const { return historyArray_; }

    // --- the search bar ---
    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarSearchButtonClicked(ui::SearchBar&) override;

    // --- the table of recent words ---
    int numberOfRowsInSection(ui::TableView&, int) override { return int(historyArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  private:
    // Empties the list and fills it again from the history file.
    void reloadHistory();
    // Keeps fewer than kHistoryLimit words (dropping the oldest one) and writes the history file.
    void setDataArray();

    std::weak_ptr<SearchStockDelegate> delegate_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<HistoryUserModel>> historyArray_;
};
