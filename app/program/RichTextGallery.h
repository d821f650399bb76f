// Screens only the program's walks show, so that ./dev shot can picture the rich text views on their
// own: a feed of rich labels with faces and links, and the post composer with its editor and bar. Presented
// by the walk step "gallery". Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace ui {
class ViewController;
}

namespace RichTextGallery {

// The names the step takes.
QStringList names();
// The screen of that name, or null.
std::shared_ptr<ui::ViewController> make(const QString& name);

}  // namespace RichTextGallery
