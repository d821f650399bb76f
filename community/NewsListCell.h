// The row of an article list: the article's picture, title, sort and publication time. Owned by its
// table; main thread only.
#pragma once

#include "community/ContentCell.h"

class NewsListCell : public ContentCell {
  public:
    NewsListCell() : ContentCell(QStringLiteral("NewsListCell")) {}
    void dataFill() override;
};
