// A tap recogniser that keeps one flag of its own, for a control that toggles with each tap (the sort
// direction of a column header). Held by the view it is attached to; main thread only.
#pragma once

#include "platform/ui/Gesture.h"

class VTTapGesture : public ui::TapGestureRecognizer {
  public:
    using ui::TapGestureRecognizer::TapGestureRecognizer;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

  private:
    bool selected_ = false;
};
