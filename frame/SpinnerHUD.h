// A second HUD class, independent of LumoProgressHUD, with two shared views of its own (`sharedView`
// and `sharedIndicatorView`): a clear panel with a small gray spinner and light gray text. The app
// only ever dismisses it, together with the progress HUD. Class operations only, main thread only.
#pragma once

#include "frame/ProgressHUDView.h"

#include <QString>

class SpinnerHUD {
  public:
    static inline const QString kLoadingText = QStringLiteral("正在载入...");

    // Dismisses both views when either is on screen.
    static void dismiss();
    static bool isVisible();

    static void showIndicator();  // touches pass
    static void showIndicatorMaskType(LumoProgressHUDMaskType mask);
    // Dismisses the indicator view when either view is on screen.
    static void dismissIndicator();

    static void showWithMaskType(LumoProgressHUDMaskType mask);
    static void showWithStatus(const QString& text, LumoProgressHUDMaskType mask);
    static void showWithStatus(const QString& text);  // touches pass
    static void showSuccessWithStatus(const QString& text);

    // Each made on first use and kept.
    static ProgressHUDView& sharedView();
    static ProgressHUDView& sharedIndicatorView();
};
