// The item comment composer: a signed-in user writes a discussion post about one item
// ("/topic/commentAdd"), which the service files under the item ("obj_sort_id" "1", "obj_id" the
// market id and item code joined by "-", titled "<market>-<item>"), every field but the user id
// sealed. The item detail presents it from its "评论" button and hears `reloadCommentData` once the
// post is made and the composer has closed. Presented inside a new navigation stack, which holds it;
// the delegate is held weakly; main thread only.
#pragma once

#include "community/ComposeViewController.h"
#include "core/models/StockModel.h"

class AddCommentOnStockDelegate {
  public:
    virtual ~AddCommentOnStockDelegate() = default;
    // A post about the item was made.
    virtual void reloadCommentData() {}
};

class AddCommentOnStockViewController : public ComposeViewController {
  public:
    // The item written about; set before the screen loads.
    const std::shared_ptr<StockModel>& stock() const { return stock_; }
    void setStock(std::shared_ptr<StockModel> stock) { stock_ = std::move(stock); }
    std::shared_ptr<AddCommentOnStockDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddCommentOnStockDelegate> delegate) { delegate_ = std::move(delegate); }

    // "发表".
    void addComment() { publish(); }

  protected:
    void send(const QString& content, Sent done) override;
    void tellOpener() override;

  private:
    std::shared_ptr<StockModel> stock_;
    std::weak_ptr<AddCommentOnStockDelegate> delegate_;
};
