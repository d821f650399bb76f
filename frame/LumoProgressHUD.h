// The app's shared progress HUD: a spinner with an optional text while the app waits for the service,
// or a success mark with a text after an action. One shared view, made on first use and kept for the
// life of the process; class operations only, main thread only.
#pragma once

#include "frame/ProgressHUDView.h"

#include <QString>

class LumoProgressHUD {
  public:
    static void showWithStatus(const QString& text, LumoProgressHUDMaskType mask);
    static void showWithStatus(const QString& text);  // touches pass
    static void showWithMaskType(LumoProgressHUDMaskType mask);
    static void showSuccessWithStatus(const QString& text);
    static void dismiss();
    static bool isVisible();

    // The shared view, for reading what the HUD shows.
    static ProgressHUDView& sharedView();
};
