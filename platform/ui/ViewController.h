// The base of every screen: owns a root view made lazily on first use, hears the appearance calls in
// the platform's order, and holds child controllers. Held by std::shared_ptr; main thread only.
#pragma once

#include "View.h"

#include <QString>

#include <memory>
#include <vector>

namespace ui {

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
  public:
    ViewController();
    ~ViewController() override;

    // The class name without namespace ("AddDynamicViewController"), as screens compare them.
    QString className() const;

    // The root view; made by loadView() and then viewDidLoad() on first use.
    const ViewPtr& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(ViewPtr view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    QString title() const { return title_; }
    virtual void setTitle(const QString& title) { title_ = title; }

    // --- containment ---
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
    virtual void didMoveToParentViewController(ViewController* /*parent*/) {}

    // --- appearance, driven by the window, containers and presentation ---
    // Each transition reaches the controller once; a container calls these for the children it shows.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool animated);
    bool isVisible() const { return appearance_ == Appearance::Visible; }

    Responder* nextResponder() const override;

    static std::size_t liveCount();

  private:
    enum class Appearance { Hidden, Appearing, Visible, Disappearing };
    ViewPtr view_;
    QString title_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    Appearance appearance_ = Appearance::Hidden;
};

}  // namespace ui
