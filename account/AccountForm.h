// What the account forms (sign-in, registration, password change) share: a captioned text field row
// and a wide button, the "提示" alert of a refused form, and fitting the form's scroll
// view above the keyboard. Free functions; main thread only.
#pragma once

#include "frame/Style.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <QString>

#include <functional>
#include <memory>

class CommonViewController;

namespace AccountForm {

// The scroll view that holds a form, filling `page` and bouncing even when the form fits.
std::shared_ptr<ui::ScrollView> addScrollView(ui::View& page);

// A row of a form's box: the caption on the left in a column of `captionWidth` points, the
// placeholder while empty.
std::shared_ptr<ui::TextField> makeField(const ui::Rect& frame, const QString& caption,
                                         const QString& placeholder, int tag, double captionWidth = 64);
// A wide button with a bold title.
std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const QString& title, int tag);

// The alert of a form that refuses what was entered: "提示", the message, "确定".
void showAlert(const QString& message);

// Calls `handler` with the keyboard's will-show and will-hide notifications while `screen` lives
// (the base screen removes its observers as it goes).
void observeKeyboard(CommonViewController& screen,
                     std::function<void(const platform::Notification&)> handler);
// As the keyboard shows, the scroll view is animated with the keyboard's duration and curve to the
// page's height less the keyboard's, and scrolls the field being edited into view; as it hides, it
// takes the page's height back at once. The app runs upright only, so the keyboard's height is always
// its end frame's height.
void fitScrollViewToKeyboard(ui::ScrollView& scroll, const ui::View& page,
                             const platform::Notification& notification);

}  // namespace AccountForm
