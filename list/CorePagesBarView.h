// The tab strip of the paged tab container: one button a tab, each as wide as its title plus 20
// points, side by side from 5 points in, with a red underline under the selected one that moves
// (and shakes) when the selection changes. The strip scrolls sideways when its tabs are wider than
// it, and keeps the selected tab in view. Owned by its container; main thread only.
#pragma once

#include "list/CorePageModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>

// A tab: black title, dark grey while pressed, red once selected.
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

    // Called with the tapped tab and its index, after the strip has selected it.
    using BtnAction = std::function<void(CorePagesBarBtn& button, std::size_t index)>;

    explicit CorePagesBarView(ui::Rect frame = {});

    const CorePageModel::Models& pageModels() const { return pageModels_; }
    // Builds one tab per model (nothing when the list is refused); the first is selected at the
    // first layout.
    void setPageModels(const CorePageModel::Models& models);
    std::size_t page() const { return page_; }
    // Selects the tab of the page; a value equal to the current page changes nothing.
    void setPage(std::size_t page);

    void setBtnActionBlock(BtnAction action) { btnActionBlock_ = std::move(action); }
    // The tabs' font; the system font of 15 points while unset.
    ui::Font barFont() const;
    void setBarFont(const ui::Font& font) { barFont_ = font; }

    const std::vector<std::shared_ptr<CorePagesBarBtn>>& btns() const { return btns_; }
    const std::shared_ptr<CorePagesBarBtn>& selectedBtn() const { return selectedBtn_; }
    // Made on first use and added to the strip.
    const std::shared_ptr<ui::View>& lineView();
    bool hasSelectedFirstBtn() const { return hasSelectedFirstBtn_; }
    // The last selection jumped two tabs or more.
    bool pageChangeMax() const { return pageChangeMax_; }

    // A view that tells of tabs beyond the strip's right end: the strip shows it only while its tabs
    // are wider than it.
    void setMoreIndicator(std::weak_ptr<ui::View> indicator);

    void setSelectedBtn(const std::shared_ptr<CorePagesBarBtn>& button);
    // Scrolls so that the selected tab stands in the middle, as far as the content allows; only when
    // the tabs are wider than the strip.
    void fitOffset();

    void layoutSubviews() override;

  private:
    void btnClick(CorePagesBarBtn& button);
    // A tab's title width in the strip's font.
    double titleWidth(const CorePagesBarBtn& button) const;
    void moveLine(const CorePagesBarBtn& button);

    CorePageModel::Models pageModels_;
    std::size_t page_ = 0;
    BtnAction btnActionBlock_;
    std::optional<ui::Font> barFont_;
    std::vector<std::shared_ptr<CorePagesBarBtn>> btns_;
    std::shared_ptr<CorePagesBarBtn> selectedBtn_;
    std::shared_ptr<ui::View> lineView_;
    bool hasSelectedFirstBtn_ = false;
    bool pageChangeMax_ = false;
    bool lineShown_ = false;
    std::weak_ptr<ui::View> moreIndicator_;
};
