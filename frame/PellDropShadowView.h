// The container of the drawer's centre: it casts a shadow around its bounds, which shows on the left
// edge of the sliding centre where it lies over the menu. Owned by the drawer; main thread only.
#pragma once

#include "platform/ui/View.h"

class PellDropShadowView : public ui::View {
  public:
    static constexpr double kShadowOpacity = 0.7;

    explicit PellDropShadowView(ui::Rect frame = {});

    void layoutSubviews() override;

  private:
    void updateShadow();
};
