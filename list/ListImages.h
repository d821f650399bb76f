// The pictures of the list framework's own views (the status overlay's picture, the refresh header's
// icon, the back-to-top arrow), drawn once in code at the screen's scale and kept.
#pragma once

#include "platform/ui/Image.h"

namespace ListImages {

// A stamp with a perforated edge, for the status overlay (90 × 90 points).
ui::Image statusPicture();
// A small arrow pointing down into the list, inside the header's ring (22 × 22 points).
ui::Image headerIcon();
// The bundle's "CoreList.bundle/back_top", or an upward arrow in a round badge when the bundle
// lacks it (44 × 44 points).
ui::Image backTop();

}  // namespace ListImages
