// The small round badge of a quote row that says whether the item rose ("涨", red), fell ("跌",
// green) or stayed flat ("平", grey). A plain view owned by its row; main thread only.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class stockPlusMinusView : public ui::View {
  public:
    stockPlusMinusView() : stockPlusMinusView(ui::Rect{}) {}
    explicit stockPlusMinusView(ui::Rect frame);

    // 1 rise, -1 fall, 0 flat; any other value leaves the badge as it is.
    void setFlag(int flag);

    const std::shared_ptr<ui::View>& selectedView() const { return selectedView_; }
    const std::shared_ptr<ui::Label>& titleLbl() const { return titleLbl_; }

  private:
    void initView();

    std::shared_ptr<ui::View> selectedView_;
    std::shared_ptr<ui::Label> titleLbl_;
};
