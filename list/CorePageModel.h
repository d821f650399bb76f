// One tab of the paged tab container: the screen that fills its page and the tab's title. A plain
// record owned by the container's list of tabs; main thread.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace ui {
class ViewController;
}

class CorePageModel {
  public:
    using Models = std::vector<std::shared_ptr<CorePageModel>>;

    static std::shared_ptr<CorePageModel> model(std::shared_ptr<ui::ViewController> pageVC,
                                                const QString& pageBarName);
    // Whether a list of tabs can be shown: not empty, and every element a tab.
    static bool modelCheck(const Models& models);

    const std::shared_ptr<ui::ViewController>& pageVC() const { return pageVC_; }
    void setPageVC(std::shared_ptr<ui::ViewController> pageVC) { pageVC_ = std::move(pageVC); }
    const QString& pageBarName() const { return pageBarName_; }
    void setPageBarName(const QString& name) { pageBarName_ = name; }

  private:
    std::shared_ptr<ui::ViewController> pageVC_;
    QString pageBarName_;
};
