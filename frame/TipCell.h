// A table row of one centred label: the tip row of the item detail's discussion preview ("暂无评论"
// and the like). Made as its interface file "TipCell" makes it (makeCell runs the awake step); the
// table owns it; main thread only.
#pragma once

#include "frame/Style.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class TipCell : public ui::TableViewCell {
  public:
    static inline const QString kReuseIdentifier = QStringLiteral("TipCell");
    static constexpr double kRowHeight = Style::kRowHeight;

    TipCell();

    // Puts the label's centre at half the screen's width and 22 points down, so the tip sits in the
    // middle of a 44-point row whatever the screen's width.
    void awakeFromNib() override;

    std::shared_ptr<ui::Label> tipLabel() const { return tipLabel_.lock(); }

  private:
    std::weak_ptr<ui::Label> tipLabel_;
};
