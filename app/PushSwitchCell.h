// One push switch of the settings screen: a name over an on/off switch, 60 by 60 points. A flip of
// the switch tells the delegate the new state. Made by the collection view it stands in; main thread
// only.
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <memory>

class PushSwitchCell;

class PushSwitchCellDelegate {
  public:
    virtual ~PushSwitchCellDelegate() = default;
    virtual void switchChange(bool /*isOn*/, PushSwitchCell& /*cell*/) {}
};

class PushSwitchCell : public ui::CollectionViewCell {
  public:
    static constexpr double kSide = 60;

    explicit PushSwitchCell(ui::Rect frame = {0, 0, kSide, kSide});
    // Connects the switch to switchChanged; the cell's factory calls it once the cell is made.
    void awakeFromNib() override;

    // The name and the switch's state, without animation.
    void loadCellWithName(const QString& name, bool isOn);
    // The switch's action.
    void switchChanged();

    std::shared_ptr<PushSwitchCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PushSwitchCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Switch>& pushSwitch() const { return pushSwitch_; }

  private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Switch> pushSwitch_;
    std::weak_ptr<PushSwitchCellDelegate> delegate_;
};
