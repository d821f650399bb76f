// What the side drawer knows of the two controllers it holds: a child keeps a weak reference to the
// drawer (handed over by the drawer itself), and a presenting child hears the drawer open and close.
// Mixins of the controllers that stand in the drawer; main thread only.
#pragma once

#include <memory>

class PellDrawerController;

// A controller that can stand in the drawer. The drawer hands itself over when the controller
// becomes one of its children, and takes itself back when it leaves.
class PellDrawerControllerChild {
  public:
    virtual ~PellDrawerControllerChild() = default;

    std::shared_ptr<PellDrawerController> drawer() const { return drawer_.lock(); }
    virtual void setDrawer(std::weak_ptr<PellDrawerController> drawer) { drawer_ = std::move(drawer); }

  private:
    std::weak_ptr<PellDrawerController> drawer_;
};

// The drawer's phases, as its direct children hear them: always the left controller first, then the
// centre. A will- hook is always followed by its did- hook before the opposite pair starts.
class PellDrawerControllerPresenting {
  public:
    virtual ~PellDrawerControllerPresenting() = default;
    virtual void drawerControllerWillOpen(PellDrawerController& /*drawer*/) {}
    virtual void drawerControllerDidOpen(PellDrawerController& /*drawer*/) {}
    virtual void drawerControllerWillClose(PellDrawerController& /*drawer*/) {}
    virtual void drawerControllerDidClose(PellDrawerController& /*drawer*/) {}
};
