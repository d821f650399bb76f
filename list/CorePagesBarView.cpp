#include "list/CorePagesBarView.h"

#include "frame/Style.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <utility>

namespace {
constexpr double kShakeDuration = 0.8;
}  // namespace

// --- the tab ----------------------------------------------------------------------------------------

CorePagesBarBtn::CorePagesBarBtn(ui::Rect frame) : ui::Button(frame) {
    setTitleColor(Style::kText, ui::ControlStateNormal);
    setTitleColor(Style::kTabPressed, ui::ControlStateHighlighted);
    setTitleColor(Style::kTabChosen, ui::ControlStateSelected);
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
    return barFont_.value_or(Style::kTabFont);
}

QString CorePagesBarView::cutTitle(const QString& title) {
    if (title.size() <= kMaxTitleLength) return title;
    qsizetype keep = kMaxTitleLength - 1;
    // A character outside the basic plane is two units: it is kept whole or not at all.
    if (title.at(keep - 1).isHighSurrogate()) --keep;
    return title.left(keep) + QChar(0x2026);
}

void CorePagesBarView::setPageModels(const CorePageModel::Models& models) {
    pageModels_ = models;
    if (!CorePageModel::modelCheck(models)) return;
    ++generation_;
    titles_.clear();
    titles_.reserve(models.size());
    for (const auto& model : models) titles_.push_back(cutTitle(model->pageBarName()));
    rights_.clear();
    for (auto& [index, button] : shown_) {
        button->setHidden(true);
        spare_.push_back(std::move(button));
    }
    shown_.clear();
    selected_.reset();
    measureThrough(kMeasuredPerTurn - 1);
    measureLater();
    setNeedsLayout();
}

void CorePagesBarView::measureThrough(std::size_t index) {
    const std::size_t end = std::min(index + 1, titles_.size());
    if (rights_.size() >= end) return;
    ui::TextStyle style;
    style.font = barFont();
    double right = rights_.empty() ? kInset : rights_.back();
    for (std::size_t i = rights_.size(); i < end; ++i) {
        right += ui::measureText(titles_[i], style, {0, 0}).width + kTitlePad;
        rights_.push_back(right);
    }
    // The tabs not yet measured lie beyond the content; it grows as they are.
    setContentSize({rights_.back() + kInset, 0});
}

void CorePagesBarView::measureLater() {
    if (allMeasured()) return;
    std::weak_ptr<CorePagesBarView> weak = std::static_pointer_cast<CorePagesBarView>(sharedFromThis());
    platform::dispatchMain([weak, generation = generation_] {
        auto strip = weak.lock();
        if (!strip || strip->generation_ != generation) return;
        strip->measureThrough(strip->rights_.size() + kMeasuredPerTurn - 1);
        strip->measureLater();
    });
}

ui::Rect CorePagesBarView::tabFrame(std::size_t index) {
    measureThrough(index);
    if (index >= rights_.size()) return {};
    const double left = index == 0 ? kInset : rights_[index - 1];
    return {left, 0, rights_[index] - left, kHeight};
}

std::shared_ptr<CorePagesBarBtn> CorePagesBarView::btnAt(std::size_t index) const {
    const auto found = shown_.find(index);
    return found == shown_.end() ? nullptr : found->second;
}

std::shared_ptr<CorePagesBarBtn> CorePagesBarView::selectedBtn() const {
    return selected_ ? btnAt(*selected_) : nullptr;
}

void CorePagesBarView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    placeButtons();
    // The first tab is selected once the strip is laid out, so that the underline starts under it; a
    // tab chosen before the first layout keeps its selection.
    if (!titles_.empty() && !hasSelectedFirstBtn_ && !selected_) {
        hasSelectedFirstBtn_ = true;
        select(0);
    }
}

void CorePagesBarView::visibleAreaDidChange(const ui::Rect&) {
    placeButtons();
}

void CorePagesBarView::placeButtons() {
    if (rights_.empty()) return;
    // The tabs that meet `area` or lie within a strip's width of it: from the first whose right edge
    // passes its start, to the first that starts beyond its end.
    const auto near = [&](const ui::Rect& area) {
        const double from = area.x() - area.width();
        const double to = area.x() + 2 * area.width();
        const auto first = std::upper_bound(rights_.begin(), rights_.end(), from);
        std::size_t end = std::size_t(first - rights_.begin());
        while (end < rights_.size() && (end == 0 ? kInset : rights_[end - 1]) < to) ++end;
        return std::pair{std::size_t(first - rights_.begin()), end};
    };
    // Where the offset stands and where the screen shows it on the way there: an animation across many
    // tabs gives buttons to the tabs it passes one frame at a time, never to all of them at once.
    const std::pair<std::size_t, std::size_t> ranges[] = {near(bounds()), near(presentationBounds())};
    const auto wanted = [&](std::size_t i) {
        return std::any_of(std::begin(ranges), std::end(ranges),
                           [i](const auto& range) { return i >= range.first && i < range.second; });
    };
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (wanted(it->first)) {
            ++it;
            continue;
        }
        it->second->setHidden(true);
        spare_.push_back(std::move(it->second));
        it = shown_.erase(it);
    }
    for (const auto& range : ranges)
        for (std::size_t i = range.first; i < range.second; ++i) place(i);
}

void CorePagesBarView::place(std::size_t index) {
    if (shown_.count(index)) return;
    std::shared_ptr<CorePagesBarBtn> button;
    if (spare_.empty()) {
        button = makeButton();
    } else {
        button = std::move(spare_.back());
        spare_.pop_back();
    }
    button->setTitle(titles_[index], ui::ControlStateNormal);
    button->setTag(int(index));
    button->setSelected(selected_ == index);
    button->setFrame(tabFrame(index));
    button->setHidden(false);
    shown_[index] = std::move(button);
}

std::shared_ptr<CorePagesBarBtn> CorePagesBarView::makeButton() {
    auto button = std::make_shared<CorePagesBarBtn>();
    button->titleLabel()->setFont(barFont());
    std::weak_ptr<CorePagesBarView> weak = std::static_pointer_cast<CorePagesBarView>(sharedFromThis());
    button->addTarget(
        [weak](ui::Control& sender) {
            if (auto strip = weak.lock()) strip->btnClick(static_cast<CorePagesBarBtn&>(sender));
        },
        ui::ControlEventTouchUpInside);
    // Under the underline, which stands at the tabs' foot.
    if (lineView_)
        insertSubviewBelow(button, lineView_.get());
    else
        addSubview(button);
    return button;
}

void CorePagesBarView::btnClick(CorePagesBarBtn& button) {
    auto keep = sharedFromThis();
    const std::size_t index = std::size_t(button.tag());
    if (button.tag() < 0 || index >= titles_.size() || btnAt(index).get() != &button) return;
    select(index);
    if (btnActionBlock_) btnActionBlock_(button, index);
}

void CorePagesBarView::select(std::size_t index) {
    if (index >= titles_.size() || selected_ == index) return;
    if (auto old = selectedBtn()) old->setSelected(false);
    if (auto button = btnAt(index)) button->setSelected(true);
    const std::size_t from = selected_.value_or(0);
    pageChangeMax_ = (index > from ? index - from : from - index) >= 2;
    platform::log(pageChangeMax_ ? QStringLiteral("跨度大") : QStringLiteral("跨度小"));
    selected_ = index;
    moveLine(index);
    fitOffset();
}

const std::shared_ptr<ui::View>& CorePagesBarView::lineView() {
    if (!lineView_) {
        lineView_ = std::make_shared<ui::View>();
        lineView_->setBackgroundColor(Style::kTabChosen);
        addSubview(lineView_);
    }
    return lineView_;
}

void CorePagesBarView::moveLine(std::size_t index) {
    const ui::Rect tab = tabFrame(index);
    const double width = tab.width() - kTitlePad;
    double x = tab.x() + (tab.width() - width) / 2;
    if (x < 0) x = kInset + (tab.width() - width) / 2;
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
    if (!selected_) return;
    // Measured a batch beyond the tab, so that the content not yet measured does not hold the strip
    // short of centring it.
    measureThrough(*selected_ + kMeasuredPerTurn);
    const ui::Rect tab = tabFrame(*selected_);
    const double contentWidth = contentSize().width;
    const double stripWidth = bounds().width();
    if (contentWidth <= stripWidth) return;
    const double centre = tab.x() + tab.width() / 2;
    const double x = std::clamp(centre - stripWidth / 2, 0.0, contentWidth - stripWidth);
    ui::Animation::animate(kMoveDuration, [&] { setContentOffset({x, 0}); });
}

void CorePagesBarView::setPage(std::size_t page) {
    if (page == page_) return;
    page_ = page;
    select(page);
}
