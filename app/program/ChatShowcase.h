// Screens only the program's walks show, so that ./dev shot can picture views no screen of the app
// places yet: the chat input bar, its attachment panels, the recording overlay with the emoji face
// grid, and the layer effects of views. Presented by the walk step "gallery" beside the rich text gallery.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace ui {
class ViewController;
}

namespace ChatShowcase {

// The names of the screens.
QStringList names();
// The screen of that name, or null.
std::shared_ptr<ui::ViewController> make(const QString& name);

}  // namespace ChatShowcase
