// One tab of the paged tab container: the screen that fills its page and the tab's title. The screen
// is either given made or made by the tab when its page is first shown, so that a container of many
// tabs makes only the screens of the pages a person reaches. A plain record owned by the container's
// list of tabs; main thread.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class ViewController;
}

class CorePageModel {
  public:
    using Models = std::vector<std::shared_ptr<CorePageModel>>;
    // Makes the page's screen; null when it cannot (its page then stays empty).
    using PageMaker = std::function<std::shared_ptr<ui::ViewController>()>;

    static std::shared_ptr<CorePageModel> model(std::shared_ptr<ui::ViewController> pageVC,
                                                const QString& pageBarName);
    // A tab whose screen is made when its page is first shown.
    static std::shared_ptr<CorePageModel> model(PageMaker makePage, const QString& pageBarName);
    // Whether a list of tabs can be shown: not empty, and every element a tab with a screen or a way to
    // make one.
    static bool modelCheck(const Models& models);

    // The page's screen, made now when it was not yet.
    const std::shared_ptr<ui::ViewController>& pageVC();
    // The page's screen if it is made; makes nothing.
    const std::shared_ptr<ui::ViewController>& madePageVC() const { return pageVC_; }
    void setPageVC(std::shared_ptr<ui::ViewController> pageVC) { pageVC_ = std::move(pageVC); }
    bool hasPage() const { return pageVC_ || makePage_; }
    const QString& pageBarName() const { return pageBarName_; }
    void setPageBarName(const QString& name) { pageBarName_ = name; }

  private:
    std::shared_ptr<ui::ViewController> pageVC_;
    PageMaker makePage_;
    QString pageBarName_;
};
