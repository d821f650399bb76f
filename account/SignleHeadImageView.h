// The shared holder of one avatar view of the signed-in user, for any screen that wants to show the
// same view. It only keeps the view it is given. Made on first use; main thread only.
#pragma once

#include "platform/ui/View.h"

#include <memory>

class SignleHeadImageView {
  public:
    static SignleHeadImageView& SingleMyselfHeadImage();

    const std::shared_ptr<ui::View>& myselfHeadImageView() const { return myselfHeadImageView_; }
    void setMyselfHeadImageView(std::shared_ptr<ui::View> view) { myselfHeadImageView_ = std::move(view); }

  private:
    SignleHeadImageView() = default;
    std::shared_ptr<ui::View> myselfHeadImageView_;
};
