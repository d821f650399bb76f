// Screens that write down what the toolkit tells them, for the controller tests.
#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace fixtures {

using Journal = std::shared_ptr<QStringList>;

class Screen : public ui::ViewController {
  public:
    Screen(QString name, Journal journal) : name_(std::move(name)), journal_(std::move(journal)) {}
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return style; }
    ui::StatusBarStyle style = ui::StatusBarStyle::Default;

  protected:
    void note(const char* what) {
        if (journal_) journal_->append(name_ + "." + QLatin1String(what));
    }

  private:
    QString name_;
    Journal journal_;
};

inline Journal journal() {
    return std::make_shared<QStringList>();
}

// A window on screen with `root` as its root controller.
inline std::shared_ptr<ui::Window> showInWindow(const std::shared_ptr<ui::ViewController>& root) {
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    return window;
}

}  // namespace fixtures
