#include "list/CoreRefreshView.h"

void CoreRefreshView::willMoveToSuperview(View* newSuperview) {
    if (auto old = observed_.lock()) old->removeObservers(this);
    observed_.reset();
    auto* scroll = dynamic_cast<ui::ScrollView*>(newSuperview);
    if (!scroll) return;
    scrollView_ = std::static_pointer_cast<ui::ScrollView>(scroll->sharedFromThis());
    observed_ = scrollView_;
    scroll->addContentOffsetObserver(this, [this](ui::ScrollView& s, ui::Point offset) {
        auto keep = sharedFromThis();
        contentOffsetDidChange(s, offset);
    });
    scroll->addContentSizeObserver(this, [this](ui::ScrollView& s, ui::Size size) {
        auto keep = sharedFromThis();
        contentSizeDidChange(s, size);
    });
    // A short list can still be pulled.
    scroll->setAlwaysBounceVertical(true);
    originalInset_ = scroll->contentInset();
}

void CoreRefreshView::didMoveToSuperview() {
    auto* scroll = dynamic_cast<ui::ScrollView*>(superview());
    originalInset_ = scroll ? scroll->contentInset() : ui::EdgeInsets{};
}

void CoreRefreshView::layoutSubviews() {
    if (originalInset_ == ui::EdgeInsets{} && !isCalInset_) {
        if (auto scroll = scrollView()) originalInset_ = scroll->contentInset();
        isCalInset_ = true;
    }
}

void CoreRefreshView::sendAction() {
    if (!action_) return;
    if (target_.expired()) return;
    auto keep = target_.lock();
    const Action action = action_;
    action(*this);
}
