// The images of the input bars and the face keyboard: the bars' background, the face button in its
// three states, the chat bar's style and more buttons and its record button's grounds, the keyboard's
// delete cell, its tab and its send button in three states.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace face_art {

struct NamedImage {
    QString name;   // the bundle name, without "@2x.png"
    QImage pixels;  // at 2 pixels a point
};

std::vector<NamedImage> barImages();

}  // namespace face_art
