// The app's start-up: builds the first screen on the program's window and launches the app on it.
// Called once by the program's main, after the window exists. Main thread only.
#pragma once

#include <memory>

namespace ui {
class Window;
}

void startApplication(const std::shared_ptr<ui::Window>& window);
