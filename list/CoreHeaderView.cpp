/*
 * Runs the pull-down header. contentOffsetDidChange turns the pull distance into ring progress and
 * moves the state from Normal to ReleaseToRefresh, then to Refreshing once the drag ends.
 * setState's Refreshing branch calls refreshStart, which animates the top inset open; when that
 * animation ends it calls beginRefreshing, which posts the target action on the main queue. An
 * outcome state runs endRefreshing, which waits, slides the inset back and returns to Normal.
 * refreshGeneration_ and actionPending_ are shared by these steps, so callbacks scheduled for an
 * earlier refresh do nothing once a later one has started.
 */
#include "list/CoreHeaderView.h"

#include "frame/Style.h"
#include "list/ListImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
// With the default 32-point ring, it spans 10 to 42 from the header's top, so the label at 50 sits
// below it.
constexpr double kRingTop = 10;
constexpr double kLabelTop = 50;
constexpr double kLabelHeight = 20;
const QString kRefreshingMessage = QStringLiteral("正在刷新中");
const QString kNormalMessage = QStringLiteral("继续向下拉动");
}  // namespace

// --- the animations ---------------------------------------------------------------------------------

namespace AnimationCoreRefresh {

ui::BasicAnimation rotationAnim() {
    ui::BasicAnimation a(QStringLiteral("transform.rotation.z"));
    a.fromValue = 0.0;
    // A negative end angle turns the icon against the clock; since the animation is removed on
    // completion, the icon falls back to its model transform afterwards.
    a.toValue = -2 * kPi;
    a.duration = 1.0;
    a.repeatCount = 1;
    a.autoreverses = false;
    a.removedOnCompletion = true;
    return a;
}

ui::BasicAnimation rotaAnim(double currentRotation) {
    ui::BasicAnimation a(QStringLiteral("transform.rotation"));
    a.fromValue = currentRotation;
    a.toValue = 2 * kPi;
    a.duration = 0.8;
    // It repeats until setRefreshing(false) calls removeAllAnimations; removedOnCompletion false
    // and the forwards fill keep it on the layer until then.
    a.repeatCount = std::numeric_limits<float>::infinity();
    a.timingFunction = ui::MediaTimingFunction::Linear;
    a.removedOnCompletion = false;
    a.fillMode = ui::FillMode::Forwards;
    return a;
}

ui::KeyframeAnimation shakeAnim() {
    ui::KeyframeAnimation a(QStringLiteral("transform.rotation"));
    a.values = {0.1, 0, -0.1, 0, 0.1, 0, -0.1};
    a.duration = 0.15;
    // With autoreverses, each of the 6 repeats plays forward and back, 0.3 s each.
    a.repeatCount = 6;
    a.autoreverses = true;
    a.removedOnCompletion = true;
    return a;
}

}  // namespace AnimationCoreRefresh

// --- the ring ---------------------------------------------------------------------------------------

CoreHeaderShowView::CoreHeaderShowView(ui::Rect frame) : ui::View(frame) {
    // The layer border draws the ring's outline; the corner radius set in CoreHeaderView::setUp
    // makes it round.
    layer().setBorderWidth(1);
    layer().setBorderColor(Style::kListRingBorder);
    setUserInteractionEnabled(false);
}

void CoreHeaderShowView::setProgress(double progress) {
    // For example, 1.4 is stored as 1, and a second call with 1 then returns without a redraw.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_) return;
    progress_ = progress;
    setNeedsDisplay();
}

void CoreHeaderShowView::setRefreshing(bool refreshing) {
    refreshing_ = refreshing;
    if (refreshing) {
        setProgress(1);
        // The turn goes on from where the ring stands now, within one turn.
        const ui::AffineTransform shown = layer().presentationTransform().affine();
        // atan2 of the shown transform's b and a gives its rotation in (−π, π]; negatives move
        // into [0, 2π), so −π/2 becomes 3π/2.
        double angle = std::atan2(shown.b, shown.a);
        if (angle < 0) angle += 2 * kPi;
        layer().addAnimation(AnimationCoreRefresh::rotaAnim(angle), QStringLiteral("rotaAnim"));
    } else {
        // Keeps a sliver of arc, about 0.36° of sweep, rather than none.
        setProgress(0.001);
        layer().removeAllAnimations();
    }
    setNeedsDisplay();
}

double CoreHeaderShowView::centerX() {
    // 0 means unset, so a view still of zero size stays unset and is worked out again on the next
    // call. Once set, the value does not follow later size changes. A 32×32 view gives 16.
    if (centerX_ == 0) centerX_ = bounds().width() / 2;
    return centerX_;
}

double CoreHeaderShowView::centerY() {
    if (centerY_ == 0) centerY_ = bounds().height() / 2;
    return centerY_;
}

double CoreHeaderShowView::radius() {
    if (radius_ == 0) radius_ = std::min(bounds().width(), bounds().height()) / 2;
    return radius_;
}

double CoreHeaderShowView::startAngle() {
    // 3π/2 is 270°; after the sign change at draw time it is −270° for the painter, the top of the
    // circle.
    if (startAngle_ == 0) startAngle_ = 3 * kPi / 2;
    return startAngle_;
}

void CoreHeaderShowView::draw(QPainter& painter, const ui::Rect&) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = radius();
    const QRectF box(centerX() - r, centerY() - r, 2 * r, 2 * r);
    // Angles grow clockwise on screen here; the painter's grow the other way, so they change sign.
    const double start = startAngle() * 180 / kPi;
    // At progress 1 the arc stops just short of a full circle.
    const double sweep = progress_ * 359.99;
    QPainterPath arc;
    arc.arcMoveTo(box, -start);
    // A negative sweep makes the painter go clockwise on screen.
    arc.arcTo(box, -start, -sweep);
    painter.setPen(QPen(Style::kRingTrack, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arc);
    if (refreshing_) {
        // A 120° segment around the top, from −40° through −90° to −160°.
        QPainterPath segment;
        segment.arcMoveTo(box, 40);
        segment.arcTo(box, 40, 120);
        painter.setPen(QPen(Style::kRingSegment, 2));
        painter.drawPath(segment);
    }
    painter.restore();
}

// --- the header -------------------------------------------------------------------------------------

std::shared_ptr<CoreHeaderView> CoreHeaderView::header() {
    return std::make_shared<CoreHeaderView>();
}

CoreHeaderView::CoreHeaderView() : CoreRefreshView() {
    setUp();
}

// The header's layout: the ring with the icon in it, centred at the top, and the status text
// under it.
void CoreHeaderView::setUp() {
    // It starts above the content at −kHeight; placeAboveContent later sets the width to the
    // content's.
    setFrame({0, -kHeight, 320, kHeight});
    setBackgroundColor(ui::Color::clear());
    showView_ = std::make_shared<CoreHeaderShowView>();
    addSubview(showView_);
    iconImageV_ = std::make_shared<ui::ImageView>();
    iconImageV_->setImage(ListImages::headerIcon());
    iconImageV_->setContentMode(ui::ContentMode::ScaleAspectFit);
    iconImageV_->setClipsToBounds(true);
    addSubview(iconImageV_);
    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel_->setFont(Style::kListNoteFont);
    messageLabel_->setTextColor(Style::kSecondaryText130);
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setText(QStringLiteral("下拉刷新"));
    addSubview(messageLabel_);
    // Round ring, round icon.
    showView_->layer().setCornerRadius(showVW_.constant() / 2);
    iconImageV_->layer().setCornerRadius(showVW_.constant() / 2 - iconMargin_.constant());
    layoutSubviews();
}

void CoreHeaderView::layoutSubviews() {
    CoreRefreshView::layoutSubviews();
    const double w = bounds().width();
    const double d = showVW_.constant();
    // For a 320-point width and d = 32, the ring sits at x 144 and the icon at 149, 22 points
    // square.
    showView_->setFrame({(w - d) / 2, kRingTop, d, d});
    const double m = iconMargin_.constant();
    iconImageV_->setFrame({(w - d) / 2 + m, kRingTop + m, d - 2 * m, d - 2 * m});
    messageLabel_->setFrame({0, kLabelTop, w, kLabelHeight});
}

void CoreHeaderView::setMessage(const QString& text) {
    // The label takes the text on a later turn; whichever hop runs, the text set last stands.
    message_ = text;
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::dispatchMain([weak] {
        // The hop reads message_ when it runs, not the text it was given, so it shows whatever was
        // set last.
        if (auto self = std::static_pointer_cast<CoreHeaderView>(weak.lock()))
            self->messageLabel_->setText(self->message_);
    });
}

void CoreHeaderView::showRefreshing() {
    // message_ is set as well, so a setMessage hop still pending shows this text and does not
    // overwrite it.
    message_ = kRefreshingMessage;
    messageLabel_->setText(message_);
    // Adding rotaAnim again would restart the turn from the current angle.
    if (!showView_->isRefreshing()) showView_->setRefreshing(true);
}

void CoreHeaderView::setState(HeaderState state) {
    // Repeating the current state restarts no animation and resends no text.
    if (state == state_) return;
    const HeaderState old = state_;
    const bool outcome =
        state == HeaderState::Failed || state == HeaderState::NoNewData || state == HeaderState::NewData;
    // An outcome belongs to a refresh: set on a header that is not refreshing it would stay and
    // keep the user from pulling, so the header stays at rest instead. Nor is it the outcome of a
    // refresh that has not asked for its page yet (still opening): it is an earlier request's, and
    // the refresh under way goes on to ask for its own.
    if (outcome && (old != HeaderState::Refreshing || actionPending_)) return;
    state_ = state;
    // Leaving Refreshing clears the pending flag, so an action hop already queued by
    // beginRefreshing sends nothing.
    if (state != HeaderState::Refreshing) actionPending_ = false;
    switch (state) {
        case HeaderState::Normal:
            // When a refresh ends, endRefreshing has already stopped the ring; the outcome text
            // stays up until the next pull changes it.
            if (old == HeaderState::Refreshing) return;
            setMessage(kNormalMessage);
            showView_->setRefreshing(false);
            return;
        case HeaderState::ReleaseToRefresh:
            if (old == HeaderState::Normal) setMessage(QStringLiteral("松手立即刷新"));
            return;
        case HeaderState::Refreshing:
            // The opening runs only when the header comes from Normal or ReleaseToRefresh.
            if (old == HeaderState::Normal || old == HeaderState::ReleaseToRefresh) refreshStart(old);
            return;
        case HeaderState::Failed:
            setMessage(QStringLiteral("刷新失败"));
            iconImageV_->layer().addAnimation(AnimationCoreRefresh::shakeAnim(), QStringLiteral("shakeAnim"));
            endRefreshing(false);
            return;
        case HeaderState::NoNewData:
            // A non-empty custom message replaces the default text.
            setMessage(customeEndStatusMsg_.isEmpty() ? QStringLiteral("没有新数据") : customeEndStatusMsg_);
            iconImageV_->layer().addAnimation(AnimationCoreRefresh::shakeAnim(), QStringLiteral("shakeAnim"));
            endRefreshing(false);
            return;
        case HeaderState::NewData:
            setMessage(QStringLiteral("刷新成功"));
            iconImageV_->layer().addAnimation(AnimationCoreRefresh::rotationAnim(),
                                              QStringLiteral("rotationAnim"));
            // The flag chooses the short pause before the header slides away.
            endRefreshing(true);
            return;
    }
}

void CoreHeaderView::refreshStart(HeaderState from) {
    // A refresh that starts cancels the end of the one before.
    ++refreshGeneration_;
    actionPending_ = true;
    auto scroll = scrollView();
    // Without a scroll view the state stays Refreshing with the action pending, and nothing here
    // sends it.
    if (!scroll) return;
    keepSectionHeadersAtTop();
    // Nobody pulled: the header comes into view refreshing, its ring turning, never asking to be
    // pulled.
    if (from == HeaderState::Normal && window()) showRefreshing();
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::AnimationOptions options;
    options.curve = ui::CurveEaseOut;
    ui::Animation::animate(
        kStartDuration,
        [&] {
            ui::EdgeInsets inset = scroll->contentInset();
            // An 80-point inset and an offset of −80 show the whole header above the first row.
            inset.top = kHeight;
            scroll->setContentInset(inset);
            scroll->setContentOffset({scroll->contentOffset().x, -kHeight});
        },
        [weak, generation = refreshGeneration_](bool) {
            auto self = std::static_pointer_cast<CoreHeaderView>(weak.lock());
            if (!self) return;
            // A header refreshing for a newer start leaves it to that start's own opening. One put
            // back to rest meanwhile neither shows this refresh nor asks for it, and its ring stops.
            if (!self->isRefreshingFor(generation)) {
                if (self->state_ != HeaderState::Refreshing && self->showView_->isRefreshing()) {
                    self->showView_->setRefreshing(false);
                    if (self->state_ == HeaderState::Normal) self->setMessage(kNormalMessage);
                }
                return;
            }
            self->showRefreshing();
            // The state is Refreshing here, so this only posts the action.
            self->beginRefreshing();
        },
        options);
}

void CoreHeaderView::beginRefreshing() {
    if (state_ == HeaderState::Refreshing) {
        std::weak_ptr<ui::View> weak = weak_from_this();
        platform::dispatchMain([weak, generation = refreshGeneration_] {
            auto self = std::static_pointer_cast<CoreHeaderView>(weak.lock());
            // Sent once, for the refresh that is still under way.
            if (!self || !self->isRefreshingFor(generation) || !self->actionPending_) return;
            self->actionPending_ = false;
            self->sendAction();
        });
        return;
    }
    if (!window()) {
        // Set directly, bypassing setState, so no opening runs. The next offset change with no
        // drag under way sees ReleaseToRefresh and starts the refresh.
        state_ = HeaderState::ReleaseToRefresh;
        setNeedsDisplay();
        return;
    }
    // From Normal or ReleaseToRefresh this runs refreshStart, whose completion calls back here in
    // the Refreshing state.
    setState(HeaderState::Refreshing);
}

void CoreHeaderView::endRefreshing(bool success) {
    showView_->setRefreshing(false);
    showView_->setProgress(1);
    const std::uint64_t generation = refreshGeneration_;
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The wait is 0.01 s after success and 1 s otherwise.
    platform::dispatchAfter(platform::Seconds(success ? kSuccessPause : kFailurePause), [weak, generation] {
        auto self = std::static_pointer_cast<CoreHeaderView>(weak.lock());
        if (!self || self->refreshGeneration_ != generation) return;
        auto scroll = self->scrollView();
        ui::AnimationOptions options;
        options.curve = ui::CurveEaseOut;
        ui::Animation::animate(
            kEndDuration,
            [&] {
                if (!scroll) return;
                ui::EdgeInsets inset = scroll->contentInset();
                const double original = self->scrollViewOriginalInset().top;
                // An original inset of 0 goes back to 0. An original of 64 with the inset opened
                // to 144 goes back to 64.
                if (original == 0)
                    inset.top = 0;
                else if (inset.top != original)
                    inset.top = original;
                else
                    inset.top -= kHeight;
                scroll->setContentInset(inset);
            },
            [weak, generation](bool) {
                auto header = std::static_pointer_cast<CoreHeaderView>(weak.lock());
                if (!header || header->refreshGeneration_ != generation) return;
                // Coming from Refreshing, setState(Normal) leaves the text and ring as they are;
                // the delegate is told after the state change.
                header->setState(HeaderState::Normal);
                if (auto d = header->delegate()) d->headerViewDidEndRefresh();
            },
            options);
    });
}

void CoreHeaderView::removeHeader() {
    endRefreshing(true);
    // This undoes the floating-header inset that keepSectionHeadersAtTop set.
    if (auto* table = dynamic_cast<ui::TableView*>(superview())) table->setFloatingHeaderInset(std::nullopt);
    removeFromSuperview();
}

void CoreHeaderView::didMoveToSuperview() {
    CoreRefreshView::didMoveToSuperview();
    if (!superview()) return;
    // Setting Normal here has no visible effect on a refreshing header, because setState returns
    // early for Normal after Refreshing.
    placeAboveContent();
    keepSectionHeadersAtTop();
}

void CoreHeaderView::keepSectionHeadersAtTop() {
    if (auto* table = dynamic_cast<ui::TableView*>(superview()))
        table->setFloatingHeaderInset(scrollViewOriginalInset().top);
}

void CoreHeaderView::placeAboveContent() {
    setState(HeaderState::Normal);
    auto scroll = scrollView();
    // The header takes the content's width, or its own width while it has no scroll view.
    const double width = scroll ? scroll->contentSize().width : bounds().width();
    setFrame({0, -kHeight, width, kHeight});
}

void CoreHeaderView::contentSizeDidChange(ui::ScrollView&, ui::Size size) {
    // During a refresh the frame and state stay as the opening left them.
    if (ignoresScrolling() || state_ == HeaderState::Refreshing) return;
    if (size == contentSize_) return;
    contentSize_ = size;
    placeAboveContent();
}

void CoreHeaderView::contentOffsetDidChange(ui::ScrollView& scroll, ui::Point offset) {
    if (ignoresScrolling() || state_ == HeaderState::Refreshing) return;
    // p is the offset measured from the inset's top; a positive p means the list is scrolled into
    // its rows, not pulled. With inset 0 and offset −60, d is 60 and progress is (60 − 40)/40 =
    // 0.5.
    const double p = offset.y + scroll.contentInset().top;
    if (p > 0) return;
    const double d = -p;
    if (d <= kRingStartDistance)
        showView_->setProgress(0.00001);
    else if (d <= kTriggerDistance)
        showView_->setProgress((d - kRingStartDistance) / (kTriggerDistance - kRingStartDistance));
    else
        showView_->setProgress(1);
    // While dragging, crossing 80 points switches between Normal and ReleaseToRefresh. After the
    // drag ends, the next offset change in ReleaseToRefresh starts the refresh.
    if (scroll.isDragging()) {
        if (state_ == HeaderState::Normal && d >= kTriggerDistance)
            setState(HeaderState::ReleaseToRefresh);
        else if (state_ == HeaderState::ReleaseToRefresh && d < kTriggerDistance)
            setState(HeaderState::Normal);
    } else if (state_ == HeaderState::ReleaseToRefresh) {
        setState(HeaderState::Refreshing);
    }
}
