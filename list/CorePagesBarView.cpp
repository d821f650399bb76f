#include "list/CorePagesBarView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"
#include "views/ViewFrame.h"

#include <algorithm>
#include <cstdlib>

namespace {
const ui::Color kPressedTitle = ui::Color::rgb(90, 90, 90);
const QString kTabActionKey = QStringLiteral("CorePagesBarView.tab");
constexpr double kShakeDuration = 0.8;
}  // namespace

// --- the tab ----------------------------------------------------------------------------------------

CorePagesBarBtn::CorePagesBarBtn(ui::Rect frame) : ui::Button(frame) {
    setTitleColor(ui::Color::blackColor(), ui::ControlStateNormal);
    setTitleColor(kPressedTitle, ui::ControlStateHighlighted);
    setTitleColor(ui::Color::redColor(), ui::ControlStateSelected);
}

// --- the shake --------------------------------------------------------------------------------------

namespace PagesViewBarShake {

std::shared_ptr<ui::LayerAnimation> shake() {
    auto shake = std::make_shared<ui::KeyframeAnimation>(QStringLiteral("transform.translation.x"));
    shake->values = {10, -8, 6, -4, 2, -1, 0};
    shake->duration = kShakeDuration;
    return shake;
}

}  // namespace PagesViewBarShake

// --- the strip --------------------------------------------------------------------------------------

CorePagesBarView::CorePagesBarView(ui::Rect frame) : ui::ScrollView(frame) {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    // A mouse's wheel turns only up and down: over the strip it moves the tabs.
    setWheelScrollsSideways(true);
}

ui::Font CorePagesBarView::barFont() const {
    return barFont_.value_or(ui::Font::systemFont(15));
}

double CorePagesBarView::titleWidth(const CorePagesBarBtn& button) const {
    ui::TextStyle style;
    style.font = barFont();
    return ui::measureText(button.titleForState(ui::ControlStateNormal), style, {0, 0}).width;
}

void CorePagesBarView::setPageModels(const CorePageModel::Models& models) {
    pageModels_ = models;
    if (!CorePageModel::modelCheck(models)) return;
    std::vector<std::shared_ptr<CorePagesBarBtn>> buttons;
    for (std::size_t i = 0; i < models.size(); ++i) {
        auto button = std::make_shared<CorePagesBarBtn>();
        button->setTitle(models[i]->pageBarName(), ui::ControlStateNormal);
        button->setTag(int(i));
        button->titleLabel()->setFont(barFont());
        button->setFrame({0, 0, titleWidth(*button) + kTitlePad, kHeight});
        addSubview(button);
        buttons.push_back(std::move(button));
    }
    btns_ = std::move(buttons);
    setNeedsLayout();
}

void CorePagesBarView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    std::shared_ptr<CorePagesBarBtn> first;
    double right = kInset;
    for (const ui::ViewPtr& subview : subviews()) {
        auto button = std::dynamic_pointer_cast<CorePagesBarBtn>(subview);
        if (!button) continue;
        std::weak_ptr<CorePagesBarView> weak = std::static_pointer_cast<CorePagesBarView>(sharedFromThis());
        button->addTarget(
            [weak](ui::Control& sender) {
                if (auto strip = weak.lock()) strip->btnClick(static_cast<CorePagesBarBtn&>(sender));
            },
            ui::ControlEventTouchUpInside, kTabActionKey);
        if (!first) first = button;
        if (std::find(btns_.begin(), btns_.end(), button) == btns_.end()) continue;
        button->setFrame({right, 0, ViewFrame::width(*button), kHeight});
        right = ViewFrame::right(*button);
    }
    if (!btns_.empty()) setContentSize({ViewFrame::right(*btns_.back()) + kInset, 0});
    if (auto more = moreIndicator_.lock())
        more->setHidden(btns_.empty() || contentSize().width <= bounds().width());
    // The first tab is selected once it stands where it belongs, so that the underline starts under
    // it; a tab chosen before the first layout keeps its selection.
    if (first && !hasSelectedFirstBtn_ && !selectedBtn_) {
        hasSelectedFirstBtn_ = true;
        setSelectedBtn(first);
    }
}

void CorePagesBarView::setMoreIndicator(std::weak_ptr<ui::View> indicator) {
    moreIndicator_ = std::move(indicator);
    setNeedsLayout();
}

void CorePagesBarView::btnClick(CorePagesBarBtn& button) {
    auto keep = sharedFromThis();
    const auto found =
        std::find_if(btns_.begin(), btns_.end(), [&](const auto& b) { return b.get() == &button; });
    if (found == btns_.end()) return;
    setSelectedBtn(*found);
    if (btnActionBlock_) btnActionBlock_(button, std::size_t(found - btns_.begin()));
}

void CorePagesBarView::setSelectedBtn(const std::shared_ptr<CorePagesBarBtn>& button) {
    if (!button || button == selectedBtn_) return;
    if (selectedBtn_) selectedBtn_->setSelected(false);
    button->setSelected(true);
    const int from = selectedBtn_ ? selectedBtn_->tag() : 0;
    pageChangeMax_ = std::abs(button->tag() - from) >= 2;
    platform::log(pageChangeMax_ ? QStringLiteral("跨度大") : QStringLiteral("跨度小"));
    moveLine(*button);
    selectedBtn_ = button;
    fitOffset();
}

const std::shared_ptr<ui::View>& CorePagesBarView::lineView() {
    if (!lineView_) {
        lineView_ = std::make_shared<ui::View>();
        lineView_->setBackgroundColor(ui::Color::redColor());
        addSubview(lineView_);
    }
    return lineView_;
}

void CorePagesBarView::moveLine(const CorePagesBarBtn& button) {
    const double tabWidth = ViewFrame::width(button);
    const double width = titleWidth(button);
    double x = ViewFrame::left(button) + (tabWidth - width) / 2;
    if (x < 0) x = kInset + (tabWidth - width) / 2;
    const ui::Rect frame{x, kHeight - kLineHeight, width, kLineHeight};
    auto line = lineView();
    if (!std::exchange(lineShown_, true)) {
        ui::Animation::performWithoutAnimation([&] { line->setFrame(frame); });
        return;
    }
    std::weak_ptr<ui::View> weakLine = line;
    ui::Animation::animate(
        kMoveDuration, [&] { line->setFrame(frame); },
        [weakLine](bool) {
            if (auto moved = weakLine.lock())
                moved->layer().addAnimation(*PagesViewBarShake::shake(), kShakeKey);
        });
}

void CorePagesBarView::fitOffset() {
    const double contentWidth = contentSize().width;
    const double stripWidth = bounds().width();
    if (!selectedBtn_ || contentWidth <= stripWidth) return;
    const double centre = ViewFrame::left(*selectedBtn_) + ViewFrame::width(*selectedBtn_) / 2;
    const double x = std::clamp(centre - stripWidth / 2, 0.0, contentWidth - stripWidth);
    ui::Animation::animate(kMoveDuration, [&] { setContentOffset({x, 0}); });
}

void CorePagesBarView::setPage(std::size_t page) {
    if (page == page_) return;
    page_ = page;
    if (page < btns_.size()) setSelectedBtn(btns_[page]);
}
