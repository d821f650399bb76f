// The results of the item search: the first ten items of every market whose name or code holds the
// searched word, each row naming its market; a tap opens the item's detail. Pushed by the market
// board; it presents the search input at once and again from its search button, and lists nothing
// until a word is searched. Held by its navigation stack; main thread only.
#pragma once

#include "frame/Style.h"
#include "list/CoreListVC.h"
#include "market/SearchStockViewController.h"

#include <QString>

#include <optional>

class StockResultViewController : public CoreLTVC, public SearchStockDelegate {
  public:
    static constexpr int kPageSize = 10;
    static constexpr double kRowHeight = Style::kRowHeight;
    static inline const QString kNoResultMsg = QStringLiteral("亲，没有找到任何藏品哦～");

    StockResultViewController() = default;

    void viewDidLoad() override;
    // The list's refresh on appearance, except within the list's cycle after a search: the search
    // has asked for its page already.
    void viewDidAppear(bool animated) override;

    // The word of the list shown; "" until the first search.
    QString stockName() const { return stockName_; }

    // A new search input over the screen.
    void showSearchStockVC();
    // Lists the items of `name` in place of the rows shown, which go at once.
    void searchStockByName(const QString& name) override;
    // The list of the current word.
    void config();

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  protected:
    // The results list is quiet for every word, and so is the wait for the first word.
    bool isQuiet() const override { return true; }

  private:
    QString stockName_;
    // When the word shown was searched: the time of the list's last refresh.
    std::optional<double> searchedAt_;
};
