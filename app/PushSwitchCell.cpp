/*
 * Builds a name label and a centred switch in code. awakeFromNib hooks the switch to
 * switchChanged, which passes the new state to the delegate only while that delegate still lives.
 */
#include "app/PushSwitchCell.h"

#include "frame/Style.h"

PushSwitchCell::PushSwitchCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 4, kSide, 18});
    nameLabel_->setFont(Style::kRowMetaFont);
    nameLabel_->setTextColor(Style::kTextDark);
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(nameLabel_);

    pushSwitch_ = std::make_shared<ui::Switch>(ui::Rect{(kSide - ui::Switch::kSize.width) / 2, 24,
                                                        ui::Switch::kSize.width, ui::Switch::kSize.height});
    pushSwitch_->setOnTintColor(Style::kAccent);
    contentView()->addSubview(pushSwitch_);
}

void PushSwitchCell::awakeFromNib() {
    ui::CollectionViewCell::awakeFromNib();
    // The handler is captured weakly so that the switch, which the cell owns, does not keep the
    // cell alive. weak_from_this is empty until a shared_ptr owns the cell.
    std::weak_ptr<ui::View> weak = weak_from_this();
    pushSwitch_->addTarget(
        [weak](ui::Control&) {
            if (auto cell = std::static_pointer_cast<PushSwitchCell>(weak.lock())) cell->switchChanged();
        },
        ui::ControlEventValueChanged);
}

void PushSwitchCell::loadCellWithName(const QString& name, bool isOn) {
    nameLabel_->setText(name);
    pushSwitch_->setOn(isOn, false);
}

void PushSwitchCell::switchChanged() {
    if (auto d = delegate()) d->switchChange(pushSwitch_->isOn(), *this);
}
