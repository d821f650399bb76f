// Screens only the program's walks show, so that ./dev shot can picture views no screen of the app
// places yet: the chat input bars' attachment panels, the recording overlay with the emoji face grid,
// and the layer effects of views. The walk step "showcase NAME" presents one over the current screen
// in a stack of its own; "showcase close" takes it away. Main thread only.
#pragma once

#include "tools/walk/Script.h"

#include <QStringList>

#include <memory>

namespace ui {
class ViewController;
}

namespace ChatShowcase {

// The names the step takes besides "close".
QStringList names();
// The screen of that name, or null.
std::shared_ptr<ui::ViewController> make(const QString& name);
// The walk step "showcase".
walk::CustomStep step();

}  // namespace ChatShowcase
