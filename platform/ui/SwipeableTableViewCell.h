// A table cell that a left swipe slides aside to show buttons on its right (each a title on a colour);
// a tap on one tells the swipe delegate its index. The buttons belong to the cell; the delegate is
// held weakly. Main thread only.
#pragma once

#include "TableViewCell.h"

#include <memory>
#include <vector>

namespace ui {

class PanGestureRecognizer;
class SwipeableTableViewCell;

struct UtilityButton {
    QString title;
    Color color;
};

class SwipeableTableViewCellDelegate {
  public:
    virtual ~SwipeableTableViewCellDelegate() = default;
    virtual void didTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell&, int /*index*/) {}
    // Asked before a swipe opens the cell; false keeps it closed.
    virtual bool canSwipeToShowUtilityButtons(SwipeableTableViewCell&) { return true; }
};

class SwipeableTableViewCell : public TableViewCell {
  public:
    explicit SwipeableTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = QString());
    ~SwipeableTableViewCell() override;

    void setRightUtilityButtons(std::vector<UtilityButton> buttons);
    const std::vector<UtilityButton>& rightUtilityButtons() const { return buttons_; }
    void setSwipeDelegate(std::weak_ptr<SwipeableTableViewCellDelegate> delegate) {
        swipeDelegate_ = std::move(delegate);
    }
    std::shared_ptr<SwipeableTableViewCellDelegate> swipeDelegate() const { return swipeDelegate_.lock(); }

    void showRightUtilityButtons(bool animated);
    void hideUtilityButtons(bool animated);
    bool isShowingUtilityButtons() const { return revealed_ > 0; }
    // How far the content is slid aside now (the buttons' total width when open).
    double revealedWidth() const { return revealed_; }
    double utilityButtonsWidth() const;
    // The buttons (toolkit buttons), left to right, for tests and the automation driver.
    std::vector<ViewPtr> utilityButtonViews() const;

    static constexpr double kSlideDuration = 0.25;

    void prepareForReuse() override;
    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  protected:
    Rect contentFrame() const override;

  private:
    class SwipePan;
    friend class SwipePan;

    void setRevealed(double width, bool animated);
    void buttonTapped(int index);
    void rebuildButtons();
    void panChanged(PanGestureRecognizer& pan);

    std::vector<UtilityButton> buttons_;
    std::weak_ptr<SwipeableTableViewCellDelegate> swipeDelegate_;
    ViewPtr buttonsView_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    double revealed_ = 0;
    double panStart_ = 0;
    std::uint64_t slideGeneration_ = 0;
    bool closingTouch_ = false;
};

}  // namespace ui
