// The row of one quoted item on the market board, the watch-list and the item search: name and code,
// latest price, change of the day and the rise/fall badge, price and change coloured by direction;
// an optional market button names the item's market where a list mixes markets. Made by the list
// framework as the configured cell class and reused by the table; main thread only.
#pragma once

#include "core/models/StockModel.h"
#include "list/LTCell.h"
#include "market/stockPlusMinusView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>

class StockTableViewCell : public LTCell {
  public:
    StockTableViewCell();

    // The badge, and the row's page background.
    void awakeFromNib() override;
    void dataFill() override;
    // Every text, both colours and the badge, so nothing of a reused row's earlier item stays.
    void loadViewWithStockModel(const std::shared_ptr<StockModel>& stock);

    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& codeLabel() const { return codeLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::Label>& percentLabel() const { return percentLabel_; }
    // Hidden unless the screen shows it.
    const std::shared_ptr<ui::Button>& marketButton() const { return marketButton_; }
    const std::shared_ptr<stockPlusMinusView>& plusMinusView() const { return plusMinusView_; }

  private:
    void setUpViews();

    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> codeLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::Label> percentLabel_;
    std::shared_ptr<ui::Button> marketButton_;
    std::shared_ptr<stockPlusMinusView> plusMinusView_;
};
