// The input of the user search: a search bar for a nickname, which takes the keyboard as the screen
// opens, and below it the last three names searched, which appear once the bar begins editing. A
// name searched (even an empty one) is recorded in the history file of the cache folder and handed
// to the delegate, the recommended-users screen, which shows the results; then the screen closes.
// Presented inside a navigation stack of its own; the delegate is held weakly; main thread only.
#pragma once

#include "frame/SearchHistoryViewController.h"

#include <QString>

#include <memory>

// Hears the name of a user search.
class SearchUserDelegate {
  public:
    virtual ~SearchUserDelegate() = default;
    virtual void searchUserByName(const QString& /*name*/) {}
};

class SearchUserViewController : public SearchHistoryViewController {
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("SearchUserCell");

    SearchUserViewController() = default;

    std::shared_ptr<SearchUserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchUserDelegate> delegate) { delegate_ = std::move(delegate); }

    // Records the search bar's text as typed, hands it to the delegate and closes.
    void searchUserAction() { searchAction(); }

  protected:
    QString placeholder() const override { return QStringLiteral("输入用户昵称"); }
    bool takesKeyboardOnOpening() const override { return true; }
    QString reuseIdentifier() const override { return kReuseIdentifier; }
    std::optional<History> storedHistory() const override;
    void storeHistory(const History& history) const override;
    void handOn(const QString& text) override;

  private:
    std::weak_ptr<SearchUserDelegate> delegate_;
};
