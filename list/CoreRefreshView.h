// The base of the pull-down header and the load-more footer: a view that lives inside a scroll view,
// observes its content offset and size, and remembers the scroll view's content inset from before it
// changed it. The refresh action goes to a target held weakly. Owned by the scroll view it is in;
// main thread only.
#pragma once

#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>

class CoreRefreshView : public ui::View {
  public:
    // Sent with the control itself when a refresh is to start.
    using Action = std::function<void(CoreRefreshView&)>;

    // The scroll view the control was added to; it stays named after the control leaves it.
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    ui::EdgeInsets scrollViewOriginalInset() const { return originalInset_; }

    // The action runs only while the target lives.
    void setBeginRefreshingTarget(std::weak_ptr<void> target, Action action) {
        target_ = std::move(target);
        action_ = std::move(action);
    }
    bool isCalInset() const { return isCalInset_; }

    virtual void beginRefreshing() {}
    virtual void endRefreshing() {}

    void willMoveToSuperview(View* newSuperview) override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;

  protected:
    // Sends the action to the target when both are there.
    void sendAction();
    virtual void contentOffsetDidChange(ui::ScrollView&, ui::Point) {}
    virtual void contentSizeDidChange(ui::ScrollView&, ui::Size) {}
    // Whether the control ignores its scroll view now (faded out or hidden).
    bool ignoresScrolling() const { return alpha() <= 0.01 || isHidden(); }

  private:
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::ScrollView> observed_;
    ui::EdgeInsets originalInset_;
    std::weak_ptr<void> target_;
    Action action_;
    bool isCalInset_ = false;
};
