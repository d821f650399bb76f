// The images of the chat views, drawn as the app's own: the attachment panels' buttons, the
// recording overlay's nine loudness steps and its cancel picture, and the emoji grid's delete key.
#pragma once

#include "BarArt.h"

#include <vector>

namespace face_art {

std::vector<NamedImage> chatImages();

}  // namespace face_art
