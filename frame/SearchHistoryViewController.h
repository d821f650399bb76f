// The input screen of a search: a search bar in the navigation bar with "取消" and "搜索" beside it,
// and, below it, the recent searches, which appear once the bar begins editing (a search may have its
// bar take the keyboard as it opens). A text searched (by the keyboard's search key, the "搜索" button
// or a tap on a recent entry) goes to the front of the history unless it is there already, the
// history keeps the last three, is written back, the text is handed on and the screen closes. Each
// search (items, users) keeps its own history file and says what it hands the text to. Presented
// inside a navigation stack of its own; main thread only.
#pragma once

#include "core/models/HistoryUserModel.h"
#include "frame/CommonViewController.h"
#include "frame/Style.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class SearchHistoryViewController : public CommonViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::SearchBarDelegate {
  public:
    using History = std::vector<std::shared_ptr<HistoryUserModel>>;
    static constexpr double kRowHeight = Style::kRowHeight;
    // The history keeps fewer entries than this.
    static constexpr std::size_t kHistoryLimit = 4;

    void viewDidLoad() override;
    // A search that takes the keyboard does so once it has come up.
    void viewDidAppear(bool animated) override;

    // Records the search bar's text, hands it on and closes, unless the search refuses the text.
    void searchAction();

    // --- views ---
    // The navigation bar's title view with the search bar, made on first use.
    const std::shared_ptr<ui::View>& titleView();
    const std::shared_ptr<ui::SearchBar>& searchBar();
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const History& historyArray() const { return historyArray_; }

    // --- the search bar ---
    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarSearchButtonClicked(ui::SearchBar&) override;

    // --- the table of recent searches ---
    int numberOfRowsInSection(ui::TableView&, int) override { return int(historyArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    // What each search says of itself.
    virtual QString placeholder() const = 0;
    // Whether the search bar takes the keyboard when the screen opens (else it waits for a tap), and
    // with it shows the recent searches.
    virtual bool takesKeyboardOnOpening() const { return false; }
    virtual QString reuseIdentifier() const = 0;
    virtual std::optional<History> storedHistory() const = 0;
    virtual void storeHistory(const History& history) const = 0;
    // Whether the text may be searched; a search that refuses it tells the user why.
    virtual bool acceptsText(const QString& /*text*/) { return true; }
    // Tells whoever waits for the search; the screen closes right after.
    virtual void handOn(const QString& text) = 0;

  private:
    // Empties the list and fills it again from the history file.
    void reloadHistory();
    // Keeps fewer than kHistoryLimit entries (dropping the oldest one) and writes the history file.
    void setDataArray();

    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> tableView_;
    History historyArray_;
    bool appeared_ = false;
};
