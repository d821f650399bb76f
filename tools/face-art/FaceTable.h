// The app's 89 faces in keyboard order: the name a user types and sees ("[微笑]") and how the face is
// drawn. Face n (from 1) has the code "[#&n]" and the image "e_n".
#pragma once

#include "FacePainter.h"

#include <QString>

#include <vector>

namespace face_art {

struct FaceEntry {
    QString word;  // the name without its brackets
    FaceSpec spec;
};

const std::vector<FaceEntry>& faceTable();

}  // namespace face_art
