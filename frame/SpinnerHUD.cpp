/*
 * Keeps the two light-style HUD views in a function-local holder and makes each only on first use,
 * so asking whether they show never creates them. Every show goes to one view's showWaiting or
 * showSuccess. A platform reset takes both views off the window and forgets them, so the next use
 * builds fresh ones.
 */
#include "frame/SpinnerHUD.h"

#include "platform/foundation/Reset.h"

#include <memory>

namespace {
struct Views {
    std::shared_ptr<ProgressHUDView> main;
    std::shared_ptr<ProgressHUDView> indicator;
};
Views& views() {
    static Views v;
    // The comma expression registers the reset hook once, on the first call, because a static's
    // initializer runs only then.
    static const bool registered = (platform::registerReset([] {
                                        for (auto* view : {&v.main, &v.indicator})
                                            if (*view) (*view)->removeFromSuperview();
                                        v = Views{};
                                    }),
                                    true);
    (void)registered;
    return v;
}
ProgressHUDView& made(std::shared_ptr<ProgressHUDView>& view) {
    if (!view) view = std::make_shared<ProgressHUDView>(ProgressHUDView::Style::Light);
    return *view;
}
}  // namespace

ProgressHUDView& SpinnerHUD::sharedView() {
    return made(views().main);
}

ProgressHUDView& SpinnerHUD::sharedIndicatorView() {
    return made(views().indicator);
}

bool SpinnerHUD::isVisible() {
    // Views not made yet have never been shown.
    const Views& v = views();
    return (v.main && v.main->isVisible()) || (v.indicator && v.indicator->isVisible());
}

// Dismissing a view that is hidden does nothing, so calling both is harmless; this call also makes
// a view that did not exist yet.
void SpinnerHUD::dismiss() {
    if (!isVisible()) return;
    sharedView().dismiss();
    sharedIndicatorView().dismiss();
}

void SpinnerHUD::showIndicator() {
    showIndicatorMaskType(LumoProgressHUDMaskType::None);
}

void SpinnerHUD::showIndicatorMaskType(LumoProgressHUDMaskType mask) {
    sharedIndicatorView().showWaiting(kLoadingText, mask);
}

// The guard checks either view, so this may run while only the main view shows; the indicator's
// dismiss then does nothing.
void SpinnerHUD::dismissIndicator() {
    if (!isVisible()) return;
    sharedIndicatorView().dismiss();
}

void SpinnerHUD::showWithMaskType(LumoProgressHUDMaskType mask) {
    sharedView().showWaiting(kLoadingText, mask);
}

void SpinnerHUD::showWithStatus(const QString& text, LumoProgressHUDMaskType mask) {
    sharedView().showWaiting(text, mask);
}

void SpinnerHUD::showWithStatus(const QString& text) {
    sharedView().showWaiting(text, LumoProgressHUDMaskType::None);
}

void SpinnerHUD::showSuccessWithStatus(const QString& text) {
    sharedView().showSuccess(text);
}
