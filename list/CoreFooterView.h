// The load-more footer of a list: it sits below the last row, fires its action when the user flings
// past the end, shows a spinner while the next page loads and then the outcome: rows shown (back to
// normal after a second), a failure that a tap retries, or the end of the list, which stays. States:
// 0 normal, 1 loading, 2 failed, 3 everything loaded, 4 page shown. Owned by the scroll view it is
// in; main thread only.
#pragma once

#include "list/CoreRefreshView.h"
#include "list/LayoutConstraint.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <memory>

class CoreFooterView : public CoreRefreshView {
  public:
    static constexpr double kHeight = 60;
    static constexpr double kExtraBottomInset = 60;
    static constexpr double kInsetDelay = 1.0;
    static constexpr double kTriggerOverflow = 30;
    static constexpr double kActionDelay = 0.5;
    static constexpr double kShownDuration = 1.0;
    static constexpr double kRemoveDuration = 0.25;

    // A new footer as its layout gives it.
    static std::shared_ptr<CoreFooterView> footer();
    CoreFooterView();

    qint32 state() const { return state_; }
    void setState(qint32 state);

    const std::shared_ptr<ui::ActivityIndicatorView>& aiView() const { return aiView_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
    LayoutConstraint& marginHConstraint() { return marginH_; }

    // Enters the loading state; the action goes to the target half a second later.
    void beginRefreshing() override;
    // Gives back the bottom inset in a 0.25 s slide and leaves the scroll view at once.
    void removeFooter();

    // A tap (accepted only in the failed state) loads again.
    void touchesEnded(const ui::Touches& touches) override;

    void didMoveToSuperview() override;
    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange(ui::ScrollView& scroll, ui::Point offset) override;
    void contentSizeDidChange(ui::ScrollView& scroll, ui::Size size) override;

  private:
    void setUp();
    void layoutFrame();
    double visibleHeight(const ui::ScrollView& scroll) const;

    qint32 state_ = 0;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ActivityIndicatorView> aiView_;
    std::shared_ptr<ui::Label> messageLabel_;
    LayoutConstraint marginH_{*this, 0};
};
