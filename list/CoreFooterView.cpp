#include "list/CoreFooterView.h"

#include "frame/Style.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Animation.h"

#include <algorithm>

namespace {
constexpr double kBoxWidth = 170;
constexpr double kBoxHeight = 34;
constexpr double kSpinnerSide = 20;
const QString kNormalText = QStringLiteral("请继续向上滑动");
}  // namespace

std::shared_ptr<CoreFooterView> CoreFooterView::footer() {
    return std::make_shared<CoreFooterView>();
}

CoreFooterView::CoreFooterView() {
    setUp();
}

// The footer's layout: a framed box in the middle with the spinner at its left and the text.
void CoreFooterView::setUp() {
    setFrame({0, 0, 320, kHeight});
    setBackgroundColor(ui::Color::clear());
    // Until the failed state asks for them, taps pass through to the table.
    setUserInteractionEnabled(false);
    contentView_ = std::make_shared<ui::View>();
    contentView_->setUserInteractionEnabled(false);
    addSubview(contentView_);
    aiView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    aiView_->setHidesWhenStopped(true);
    contentView_->addSubview(aiView_);
    messageLabel_ = std::make_shared<ui::Label>();
    messageLabel_->setFont(Style::kListNoteFont);
    messageLabel_->setTextColor(Style::kSecondaryText120);
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    contentView_->addSubview(messageLabel_);

    contentView_->layer().setBorderWidth(0.2);
    contentView_->layer().setBorderColor(Style::kListFooterBorder);
    contentView_->layer().setCornerRadius(5);
    // A new footer is at rest and says so: the loading text belongs to a load under way.
    messageLabel_->setText(kNormalText);
    layoutSubviews();
}

void CoreFooterView::layoutSubviews() {
    CoreRefreshView::layoutSubviews();
    const ui::Rect b = bounds();
    const ui::Rect box{(b.width() - kBoxWidth) / 2, (b.height() - kBoxHeight) / 2, kBoxWidth, kBoxHeight};
    contentView_->setFrame(box);
    aiView_->setFrame({12, (kBoxHeight - kSpinnerSide) / 2, kSpinnerSide, kSpinnerSide});
    // The margin moves the text aside for the spinner while loading.
    messageLabel_->setFrame({-marginH_.constant(), 0, kBoxWidth, kBoxHeight});
}

void CoreFooterView::setState(FooterState state) {
    if (state == state_) return;
    state_ = state;
    setUserInteractionEnabled(state == FooterState::Failed);
    auto rest = [this](const QString& text) {
        aiView_->stopAnimating();
        marginH_.setConstant(0);
        messageLabel_->setText(text);
    };
    switch (state) {
        case FooterState::Normal:
            rest(kNormalText);
            return;
        case FooterState::Loading:
            aiView_->startAnimating();
            marginH_.setConstant(-10);
            messageLabel_->setText(QStringLiteral("正在载入数据"));
            beginRefreshing();
            return;
        case FooterState::Failed:
            rest(QStringLiteral("刷新失败，点击重试"));
            return;
        case FooterState::AllLoaded:
            rest(QStringLiteral("数据已全部加载"));
            return;
        case FooterState::PageShown: {
            rest(QStringLiteral("数据正在展示中"));
            std::weak_ptr<ui::View> weak = weak_from_this();
            platform::dispatchAfter(platform::Seconds(kShownDuration), [weak] {
                auto self = std::static_pointer_cast<CoreFooterView>(weak.lock());
                // Only a footer still showing the page goes back to normal; a newer state stays.
                if (self && self->state_ == FooterState::PageShown) self->setState(FooterState::Normal);
            });
            return;
        }
    }
}

void CoreFooterView::beginRefreshing() {
    if (state_ != FooterState::Loading) {
        // Entering the loading state comes back here once.
        setState(FooterState::Loading);
        return;
    }
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::dispatchAfter(platform::Seconds(kActionDelay), [weak] {
        if (auto self = std::static_pointer_cast<CoreFooterView>(weak.lock())) self->sendAction();
    });
}

void CoreFooterView::removeFooter() {
    if (auto scroll = scrollView()) {
        const double bottom = scrollViewOriginalInset().bottom;
        ui::Animation::animate(kRemoveDuration, [&] {
            ui::EdgeInsets inset = scroll->contentInset();
            inset.bottom = bottom;
            scroll->setContentInset(inset);
        });
    }
    removeFromSuperview();
}

void CoreFooterView::touchesEnded(const ui::Touches&) {
    setState(FooterState::Loading);
}

void CoreFooterView::didMoveToSuperview() {
    CoreRefreshView::didMoveToSuperview();
    auto scroll = scrollView();
    if (!superview() || !scroll || superview() != scroll.get()) return;
    setState(FooterState::Normal);
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::dispatchAfter(platform::Seconds(kInsetDelay), [weak] {
        auto self = std::static_pointer_cast<CoreFooterView>(weak.lock());
        if (!self) return;
        auto s = self->scrollView();
        // A footer removed within the second leaves the inset alone.
        if (!s || self->superview() != s.get()) return;
        ui::EdgeInsets inset = s->contentInset();
        inset.bottom = self->scrollViewOriginalInset().bottom + kExtraBottomInset;
        s->setContentInset(inset);
    });
    layoutFrame();
}

double CoreFooterView::visibleHeight(const ui::ScrollView& scroll) const {
    const ui::EdgeInsets recorded = scrollViewOriginalInset();
    return scroll.frame().height() - recorded.top - recorded.bottom;
}

void CoreFooterView::layoutFrame() {
    auto scroll = scrollView();
    if (!scroll) return;
    const double y =
        scrollViewOriginalInset().bottom + std::max(scroll->contentSize().height, visibleHeight(*scroll));
    setFrame({0, y, scroll->frame().width(), kHeight});
}

void CoreFooterView::contentSizeDidChange(ui::ScrollView&, ui::Size) {
    if (ignoresScrolling()) return;
    layoutFrame();
}

void CoreFooterView::contentOffsetDidChange(ui::ScrollView& scroll, ui::Point offset) {
    if (ignoresScrolling() || state_ == FooterState::Loading) return;
    if (state_ == FooterState::AllLoaded) return;
    const ui::EdgeInsets recorded = scrollViewOriginalInset();
    const double overflow = scroll.contentSize().height - visibleHeight(scroll);
    const double trigger = std::max(overflow, 0.0) - recorded.top + kTriggerOverflow;
    if (offset.y <= trigger) return;
    if (state_ == FooterState::Failed) return;
    if (scroll.isDragging()) return;
    if (scroll.isDecelerating() && state_ != FooterState::Loading) setState(FooterState::Loading);
}
