// The pictures of the featured articles and the announcements: the app's marker at the end of the
// tab strip and its icon, which the share sheet shows, and the sample service's article and
// announcement pictures (stamps, coins, cards, an album, a calendar, a vault, a notice).
#pragma once

#include "BarArt.h"

#include <vector>

namespace face_art {

// Bundle images, at 2 pixels a point.
std::vector<NamedImage> contentImages();

// The sample service's pictures, 640 × 360 pixels, named by their file name without ".jpg".
std::vector<NamedImage> samplePictures();

}  // namespace face_art
