// The row of an announcement list: the announcement's picture, title, sort and publication time, on
// the page's background. Owned by its table; main thread only.
#pragma once

#include "community/ContentCell.h"

class AnounceCellTableViewCell : public ContentCell {
  public:
    AnounceCellTableViewCell() : ContentCell(QStringLiteral("AnounceCellTableViewCell")) {}
    void awakeFromNib() override;
    void dataFill() override;
};
