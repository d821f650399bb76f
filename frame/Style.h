// The app's palette and the sizes that recur on its screens, named for what they are for: every
// screen, row and bar takes its colours from here instead of writing them again. Constants; any
// thread.
#pragma once

#include "platform/ui/Color.h"

#include <QString>

namespace Style {

// --- colours ---
// The paper behind the screens, lists, rows and editors.
inline const ui::Color kPage = ui::Color::rgb(246, 242, 233);
// Hairlines and frames: separators, borders of boxes, buttons and panels.
inline const ui::Color kLine = ui::Color::rgb(200, 199, 204);
// The accent red: authors' names, unread and chosen things, switches that are on, buttons that act.
inline const ui::Color kAccent = ui::Color::rgb(196, 35, 45);
// The gold of the bars' titles and tints, the side menu's texts and a box being edited.
inline const ui::Color kGold = ui::Color::rgb(208, 188, 145);

// --- images ---
// The avatar shown until a user's picture has come, and for a user without one.
inline const QString kDefaultAvatarImage = QStringLiteral("Image_defaultPerson");

// --- sizes ---
// The width of a hairline: separators and the borders of boxes and buttons.
constexpr double kHairline = 0.5;
// The height of a plain row of a list, a menu or a form.
constexpr double kRowHeight = 44;
// The side of an author's avatar at the left of a community row.
constexpr double kAvatarSide = 36;

}  // namespace Style
