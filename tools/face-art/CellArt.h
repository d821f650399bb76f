// The images of the post row (the author's level badges, the verified mark, the forward, comment and
// like icons) and the sample service's avatars of its sample users, one picture each.
#pragma once

#include "BarArt.h"

#include <vector>

namespace face_art {

// Bundle images of the post rows and the profile, at 2 pixels a point.
std::vector<NamedImage> cellImages();
// Avatars named by the sample user's id, 60 points square at 2 pixels a point.
std::vector<NamedImage> sampleAvatars();

}  // namespace face_art
