#include "frame/LumoProgressHUD.h"

#include "platform/foundation/Reset.h"

#include <memory>

namespace {
std::shared_ptr<ProgressHUDView>& instance() {
    static std::shared_ptr<ProgressHUDView> shared;
    static const bool registered = (platform::registerReset([] {
                                        if (shared) shared->removeFromSuperview();
                                        shared.reset();
                                    }),
                                    true);
    (void)registered;
    return shared;
}
}  // namespace

ProgressHUDView& LumoProgressHUD::sharedView() {
    auto& shared = instance();
    if (!shared) shared = std::make_shared<ProgressHUDView>(ProgressHUDView::Style::Dark);
    return *shared;
}

void LumoProgressHUD::showWithStatus(const QString& text, LumoProgressHUDMaskType mask) {
    sharedView().showWaiting(text, mask);
}

void LumoProgressHUD::showWithStatus(const QString& text) {
    sharedView().showWaiting(text, LumoProgressHUDMaskType::None);
}

void LumoProgressHUD::showWithMaskType(LumoProgressHUDMaskType mask) {
    sharedView().showWaiting(QString(), mask);
}

void LumoProgressHUD::showSuccessWithStatus(const QString& text) {
    sharedView().showSuccess(text);
}

void LumoProgressHUD::dismiss() {
    sharedView().dismiss();
}

bool LumoProgressHUD::isVisible() {
    return sharedView().isVisible();
}
