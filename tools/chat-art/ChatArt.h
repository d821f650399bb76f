// The images of the chat views, drawn as the app's own: the attachment panels' buttons, the
// recording overlay's nine loudness steps and its cancel picture, and the emoji grid's delete key.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace chat_art {

struct NamedImage {
    QString name;   // the bundle name, without "@2x.png"
    QImage pixels;  // at 2 pixels a point
};

std::vector<NamedImage> chatImages();

}  // namespace chat_art
