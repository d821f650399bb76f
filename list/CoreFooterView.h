// The load-more footer of a list: it sits below the last row, fires its action when the user flings
// past the end, shows a spinner while the next page loads and then the outcome: rows shown (back to
// normal after a second), a failure that a tap retries, or the end of the list, which stays. Owned by
// the scroll view it is in; main thread only.
#pragma once

#include "list/CoreRefreshView.h"
#include "list/LayoutConstraint.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <memory>

// The footer's states, numbered as the list framework has always numbered them.
enum class FooterState : qint32 { Normal = 0, Loading = 1, Failed = 2, AllLoaded = 3, PageShown = 4 };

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

    FooterState state() const { return state_; }
    void setState(FooterState state);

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

    FooterState state_ = FooterState::Normal;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ActivityIndicatorView> aiView_;
    std::shared_ptr<ui::Label> messageLabel_;
    LayoutConstraint marginH_{*this, 0};
};
