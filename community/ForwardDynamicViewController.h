// The forward composer: forwards a post with the user's own words ("/topic/forwardAdd"); the new post
// points at the forwarded one by its own id, titled "@<author>:<its text>", every field sealed. The
// lists of posts and the item detail present it from a row's forward area; the opener hears
// `reloadDynamicData` once the forward is made and the composer has closed. Presented inside a new
// navigation stack, which holds it; the delegate is held weakly; main thread only.
#pragma once

#include "community/ComposeViewController.h"
#include "community/DynamicDelegates.h"
#include "core/models/DynamicModel.h"

class ForwardDynamicViewController : public ComposeViewController {
  public:
    // The post to forward; set before the screen loads.
    const std::shared_ptr<DynamicModel>& dynamicModel() const { return dynamicModel_; }
    void setDynamicModel(std::shared_ptr<DynamicModel> post) { dynamicModel_ = std::move(post); }
    std::shared_ptr<ForwardDynamicDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ForwardDynamicDelegate> delegate) { delegate_ = std::move(delegate); }

    // "发表".
    void addDynamic() { publish(); }

    // The title the forward gives what it points at: "@<author>:<text>".
    static QString objectTitle(const DynamicModel& post);

  protected:
    void send(const QString& content, Sent done) override;
    QString successText() const override { return QStringLiteral("转发成功"); }
    void tellOpener() override;

  private:
    std::shared_ptr<DynamicModel> dynamicModel_;
    std::weak_ptr<ForwardDynamicDelegate> delegate_;
};
