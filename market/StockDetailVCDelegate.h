// What the item detail may tell the screen that opened it: that the list of items should load again.
// Mixin of the opener (the market board); held weakly by the item detail; main thread only.
#pragma once

class StockDetailVCDelegate {
  public:
    virtual ~StockDetailVCDelegate() = default;
    virtual void reloadStockList() {}
};
