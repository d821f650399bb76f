// The post composer: a signed-in user publishes a new post ("/topic/dongtaiAdd"), its text sealed.
// The feed presents it from "发表" and hears `reloadDynamicData` once a post is made and the composer
// has closed. Presented inside a new navigation stack, which holds it; the delegate is held weakly;
// main thread only.
#pragma once

#include "community/ComposeViewController.h"
#include "community/DynamicDelegates.h"

class AddDynamicViewController : public ComposeViewController {
  public:
    std::shared_ptr<AddDynamicDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddDynamicDelegate> delegate) { delegate_ = std::move(delegate); }

    // "发表".
    void addDynamic() { publish(); }

  protected:
    void send(const QString& content, Sent done) override;
    void tellOpener() override;

  private:
    std::weak_ptr<AddDynamicDelegate> delegate_;
};
