#include "frame/AppFrame.h"

#include "core/AppCache.h"
#include "core/AppUtils.h"
#include "frame/LumoProgressHUD.h"
#include "frame/PogoProgressHUD.h"
#include "frame/SpinnerHUD.h"
#include "platform/foundation/Reset.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"

#include <map>
#include <memory>

namespace {

// The toasts on screen by id, so that a toast's hide finds its own view.
std::map<int, std::weak_ptr<PogoProgressHUD>>& toastViews() {
    static std::map<int, std::weak_ptr<PogoProgressHUD>> views;
    static const bool registered = (platform::registerReset([] { views.clear(); }), true);
    (void)registered;
    return views;
}

void presentToast(const AppUtils::Toast& toast) {
    auto& views = toastViews();
    if (!toast.visible) {
        auto it = views.find(toast.id);
        if (it == views.end()) return;
        if (auto view = it->second.lock()) view->hide(true);
        views.erase(it);
        return;
    }
    ui::Window* window = ui::Window::keyWindow();
    if (!window) return;
    auto view = std::make_shared<PogoProgressHUD>(window->bounds());
    view->setUserInteractionEnabled(toast.blocksTouches);
    view->setLabelText(toast.text);
    view->setMargin(toast.margin);
    view->setYOffset(toast.yOffset);
    window->addSubview(view);
    view->show(true);
    views[toast.id] = view;
}

}  // namespace

void AppFrame::install() {
    AppUtils::setToastPresenter(presentToast);
    AppUtils::setWaitingHUDDismisser(dismissWaitingHUDs);
    AppCache::setImageCacheCleaner([] {
        ui::ImageCache& images = ui::ImageCache::shared();
        images.cleanDisk();
        images.clearMemory();
    });
}

void AppFrame::dismissWaitingHUDs() {
    LumoProgressHUD::dismiss();
    SpinnerHUD::dismiss();
}
