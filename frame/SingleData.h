// The one shared holder through which any screen reaches the app's side drawer. Start-up sets the
// drawer once; it is never replaced. Made on first use; main thread only.
#pragma once

#include <memory>

class PellDrawerController;

class SingleData {
  public:
    static SingleData& shared();

    // Null until start-up has built the drawer.
    std::shared_ptr<PellDrawerController> draw() const { return draw_; }
    void setDraw(std::shared_ptr<PellDrawerController> drawer) { draw_ = std::move(drawer); }

  private:
    SingleData() = default;
    std::shared_ptr<PellDrawerController> draw_;
};
