// The pull-down header of a list: it sits above the first row, follows the pull with a grey ring that
// closes between 40 and 80 points, starts a refresh when let go beyond 80, holds the list open with a
// turning ring while the page loads, shows the outcome for a moment and slides away. A refresh the
// list starts by itself shows "正在刷新中" and the turning ring from its first frame. Owned by the
// scroll view it is in; the delegate is held weakly; main thread only.
#pragma once

#include "list/CoreRefreshView.h"
#include "list/LayoutConstraint.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"

#include <QString>

#include <cstdint>
#include <memory>

// The header's states, numbered as the list framework has always numbered them.
enum class HeaderState : qint32 {
    Normal = 0,
    ReleaseToRefresh = 1,
    Refreshing = 2,
    Failed = 3,
    NoNewData = 4,
    NewData = 5,
};

// Told when a refresh has ended and the header has slid away (after success or failure).
class CoreHeaderViewDelegate {
  public:
    virtual ~CoreHeaderViewDelegate() = default;
    virtual void headerViewDidEndRefresh() {}
};

// CAAnimation(CoreRefresh): the layer animations of the header; each call makes a new one.
namespace AnimationCoreRefresh {
// The icon's one turn against the clock on success.
ui::BasicAnimation rotationAnim();
// The ring's endless turn while refreshing, from `currentRotation` on.
ui::BasicAnimation rotaAnim(double currentRotation = 0);
// The icon's shake on failure and on no new data.
ui::KeyframeAnimation shakeAnim();
}  // namespace AnimationCoreRefresh

// The ring: a grey arc that closes with the progress, and a white segment that circles it while the
// list refreshes (its layer turns).
class CoreHeaderShowView : public ui::View {
  public:
    explicit CoreHeaderShowView(ui::Rect frame = {});

    double progress() const { return progress_; }
    // Kept within 0..1; drawn again only when it changes.
    void setProgress(double progress);
    bool isRefreshing() const { return refreshing_; }
    void setRefreshing(bool refreshing);

    // 0 means not yet worked out: the getter then takes the default from the view's size.
    double centerX();
    void setCenterX(double x) { centerX_ = x; }
    double centerY();
    void setCenterY(double y) { centerY_ = y; }
    double radius();
    void setRadius(double r) { radius_ = r; }
    double startAngle();
    void setStartAngle(double a) { startAngle_ = a; }

    void draw(QPainter& painter, const ui::Rect& rect) override;

  private:
    double progress_ = 0;
    bool refreshing_ = false;
    double centerX_ = 0, centerY_ = 0, radius_ = 0, startAngle_ = 0;
};

class CoreHeaderView : public CoreRefreshView {
  public:
    static constexpr double kHeight = 80;
    static constexpr double kTriggerDistance = 80;
    static constexpr double kRingStartDistance = 40;
    static constexpr double kStartDuration = 0.3;
    static constexpr double kSuccessPause = 0.01;
    static constexpr double kFailurePause = 1.0;
    static constexpr double kEndDuration = 0.25;

    // A new header as its layout gives it.
    static std::shared_ptr<CoreHeaderView> header();
    CoreHeaderView();

    HeaderState state() const { return state_; }
    // An outcome (3, 4, 5) ends the refresh under way; it is ignored on a header that is not
    // refreshing, and on one whose refresh is still opening: that refresh has not asked for its page
    // yet, so the outcome is an earlier request's, and the refresh goes on to send its own action.
    void setState(HeaderState state);
    // A refresh has started but has not yet sent its action to the target (the header is still
    // sliding open, or the action waits for its turn of the main queue).
    bool isRefreshActionPending() const { return state_ == HeaderState::Refreshing && actionPending_; }

    std::shared_ptr<CoreHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CoreHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }
    QString customeEndStatusMsg() const { return customeEndStatusMsg_; }
    void setCustomeEndStatusMsg(const QString& msg) { customeEndStatusMsg_ = msg; }

    const std::shared_ptr<CoreHeaderShowView>& showView() const { return showView_; }
    // The icon inside the ring; it turns and shakes with its layer's animations.
    const std::shared_ptr<ui::ImageView>& iconImageV() const { return iconImageV_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    LayoutConstraint& showVWConstraint() { return showVW_; }
    LayoutConstraint& iconImageVMarginConstraint() { return iconMargin_; }
    ui::Size scrollViewContentSize() const { return contentSize_; }

    // Refreshing: the action goes to the target on the next turn of the main queue. Otherwise the
    // refresh starts, or, outside a window, the header only stands ready to refresh.
    void beginRefreshing() override;
    using CoreRefreshView::endRefreshing;
    void endRefreshing() override { endRefreshing(true); }
    // Shows the full ring, then gives back the top inset (0.01 s after success, 1 s otherwise, in a
    // 0.25 s slide), returns to state 0 and tells the delegate. A refresh that starts meanwhile
    // cancels this end.
    void endRefreshing(bool success);
    // Ends any refresh and leaves the scroll view.
    void removeHeader();

    void didMoveToSuperview() override;
    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange(ui::ScrollView& scroll, ui::Point offset) override;
    void contentSizeDidChange(ui::ScrollView& scroll, ui::Size size) override;

  private:
    void setUp();
    void setMessage(const QString& text);
    void placeAboveContent();
    // The inset the header opens is room above the rows, not a band under a bar: a table's section
    // headers float at the top of what shows, below the inset the list had of its own.
    void keepSectionHeadersAtTop();
    // The inset animation that holds the header in view, from the state the refresh starts in.
    void refreshStart(HeaderState from);
    // The refreshing state at once: its text and the turning ring.
    void showRefreshing();
    // Still refreshing for the refresh that started under `generation`.
    bool isRefreshingFor(std::uint64_t generation) const {
        return state_ == HeaderState::Refreshing && refreshGeneration_ == generation;
    }

    HeaderState state_ = HeaderState::Normal;
    std::weak_ptr<CoreHeaderViewDelegate> delegate_;
    QString customeEndStatusMsg_;
    std::shared_ptr<CoreHeaderShowView> showView_;
    std::shared_ptr<ui::ImageView> iconImageV_;
    std::shared_ptr<ui::Label> messageLabel_;
    QString message_;
    LayoutConstraint showVW_{*this, 32};
    LayoutConstraint iconMargin_{*this, 5};
    ui::Size contentSize_;
    // Bumped whenever a refresh starts; an end scheduled under an older value is stale.
    std::uint64_t refreshGeneration_ = 0;
    bool actionPending_ = false;
};
