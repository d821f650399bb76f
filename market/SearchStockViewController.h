// The input of the item search: a search bar in the navigation bar and, below it, the recent search
// words, which appear once the user starts typing. A word searched (by the keyboard's search key, the
// "搜索" button or a tap on a recent word) is stored at the front of the history file, which keeps the
// last three distinct words, and handed to the delegate; then the screen closes. An empty word only
// brings an alert. Presented inside a navigation stack of its own by the result screen; the delegate
// is held weakly; main thread only.
#pragma once

#include "frame/SearchHistoryViewController.h"

#include <QString>

#include <memory>

// Hears the word of a search.
class SearchStockDelegate {
  public:
    virtual ~SearchStockDelegate() = default;
    virtual void searchStockByName(const QString& /*name*/) {}
};

class SearchStockViewController : public SearchHistoryViewController {
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("SearchStockCell");

    SearchStockViewController() = default;

    std::shared_ptr<SearchStockDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchStockDelegate> delegate) { delegate_ = std::move(delegate); }

    // Stores the search bar's word in the history, hands it to the delegate and closes; an empty word
    // only brings the alert.
    void searchStockAction() { searchAction(); }

  protected:
    QString placeholder() const override { return QStringLiteral("输入关键字"); }
    QString reuseIdentifier() const override { return kReuseIdentifier; }
    std::optional<History> storedHistory() const override;
    void storeHistory(const History& history) const override;
    bool acceptsText(const QString& text) override;
    void handOn(const QString& text) override;

  private:
    std::weak_ptr<SearchStockDelegate> delegate_;
};
