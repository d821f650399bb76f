// What the list's views keep of a layout constraint of their layout: a constant that code may change.
// The view that owns the constraint lays its subviews out from the constant; changing it asks that
// view for a new layout pass. Owned by its view as a member; main thread only.
#pragma once

#include "platform/ui/View.h"

class LayoutConstraint {
  public:
    LayoutConstraint(ui::View& owner, double constant) : owner_(owner), constant_(constant) {}
    LayoutConstraint(const LayoutConstraint&) = delete;
    LayoutConstraint& operator=(const LayoutConstraint&) = delete;

    double constant() const { return constant_; }
    void setConstant(double constant) {
        if (constant == constant_) return;
        constant_ = constant;
        owner_.setNeedsLayout();
    }

  private:
    ui::View& owner_;
    double constant_;
};
