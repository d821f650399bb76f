#include "frame/TipCell.h"

#include "platform/ui/Window.h"

TipCell::TipCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    setFrame({0, 0, 320, kRowHeight});
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto label = std::make_shared<ui::Label>(ui::Rect{20, 11, 280, 22});
    label->setFont(Style::kRowTextFont);
    label->setTextColor(Style::kTipText);
    label->setTextAlignment(ui::TextAlignment::Center);
    contentView()->addSubview(label);
    tipLabel_ = label;
}

void TipCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    if (auto label = tipLabel()) label->setCenter({ui::screenBounds().width() / 2, kRowHeight / 2});
}
