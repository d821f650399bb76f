// Text measuring for row heights, shared by the screens whose rows grow with their text. Free
// functions; main thread.
#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <QString>

#include <optional>

namespace ViewControllerAddition {

// The size `text` takes wrapped at word boundaries within `constrainedSize`, its fractions kept. A
// null text measures as a zero size; without a font the rows' text font
// (`Style::kRowTextFont`, the 14-point system font) measures it.
ui::Size autoAjustedSizeAccordingToString(const QString& text, const std::optional<ui::Font>& font,
                                          ui::Size constrainedSize);

}  // namespace ViewControllerAddition
