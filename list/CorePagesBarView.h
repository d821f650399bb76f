// The tab strip of the paged tab container: a tab per model, each as wide as its title plus 20 points,
// side by side from 5 points in, with a red underline under the selected one that moves (and shakes)
// when the selection changes. The strip scrolls sideways when its tabs are wider than it, and keeps
// the selected tab in view.
//
// Its cost follows what it shows, not how many tabs it has: a title longer than kMaxTitleLength is cut
// before it is measured; the tabs' places are a running sum of their widths, measured a batch at a
// time on later turns of the main queue (at once up to a tab that is selected); and only the tabs in
// or near the strip's view have a button, each button taking the next tab that comes into view as its
// own tab leaves. Owned by its container; main thread only.
#pragma once

#include "list/CorePageModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

// A tab: black title, dark grey while pressed, red once selected. Its tag is its tab's index.
class CorePagesBarBtn : public ui::Button {
  public:
    explicit CorePagesBarBtn(ui::Rect frame = {});
};

// The underline's shake after each move: a key-frame animation of "transform.translation.x" through
// 10, −8, 6, −4, 2, −1 and 0 points in 0.8 s, played once.
namespace PagesViewBarShake {
std::shared_ptr<ui::LayerAnimation> shake();
}

class CorePagesBarView : public ui::ScrollView {
  public:
    static constexpr double kHeight = 44;
    static constexpr double kInset = 5;      // before the first tab and after the last
    static constexpr double kTitlePad = 20;  // a tab's width beyond its title's
    static constexpr double kLineHeight = 2;
    static constexpr double kMoveDuration = 0.25;
    static inline const QString kShakeKey = QStringLiteral("shake");
    // The longest title a tab shows, in characters: a longer one keeps its first characters and ends
    // with "…", so that no tab is much wider than the strip and measuring one costs little.
    static constexpr int kMaxTitleLength = 20;
    // Tabs measured on one turn of the main queue.
    static constexpr std::size_t kMeasuredPerTurn = 400;

    // Called with the tapped tab and its index, after the strip has selected it.
    using BtnAction = std::function<void(CorePagesBarBtn& button, std::size_t index)>;

    explicit CorePagesBarView(ui::Rect frame = {});

    const CorePageModel::Models& pageModels() const { return pageModels_; }
    // Takes the tabs (none when the list is refused); the first is selected at the first layout.
    void setPageModels(const CorePageModel::Models& models);
    std::size_t page() const { return page_; }
    // Selects the tab of the page; a value equal to the current page changes nothing.
    void setPage(std::size_t page);

    void setBtnActionBlock(BtnAction action) { btnActionBlock_ = std::move(action); }
    // The tabs' font; `Style::kTabFont` (the system font of 15 points) while unset.
    ui::Font barFont() const;
    void setBarFont(const ui::Font& font) { barFont_ = font; }

    std::size_t tabCount() const { return titles_.size(); }
    // The title tab `index` shows: its model's, cut when too long.
    const QString& tabTitle(std::size_t index) const { return titles_.at(index); }
    // Where tab `index` stands in the strip's content (measuring the tabs up to it first).
    ui::Rect tabFrame(std::size_t index);
    // Whether every tab is measured, so that the content size is the whole strip's.
    bool allMeasured() const { return rights_.size() == titles_.size(); }
    // The button of tab `index` while the tab stands in or near the strip's view; null otherwise.
    std::shared_ptr<CorePagesBarBtn> btnAt(std::size_t index) const;
    std::optional<std::size_t> selectedIndex() const { return selected_; }
    // The selected tab's button (null when none is selected or it is out of view).
    std::shared_ptr<CorePagesBarBtn> selectedBtn() const;
    // Made on first use and added to the strip.
    const std::shared_ptr<ui::View>& lineView();
    bool hasSelectedFirstBtn() const { return hasSelectedFirstBtn_; }
    // The last selection jumped two tabs or more.
    bool pageChangeMax() const { return pageChangeMax_; }

    // Scrolls so that the selected tab stands in the middle, as far as the content allows; only when
    // the tabs are wider than the strip.
    void fitOffset();

    void layoutSubviews() override;

  protected:
    void visibleAreaDidChange(const ui::Rect& area) override;

  private:
    static QString cutTitle(const QString& title);
    void select(std::size_t index);
    void btnClick(CorePagesBarBtn& button);
    void moveLine(std::size_t index);
    // Measures the tabs up to `index` (at most every tab), and sets the content size to them.
    void measureThrough(std::size_t index);
    // Measures the next batch on a later turn, until every tab is measured.
    void measureLater();
    // Gives a button to every measured tab in the strip's view or a strip's width either side of it,
    // taking the buttons of tabs that left it.
    void placeButtons();
    // Gives tab `index` a button, unless it has one.
    void place(std::size_t index);
    std::shared_ptr<CorePagesBarBtn> makeButton();

    CorePageModel::Models pageModels_;
    std::vector<QString> titles_;
    std::vector<double> rights_;    // the right edge of each measured tab, in order
    std::uint64_t generation_ = 0;  // of the tabs being measured
    std::size_t page_ = 0;
    BtnAction btnActionBlock_;
    std::optional<ui::Font> barFont_;
    std::map<std::size_t, std::shared_ptr<CorePagesBarBtn>> shown_;  // tab index -> its button
    std::vector<std::shared_ptr<CorePagesBarBtn>> spare_;            // hidden, for the next tabs shown
    std::optional<std::size_t> selected_;
    std::shared_ptr<ui::View> lineView_;
    bool hasSelectedFirstBtn_ = false;
    bool pageChangeMax_ = false;
    bool lineShown_ = false;
};
